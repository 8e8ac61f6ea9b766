// A failing file operation ends the user's action with this error; the window shows its message and lets
// the user continue. The message names the file and what went wrong.
#pragma once

#include <QString>

#include <stdexcept>

class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Every reader of a file the user names calls this before it opens the file: opening a named pipe waits for
// a writer that never comes and freezes the window, and a folder or device holds no record. Throws
// FileError "<path> is not a regular file" when the path names something other than a regular file (a
// symbolic link counts as what it points to); a missing file passes, so that its reader reports it as before.
void RequireRegularFile(const QString& path);
