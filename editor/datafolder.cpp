#include "editor/datafolder.h"

#include "editor/settings.h"
#include "vault/fileerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString GetDataDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString dir = base.isEmpty() ? QCoreApplication::applicationDirPath()
                                 : base + u'/' + QLatin1String(VendorName) + u'/' + QLatin1String(AppName);
    QDir().mkpath(dir);
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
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
    QFile source(builtInVault);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(
            QStringLiteral("Cannot read the built-in vault \"%1\": %2.").arg(builtInVault, source.errorString()));
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw FileError(
            QStringLiteral("Cannot read the built-in vault \"%1\": %2.").arg(builtInVault, source.errorString()));
    WriteWholeFile(dataDir + QLatin1String(VaultFileName), bytes, QStringLiteral("vault file"));
}

bool VaultNeedsReplacing(const QString& dataDir, const std::function<bool()>& versionMatches)
{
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
    WriteWholeFile(path, templateBytes, QStringLiteral("template file"));
    return path;
}

QString EnsureDefaultTemplate(const QString& defTemp, const QString& dataDir, QByteArrayView templateBytes)
{
    if (QFile::exists(defTemp))
        return defTemp;
    return WriteDefaultTemplate(defTemp, dataDir, templateBytes);
}
