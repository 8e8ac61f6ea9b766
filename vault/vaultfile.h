// The item vault file: a plain sequence of 288-byte item records, record 0 being the version record. Every
// operation opens the file, reads it and closes it again within the call; nothing is kept open or cached.
#pragma once

#include "vault/records.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <memory>

// The data folder; DataDir() always ends in a separator once a folder has been set.
void SetDataDir(const QString& dir);
const QString& DataDir();
// The program's own vault: DataDir() + "Primary.qmvvault".
QString VaultFilePath();

// Reads record index into item. An index at or beyond the record count (a caller's -1 included) reads
// nothing and leaves item as it was. Throws FileError when the file is missing or cannot be read.
void ReadVaultRecord(quint32 index, ItemBlock& item);
// True when record 0 carries VaultVersionText exactly; false for a file without a whole record.
// Throws FileError when the file is missing or cannot be read.
bool CheckVaultVersion();
// Replaces list with the decimal ids of every record in file order, record 0 included, so that line i is
// the id of record i. Throws FileError (list untouched) when the file is missing or cannot be read.
void LoadVaultIdList(QStringList& list);

// Reads the whole records of a vault file front to back in large blocks. A trailing partial record is not
// part of the vault. Every failure throws FileError naming the file.
class VaultReader
{
public:
    explicit VaultReader(const QString& path);
    VaultReader(const VaultReader&) = delete;
    VaultReader& operator=(const VaultReader&) = delete;

    qint64 recordCount() const { return m_count; }
    // The next block of whole records, in file order; 0 once every record has been read. The records stay
    // valid until the next call.
    qint64 nextBlock(const ItemBlock*& records);

private:
    QString m_path;
    QFile m_file;
    std::unique_ptr<ItemBlock[]> m_buffer;
    qint64 m_count = 0;
    qint64 m_read = 0;
};
