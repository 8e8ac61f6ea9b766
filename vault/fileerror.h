// A failing file operation ends the user's action with this error; the window shows its message and lets
// the user continue. The message names the file and what went wrong.
#pragma once

#include <QString>

#include <stdexcept>

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
