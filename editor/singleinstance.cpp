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

SingleInstance::~SingleInstance()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a copy that opens the file now finds it gone once it holds the lock, and
    // tries again with a new file.
    ::unlink(QFile::encodeName(m_path).constData());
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
        // the start. Never read, so opened for writing only: a pipe nobody reads fails at once.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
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
        struct stat now;
        if (::stat(path.constData(), &now) != 0 || now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) {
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
