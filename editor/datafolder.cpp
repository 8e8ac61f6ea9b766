/*
 * Locates the program's data folder, creates it when needed, and copies the built-in vault and
 * template into it. Each write first goes through CreateDataDir, which explains a failure through
 * FolderFailure; the version rule decides at start-up whether the vault copy is needed.
 */
#include "editor/datafolder.h"

#include "editor/settings.h"
#include "vault/fileerror.h"

#include "vault/vaultfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Why a folder could not be made: the nearest part of its path that exists tells.
QString FolderFailure(const QString& dir)
{
    // Walks up one parent at a time: for "/a/b/c" with only "/a" present, the checks below look at
    // "/a".
    QString existing = QDir::cleanPath(dir);
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).path();
        // The parent of a root is the root itself, so equal paths mean the top was reached without
        // finding anything that exists.
        if (up == existing)
            return QStringLiteral("no part of its path exists");
        existing = up;
    }
    const QFileInfo info(existing);
    if (!info.isDir())
        return QStringLiteral("\"%1\" is a file, not a folder").arg(Shown(existing));
    if (!info.isWritable())
        return QStringLiteral("no permission to create a folder in \"%1\"").arg(Shown(existing));
    return QStringLiteral("the system refused to create it");
}

} // namespace

QString GetDataDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a generic data location, the folder is the executable's own.
    QString dir = base.isEmpty() ? QCoreApplication::applicationDirPath()
                                 : base + u'/' + QLatin1String(VendorName) + u'/' + QLatin1String(AppName);
    // The result is ignored; a failure surfaces when a write calls CreateDataDir.
    QDir().mkpath(dir);
    // The trailing slash lets callers append file names directly, as SettingsFilePath does.
    if (!dir.endsWith(u'/'))
        dir += u'/';
    SetDataDir(dir);
    return dir;
}

void CreateDataDir(const QString& dataDir)
{
    // mkpath also returns true for a folder that already exists, so an existing folder is not an
    // error.
    if (QDir().mkpath(dataDir))
        return;
    throw FileError(QStringLiteral("Cannot create the data folder \"%1\": %2. The program keeps its vault, settings "
                                   "and default template there.")
                        .arg(Shown(dataDir), FolderFailure(dataDir)));
}

QString SettingsFilePath(const QString& dataDir)
{
    return dataDir + QLatin1String(SettingsFileName);
}

QString DefaultTemplatePath(const QString& dataDir)
{
    return dataDir + QLatin1String(DefaultTemplateFileName);
}

void WriteDefaultVault(const QString& dataDir, const QString& builtInVault)
{
    CreateDataDir(dataDir);
    QFile source(builtInVault);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(
            QStringLiteral("Cannot read the built-in vault \"%1\": %2.").arg(builtInVault, source.errorString()));
    const QByteArray bytes = source.readAll();
    // readAll reports no failure of its own, so the device's error is checked after it.
    if (source.error() != QFileDevice::NoError)
        throw FileError(
            QStringLiteral("Cannot read the built-in vault \"%1\": %2.").arg(builtInVault, source.errorString()));
    WriteWholeFile(dataDir + QLatin1String(VaultFileName), bytes, QStringLiteral("vault file"));
}

bool VaultNeedsReplacing(const QString& dataDir, const std::function<bool()>& versionMatches)
{
    // Tested first, so versionMatches is never called for a missing file.
    if (!QFile::exists(dataDir + QLatin1String(VaultFileName)))
        return true;
    return !versionMatches();
}

bool EnsureCurrentVault(const QString& dataDir, const std::function<bool()>& versionMatches,
                        const QString& builtInVault)
{
    if (!VaultNeedsReplacing(dataDir, versionMatches))
        return false;
    WriteDefaultVault(dataDir, builtInVault);
    return true;
}

QString WriteDefaultTemplate(const QString& defTemp, const QString& dataDir, QByteArrayView templateBytes)
{
    const QString path = CheckedDefTemp(defTemp, DefaultTemplatePath(dataDir));
    // Only a target inside the data folder re-creates that folder; a template elsewhere is written
    // without creating its folder.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath()))
        CreateDataDir(dataDir);
    WriteWholeFile(path, templateBytes, QStringLiteral("template file"));
    return path;
}

QString EnsureDefaultTemplate(const QString& defTemp, const QString& dataDir, QByteArrayView templateBytes)
{
    if (QFile::exists(defTemp))
        return defTemp;
    return WriteDefaultTemplate(defTemp, dataDir, templateBytes);
}
