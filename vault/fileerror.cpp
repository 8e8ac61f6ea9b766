#include "vault/fileerror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

FileError NotRegularFile(const QString& path)
{
    return FileError(QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path)));
}

bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString& reason)
{
    const bool write = mode.testFlag(QIODevice::WriteOnly);
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: a pipe opens at once (or, for writing with no reader, fails at once); O_NOCTTY: a terminal
    // named by mistake never becomes the program's controlling terminal.
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (write ? O_WRONLY | O_CREAT : O_RDONLY);
    int fd = -1;
    do
        fd = ::open(native.constData(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        // A pipe that nobody reads, a device without its driver, a folder opened for writing.
        if (error == ENXIO || error == EISDIR)
            throw NotRegularFile(path);
        reason = SystemReason(error);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        reason = SystemReason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw NotRegularFile(path);
    }
    // A regular file never makes a read or write wait; the flag goes so that nothing later sees it.
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1 || (write && ::ftruncate(fd, 0) != 0)) {
        reason = SystemReason(errno);
        ::close(fd);
        return false;
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

void RequireRegularFile(const QString& path, const QString& named)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw NotRegularFile(named);
}
