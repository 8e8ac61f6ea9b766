#include "vault/fileerror.h"

#include <QDir>
#include <QFileInfo>

void RequireRegularFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw FileError(QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path)));
}
