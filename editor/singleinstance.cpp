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

} // namespace

SingleInstance::~SingleInstance()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a copy that opens the file now finds it gone once it holds the lock, and
    // tries again with a new file. Only while the path still names this run's own file: whatever was put in
    // its place (a link, another file) is not this run's to remove.
    const QByteArray path = QFile::encodeName(m_path);
    struct stat held;
    struct stat named;
    if (::fstat(m_fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && S_ISREG(named.st_mode) &&
        SameFile(held, named))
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
        // the start. Never read, so opened for writing only: a pipe nobody reads fails at once. Never through a
        // link, and never a file with other names: the lock file is emptied and written, and a file it led to
        // is someone else's. (A file with no name left is one that its copy removed meanwhile: tried again.)
        const int fd =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0644);
        if (fd < 0)
            return true;
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink > 1) {
            ::close(fd);
            return true;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return !held;
        }
        // The path must still name the file locked: not a newer lock file, and not a link put in its place.
        struct stat now;
        if (::lstat(path.constData(), &now) != 0 || !SameFile(now, opened)) {
            ::close(fd);
            continue;
        }
        // The process id, for a person who looks; the lock holds whether or not this note could be written.
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            const ssize_t written = ::write(fd, pid.constData(), static_cast<size_t>(pid.size()));
            Q_UNUSED(written)
        }
        m_fd = fd;
        return true;
    }
    return true;
}
