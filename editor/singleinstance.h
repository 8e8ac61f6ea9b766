// One running copy per user: a lock file in the data folder.
#pragma once

#include <QString>

class SingleInstance
{
public:
    // The lock file is dataDir + "QuillmothVorlen.lock".
    explicit SingleInstance(const QString& dataDir);
    // Lets the lock go and removes the lock file when it is this run's own: made by this run, still named by the
    // path, and with no other name.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when another running copy holds the lock; the caller then ends without a window and
    // leaves that copy alone. The lock is the system's lock on the open file, so a copy that has ended, by a
    // crash too, holds none. Only a lock file that this call makes new is written (with the process id) and
    // removed at exit. A file found in the lock file's place (one a crashed copy left, one with other hard-linked
    // names, one this user may not write, one no one may change such as an immutable or append-only file, or a
    // regular file that a link there leads to) is opened for reading, locked as it is and never written or
    // removed: every copy locks that same file. So a crashed copy's lock file stays, with that copy's process id
    // in it, and the copies after it lock it without rewriting it. When the lock cannot be made at all (an
    // unwritable folder without a lock file; a pipe or folder in the lock file's place, or a link to one or to
    // nothing) the program runs anyway and changes nothing there: its file operations will name the real
    // problem. A found file is opened through /proc, so without /proc it gives no lock either. The lock is held
    // until this object is destroyed.
    bool tryAcquire();

    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_ownFile = false; // made by this run and written with its process id, so removed at exit
};
