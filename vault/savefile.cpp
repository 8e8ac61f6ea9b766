#include "vault/savefile.h"

#include "vault/fileerror.h"

#include <QSaveFile>

void WriteWholeFile(const QString& path, QByteArrayView bytes, const QString& what)
{
    const auto failure = [&](const QString& reason) {
        return FileError(QStringLiteral("Cannot write the %1 \"%2\": %3.").arg(what, path, reason));
    };
    // A save file would put a regular file in place of a pipe or device (or of what a link points to); the
    // target is checked again right before the new file takes its place, in case it changed meanwhile.
    RequireRegularFile(path);
    // Unbuffered: QSaveFile::commit() does not notice a failure of the buffer's final flush and would put a
    // truncated file in place of the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw failure(file.errorString());
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw failure(reason);
    }
    // An uncommitted save file is removed when it goes: a refusal here leaves the old file as it was.
    RequireRegularFile(path);
    if (!file.commit())
        throw failure(file.errorString());
}

QString FileNameForName(QString name)
{
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}
