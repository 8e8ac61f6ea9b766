#include "editor/singleinstance.h"

#include "editor/datafolder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString& dataDir)
    : m_path(dataDir + QLatin1String(InstanceId) + QStringLiteral(".lock"))
{
}

namespace
{

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The regular file at path, or the one that a link there leads to, opened for reading only; -1 when there is
// none. The path is looked up once, to a handle that opens nothing, and the file is opened through that handle
// (in /proc; without it, no lock) only once it is seen to be regular: a pipe or device there, also one put there
// meanwhile, is never opened. Reading is all a lock needs, and the system allows it also on a file that no one
// may write (read-only, immutable, append-only).
int OpenRegularFileForReading(const QByteArray& path)
{
    const int handle = ::open(path.constData(), O_PATH | O_CLOEXEC);
    if (handle < 0)
        return -1;
    int fd = -1;
    struct stat led;
    if (::fstat(handle, &led) == 0 && S_ISREG(led.st_mode)) {
        const QByteArray same = "/proc/self/fd/" + QByteArray::number(handle);
        fd = ::open(same.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
    ::close(handle);
    return fd;
}

} // namespace

SingleInstance::~SingleInstance()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a copy that opens the file now finds it gone once it holds the lock, and
    // tries again with a new file. Only the file this run made, and only while the path still names it and it
    // has no other name: whatever was put in its place (a link, another file) or a name given to it meanwhile (a
    // backup made with hard links) is not this run's to remove.
    const QByteArray path = QFile::encodeName(m_path);
    struct stat held;
    struct stat named;
    if (m_ownFile && ::fstat(m_fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && S_ISREG(named.st_mode) &&
        SameFile(held, named) && named.st_nlink == 1)
        ::unlink(path.constData());
    ::close(m_fd);
}

bool SingleInstance::tryAcquire()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    // A few tries, for a lock file that the copy holding it removes while this one opens it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Made new or not at all: O_EXCL neither opens a file already there nor follows a link. Only such a file
        // is this run's own to write, whatever names come and go at the path meanwhile; looking at a file's
        // links first cannot tell, as a second name can be taken away between the look and the write.
        int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool created = fd >= 0;
        if (!created) {
            const bool wasThere = errno == EEXIST;
            // Whatever is in place (a lock file held by a running copy or left by a crashed one, one with other
            // names, one no one may write, a link to a regular file) is only locked, so opened for reading.
            fd = OpenRegularFileForReading(path);
            if (fd < 0) {
                // Gone meanwhile, as the holder's lock file goes at its exit: made anew. Anything else there (a
                // pipe, a folder, a link to one or to nothing), or a folder where nothing can be made: no lock.
                struct stat gone;
                if (wasThere && ::lstat(path.constData(), &gone) != 0 && errno == ENOENT)
                    continue;
                return true;
            }
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return !held;
        }
        // The path must still name the file locked, or lead to it through a link: not a newer lock file, and not
        // a link or another file put in its place. (A file with no name left is one that its copy removed
        // meanwhile: tried again.)
        struct stat opened;
        struct stat now;
        const int looked = created ? ::lstat(path.constData(), &now) : ::stat(path.constData(), &now);
        if (::fstat(fd, &opened) != 0 || looked != 0 || !SameFile(now, opened)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_ownFile = created;
        if (created) {
            // The process id, for a person who looks; the lock holds whether or not this note could be written.
            const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
            const ssize_t written = ::write(fd, pid.constData(), static_cast<size_t>(pid.size()));
            Q_UNUSED(written)
        }
        return true;
    }
    return true;
}
