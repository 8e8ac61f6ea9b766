#include "editor/singleinstance.h"

#include "editor/datafolder.h"

SingleInstance::SingleInstance(const QString& dataDir)
    : m_path(dataDir + QLatin1String(InstanceId) + QStringLiteral(".lock")), m_lock(m_path)
{
    // No age limit: a copy that has run for hours still holds its lock. A lock whose process is gone is
    // still recognised as stale by its pid.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return true;
    return m_lock.error() != QLockFile::LockFailedError;
}
