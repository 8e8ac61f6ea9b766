#include "vault/savefile.h"

#include "vault/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

FileError WriteFailure(const QString& what, const QString& path, const QString& reason)
{
    return FileError(QStringLiteral("Cannot write the %1 \"%2\": %3.").arg(what, path, reason));
}

// The folder part of a path as written ("." for a bare name) and its last part.
std::pair<QByteArray, QByteArray> SplitLast(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArray("."), path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

// Whether the bytes of a path survive as a QString, which the save file is made from.
bool Representable(const QByteArray& path)
{
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

// The folder with every link in it resolved; as written when it cannot be (the save then fails on it), or when
// its real name is not valid text in the system's encoding.
QByteArray RealFolder(const QByteArray& folder)
{
    char* real = ::realpath(folder.constData(), nullptr);
    if (!real)
        return folder;
    QByteArray out(real);
    ::free(real);
    return Representable(out) ? out : folder;
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// What a path names in the end, found as the system finds it: each link's text in turn, a relative one taken
// from the link's real folder (its folder with every link resolved, where ".." leads to the real parent), and
// the file's own folder resolved too, also for a file not written yet. The save file is made there and takes
// that file's place, so a link that changes meanwhile cannot send the new file elsewhere. A chain of links too
// long to follow (a loop) fails the save of the `what`.
QString FinalTarget(const QString& path, const QString& what)
{
    QByteArray p = QFile::encodeName(path);
    // The end of the chain: the file's own folder resolved too. A name that a QString cannot hold would make the
    // save file elsewhere.
    const auto target = [&] {
        const auto [folder, name] = SplitLast(p);
        if (!name.isEmpty() && name != "." && name != "..")
            p = Joined(RealFolder(folder), name);
        if (!Representable(p))
            throw WriteFailure(what, path, QStringLiteral("its links lead to a file name that is not valid text"));
        return QFile::decodeName(p);
    };
    for (int depth = 0; depth <= 40; ++depth) {
        struct stat info;
        if (::lstat(p.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target();
        QByteArray text(info.st_size > 0 ? info.st_size + 1 : 256, Qt::Uninitialized);
        ssize_t length = 0;
        while ((length = ::readlink(p.constData(), text.data(), static_cast<size_t>(text.size()))) >= text.size())
            text.resize(text.size() * 2); // the link changed since its size was read
        if (length < 0)
            return target(); // gone meanwhile: the checks and the save report what is there
        text.truncate(length);
        p = text.startsWith('/') ? text : Joined(RealFolder(SplitLast(p).first), text);
    }
    throw WriteFailure(what, path, QString::fromLocal8Bit(std::strerror(ELOOP)));
}

} // namespace

WholeFileWriter::WholeFileWriter(const QString& path, const QString& what)
    : m_path(path), m_what(what), m_target(FinalTarget(path, what)), m_file(m_target)
{
    // A save file would put a regular file in place of a pipe or device (or of what a link points to).
    RequireRegularFile(m_target, m_path);
    // Unbuffered: QSaveFile::commit() does not notice a failure of the buffer's final flush and would put a
    // truncated file in place of the old one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw failure(m_file.errorString());
}

FileError WholeFileWriter::failure(const QString& reason) const
{
    return WriteFailure(m_what, m_path, reason);
}

void WholeFileWriter::write(QByteArrayView bytes)
{
    put(bytes);
    commit();
}

void WholeFileWriter::append(QByteArrayView bytes)
{
    put(bytes);
    // QSaveFile syncs the file to disk before it takes the old file's place. A file written in pieces is synced a
    // part at a time in the background while the caller makes the next pieces, so that the final sync finds
    // little left to wait for: for the pre-compiled file (7.5 MB) it waited about as long as the whole read of
    // the export.
    m_unsynced += bytes.size();
    constexpr qint64 SyncStep = 1 << 20;
    if (m_unsynced < SyncStep ||
        (m_syncing.valid() && m_syncing.wait_for(std::chrono::seconds(0)) != std::future_status::ready))
        return;
    m_unsynced = 0;
    try {
        m_syncing = std::async(std::launch::async, [fd = m_file.handle()] { ::fdatasync(fd); });
    } catch (const std::system_error&) {
        // No thread to spare: the final sync does it all.
    }
}

void WholeFileWriter::put(QByteArrayView bytes)
{
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = m_file.errorString();
        m_file.cancelWriting();
        throw failure(reason);
    }
}

void WholeFileWriter::commit()
{
    if (m_syncing.valid())
        m_syncing.wait();
    // The target may have changed since the writer was made.
    RequireRegularFile(m_target, m_path);
    if (!m_file.commit())
        throw failure(m_file.errorString());
}

void WriteWholeFile(const QString& path, QByteArrayView bytes, const QString& what)
{
    WholeFileWriter(path, what).write(bytes);
}

QString FileNameForName(QString name)
{
    name.removeIf(IsControlCharacter);
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}

namespace
{
// The patterns of a name filter in Qt's form: those in its last parentheses, or the whole text without any.
QStringList FilterPatterns(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    const QString patterns = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

QString SavedFileName(const QString& chosen, const QString& nameFilter, const QString& suffix)
{
    const QString extension = QLatin1Char('.') + suffix;
    if (suffix.isEmpty() || !FilterPatterns(nameFilter).contains(QLatin1Char('*') + extension, Qt::CaseInsensitive))
        return chosen;
    // Only the last part counts: a folder's dot is no extension.
    const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name.endsWith(extension, Qt::CaseInsensitive))
        return chosen;
    return name.endsWith(QLatin1Char('.')) ? chosen + suffix : chosen + extension;
}

bool SaveReplacesFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

const QString ReplaceFileCaption = QStringLiteral("Replace file?");

QString ReplaceFileQuestion(const QString& path)
{
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path));
}

QString ChooseSaveTarget(const QString& proposal, const QString& firstFilter, const QString& suffix,
                         const ShowSaveDialog& show, const std::function<bool(const QString& path)>& replace)
{
    QString selected = SavedFileName(proposal, firstFilter, suffix);
    QString chosen;
    QString chosenFilter;
    while (show(selected, chosen, chosenFilter)) {
        const QString path = SavedFileName(chosen, chosenFilter, suffix);
        if (!SaveReplacesFile(path) || replace(path))
            return path;
        // Not replaced: the dialog again, holding the name that would have been written, as Qt's own does.
        selected = path;
    }
    return QString();
}
