#include "vault/savefile.h"

#include <QFileInfo>

namespace
{

// What a path names in the end: the target of its link, of that link's target and so on, also a file that is
// not written yet. The save file is made for that and takes its place there, so a link that changes meanwhile
// cannot send the new file elsewhere.
QString FinalTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

} // namespace

WholeFileWriter::WholeFileWriter(const QString& path, const QString& what)
    : m_path(path), m_what(what), m_target(FinalTarget(path)), m_file(m_target)
{
    // A save file would put a regular file in place of a pipe or device (or of what a link points to).
    RequireTarget();
    // Unbuffered: QSaveFile::commit() does not notice a failure of the buffer's final flush and would put a
    // truncated file in place of the old one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw failure(m_file.errorString());
}

void WholeFileWriter::RequireTarget() const
{
    const QFileInfo target(m_target);
    if (target.exists() && !target.isFile())
        throw NotRegularFile(m_path);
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
    RequireTarget();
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
