// One running copy per user: a lock file in the data folder.
#pragma once

#include <QString>

class SingleInstance
{
public:
    // The lock file is dataDir + "QuillmothVorlen.lock".
    explicit SingleInstance(const QString& dataDir);
    // Lets the lock go and removes the lock file when it is this run's own: at the lock path itself, not
    // reached through a link, with no other name, and still named by the path.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when another running copy holds the lock; the caller then ends without a window and
    // leaves that copy alone. The lock is the system's lock on the open file, so a copy that has ended, by a
    // crash too, holds none. A lock file with other (hard-linked) names, one this user may not write, or a
    // regular file that a link in the lock file's place leads to, is locked as it is and never written: every
    // copy locks that same file. When the lock cannot be made at all (an unwritable folder without a lock
    // file; a pipe or folder in the lock file's place, or a link to one or to nothing) the program runs anyway
    // and changes nothing there: its file operations will name the real problem. The lock is held until this
    // object is destroyed.
    bool tryAcquire();

    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_ownFile = false; // written with this run's process id, so removed at exit
};
