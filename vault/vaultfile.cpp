/*
 * Finds the vault file under one process-wide data folder and reads its fixed-size records.
 * VaultReader opens the file read-only and unbuffered, counts the whole records from the file
 * size, and each nextBlock call fills one reused buffer of up to BlockRecords records.
 * LoadVaultIdList drives VaultReader through the whole file, while ReadVaultRecord opens the file
 * for one seek-and-read, and CheckVaultVersion applies it to record 0. Failures throw FileError
 * naming the path in native form.
 */
#include "vault/vaultfile.h"

#include "vault/fileerror.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace
{
// File offsets and record counts are all derived from this size.
constexpr qint64 RecordSize = sizeof(ItemBlock);
// About 288 KB per system call: the 6 MB vault takes some twenty reads.
constexpr qint64 BlockRecords = 1024;

// A function-local static holds one folder for every caller; it stays empty until SetDataDir runs.
QString& dataDirStorage()
{
    static QString dir;
    return dir;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Fills exactly size bytes or throws; a file that shrinks while it is read counts as a read failure.
void readExactly(QFile& file, const QString& path, char* into, qint64 size)
{
    qint64 done = 0;
    // The loop is needed because a single read may return fewer bytes than asked for.
    while (done < size) {
        const qint64 got = file.read(into + done, size - done);
        if (got < 0)
            throw FileError(
                QStringLiteral("The vault file \"%1\" could not be read: %2").arg(shown(path), file.errorString()));
        if (got == 0)
            throw FileError(
                QStringLiteral("The vault file \"%1\" could not be read: it ended early.").arg(shown(path)));
        done += got;
    }
}

// Read-only: reading the vault never needs write access, so a write-protected vault works.
void openVault(QFile& file, const QString& path)
{
    if (!QFileInfo::exists(path))
        throw FileError(QStringLiteral("The vault file \"%1\" was not found.").arg(shown(path)));
    QString reason;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered, reason))
        throw FileError(QStringLiteral("The vault file \"%1\" could not be opened: %2").arg(shown(path), reason));
}
} // namespace

void SetDataDir(const QString& dir)
{
    QString& d = dataDirStorage();
    d = dir;
    // Appending the separator lets VaultFilePath join by plain concatenation: "C:/data" becomes
    // "C:/data/". An empty folder stays empty, which leaves a bare file name.
    if (!d.isEmpty() && !d.endsWith(QLatin1Char('/')) && !d.endsWith(QDir::separator()))
        d += QLatin1Char('/');
}

const QString& DataDir()
{
    return dataDirStorage();
}

QString VaultFilePath()
{
    return DataDir() + QStringLiteral("Primary.qmvvault");
}

VaultReader::VaultReader(const QString& path) : m_path(path)
{
    openVault(m_file, path);
    const qint64 size = m_file.size();
    // Integer division drops a trailing partial record: 1000 bytes at 288 per record give 3
    // records.
    m_count = size / RecordSize;
}

qint64 VaultReader::nextBlock(const ItemBlock*& records)
{
    // The remaining count is capped per call: 2500 records come as 1024, 1024, 452, then 0.
    const qint64 n = std::min(BlockRecords, m_count - m_read);
    if (n <= 0)
        return 0;
    if (!m_buffer)
        m_buffer.reset(new ItemBlock[BlockRecords]);
    // The records are plain bytes, so the file's bytes are read straight into them.
    readExactly(m_file, m_path, reinterpret_cast<char*>(m_buffer.get()), n * RecordSize);
    m_read += n;
    records = m_buffer.get();
    return n;
}

void ReadVaultRecord(quint32 index, ItemBlock& item)
{
    const QString path = VaultFilePath();
    QFile file;
    openVault(file, path);
    const qint64 count = file.size() / RecordSize;
    // Because index is unsigned, a caller's -1 wraps to the maximum and stops here.
    if (index >= count)
        return;
    char bytes[RecordSize];
    if (!file.seek(static_cast<qint64>(index) * RecordSize))
        throw FileError(
            QStringLiteral("The vault file \"%1\" could not be read: %2").arg(shown(path), file.errorString()));
    readExactly(file, path, bytes, RecordSize);
    std::memcpy(&item, bytes, RecordSize);
}

bool CheckVaultVersion()
{
    ItemBlock work;
    // Clearing first means a file with no whole record leaves a cleared name, so the comparison
    // fails.
    ClearItemBlock(work);
    ReadVaultRecord(0, work);
    return work.Name.view() == QByteArrayView(VaultVersionText);
}

void LoadVaultIdList(QStringList& list)
{
    VaultReader reader(VaultFilePath());
    QStringList ids;
    ids.reserve(reader.recordCount());
    const ItemBlock* records = nullptr;
    while (const qint64 n = reader.nextBlock(records)) {
        for (qint64 i = 0; i < n; ++i) {
            char text[12];
            const auto end = std::to_chars(text, text + sizeof text, records[i].Id).ptr;
            ids.push_back(QString::fromLatin1(text, end - text));
        }
    }
    // The list is assigned only after every read succeeds, so a throw leaves it untouched.
    list = std::move(ids);
}
