// A failing file operation ends the user's action with this error; the window shows its message and lets
// the user continue. The message names the file and what went wrong.
#pragma once

#include <QFile>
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

// The error for a path that names something other than a regular file: "<path> is not a regular file".
FileError NotRegularFile(const QString& path);

// Every reader of a file opens its file through here (writers go through vault/savefile.h). Opening a named
// pipe waits for a peer that may never come and freezes the window, and a folder or device holds no record; so
// the open never waits (a pipe or device opens at once or fails at once), what was opened (symbolic links
// followed) is checked, and anything but a regular file is closed again and refused with NotRegularFile.
// Checking the opened file rather than the path leaves no moment in which the path could become a pipe.
// `mode` is ReadOnly for an existing file or WriteOnly for an output that is created when missing and emptied
// only once it is known to be a regular file (Unbuffered may be added). Returns false when the open itself
// fails (a missing file, no permission), with `reason` set to the system's words, so that each reader reports
// that as it always has. On success `file` is open; its fileName() is empty, so messages name `path`.
bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString& reason);

// Throws NotRegularFile, naming `named`, when `path` names something that exists and is not a regular file (a
// symbolic link counts as what it points to); a missing file, and a link to one, pass. The save writer checks
// the file it is about to replace with it (a save file would put a regular file in place of a pipe or device),
// and the choice of a default template the file it will load.
void RequireRegularFile(const QString& path, const QString& named);
inline void RequireRegularFile(const QString& path)
{
    RequireRegularFile(path, path);
}
