#include "vault/savefile.h"

#include "vault/fileerror.h"

#include <QSaveFile>

void WriteWholeFile(const QString& path, QByteArrayView bytes, const QString& what)
{
    const auto failure = [&](const QString& reason) {
        return FileError(QStringLiteral("Cannot write the %1 \"%2\": %3.").arg(what, path, reason));
    };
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
    if (!file.commit())
        throw failure(file.errorString());
}

QString FileNameForName(QString name)
{
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}
