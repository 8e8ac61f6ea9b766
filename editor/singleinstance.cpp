#include "editor/singleinstance.h"

#include "editor/datafolder.h"
#include "vault/fileerror.h"

SingleInstance::SingleInstance(const QString& dataDir)
    : m_path(dataDir + QLatin1String(InstanceId) + QStringLiteral(".lock")), m_lock(m_path)
{
    // No age limit: a copy that has run for hours still holds its lock. A lock whose process is gone is
    // still recognised as stale by its pid.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    // The lock reads a lock file it finds to tell a running copy from a crashed one, and reading a pipe would
    // wait for good: a lock path that is not a regular file cannot be a copy's lock, and the program runs
    // without one, as when the lock cannot be made.
    try {
        RequireRegularFile(m_path);
    } catch (const FileError&) {
        return true;
    }
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return true;
    return m_lock.error() != QLockFile::LockFailedError;
}
