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

// The regular file at path, or the one that a link there leads to when `follow`, opened for reading only; -1
// when there is none. The path is looked up once, to a handle that opens nothing, and the file is opened through
// that handle (in /proc; without it, no lock) only once it is seen to be regular: a pipe or device there, also
// one put there meanwhile, is never opened.
int OpenRegularFileForReading(const QByteArray& path, bool follow)
{
    const int handle = ::open(path.constData(), O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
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
    // tries again with a new file. Only this run's own file, and only while the path still names it and it has
    // no other name: whatever was put in its place (a link, another file) or a name given to it meanwhile (a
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
        // Opened without waiting and looked at before it is used: a pipe in its place would otherwise freeze
        // the start. Never read, so opened for writing only: a pipe nobody reads fails at once. Never opened for
        // writing through a link: a link in its place is followed only to a regular file, opened for reading.
        // A lock file this user may not write (made read-only, or left by another user) is still the one every
        // copy meets on: opened for reading, if it is a regular file.
        // (A file with no name left is one that its copy removed meanwhile: tried again.)
        int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0644);
        const int openError = fd < 0 ? errno : 0;
        const bool throughLink = openError == ELOOP;
        const bool readOnly = throughLink || openError == EACCES || openError == EROFS;
        if (readOnly)
            fd = OpenRegularFileForReading(path, throughLink);
        if (fd < 0)
            return true;
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return true;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return !held;
        }
        // The path must still name the file locked, or lead to it through the link: not a newer lock file, and
        // not a link or another file put in its place.
        struct stat now;
        const int looked = throughLink ? ::stat(path.constData(), &now) : ::lstat(path.constData(), &now);
        if (looked != 0 || !SameFile(now, opened)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        // A file that a link leads to, one this user may not write, or one with other names (a backup made with
        // hard links), is someone else's too: locked as it is, so that every copy still meets on it, and never
        // written.
        m_ownFile = !readOnly && now.st_nlink == 1;
        if (!m_ownFile)
            return true;
        // The process id, for a person who looks; the lock holds whether or not this note could be written.
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            const ssize_t written = ::write(fd, pid.constData(), static_cast<size_t>(pid.size()));
            Q_UNUSED(written)
        }
        return true;
    }
    return true;
}
