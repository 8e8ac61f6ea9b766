// A record field that points past the end of its name list: the lookup ends the user's action with this
// error, and the window shows its message. Only damaged or foreign files carry such fields.
#pragma once

#include <QString>

#include <span>
#include <stdexcept>

class IndexError : public std::runtime_error
{
public:
    explicit IndexError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Entry `index` of a fixed name list; throws IndexError naming the list and the index when it has none.
const char* ListEntry(std::span<const char* const> list, long long index, const char* listName);
