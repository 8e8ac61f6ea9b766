#include "vault/savefile.h"

WholeFileWriter::WholeFileWriter(const QString& path, const QString& what) : m_path(path), m_what(what), m_file(path)
{
    // A save file would put a regular file in place of a pipe or device (or of what a link points to).
    RequireRegularFile(path);
    // Unbuffered: QSaveFile::commit() does not notice a failure of the buffer's final flush and would put a
    // truncated file in place of the old one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw failure(m_file.errorString());
}

FileError WholeFileWriter::failure(const QString& reason) const
{
    return FileError(QStringLiteral("Cannot write the %1 \"%2\": %3.").arg(m_what, m_path, reason));
}

void WholeFileWriter::write(QByteArrayView bytes)
{
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = m_file.errorString();
        m_file.cancelWriting();
        throw failure(reason);
    }
    // The target may have changed since the writer was made.
    RequireRegularFile(m_path);
    if (!m_file.commit())
        throw failure(m_file.errorString());
}

void WriteWholeFile(const QString& path, QByteArrayView bytes, const QString& what)
{
    WholeFileWriter(path, what).write(bytes);
}

QString FileNameForName(QString name)
{
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}
