// The conversion of a pre-compiled JSON vault into a vault file: the header record, then one item per
// pre-compiled record, ordered by bonus level from 50 down and within a bonus level by name.
#pragma once

#include "compiler/precomp.h"
#include "vault/fileerror.h"
#include "vault/records.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// 51 - bonus level for 1..50 (so level 50 sorts first), 0 otherwise.
std::uint8_t BlvSortKey(std::uint8_t bonusLevel);

// Fills a freshly cleared item from a pre-compiled record; the utility is computed last.
void ConvertPrecompItem(const PrecompBlock& p, ItemBlock& t);

// The conversion's list line of record `index`: two-digit sort key, " - ", name, " / ", index.
QString SortLine(const PrecompBlock& p, qsizetype index);

// The records of a pre-compiled vault's bytes; a size that is not a multiple of 360 throws FileError naming
// `fileName`.
std::vector<PrecompBlock> PrecompRecordsFromBytes(QByteArrayView bytes, const QString& fileName);
// Reads a pre-compiled vault whole; throws FileError when it cannot be read or is not whole records.
std::vector<PrecompBlock> ReadPrecompFile(const QString& path);

struct ConvertedVault {
    std::vector<ItemBlock> Records; // the header, then the items in vault order
    QStringList SortLines;          // sorted: line k names the item of record k + 1
};
ConvertedVault ConvertPrecompRecords(const std::vector<PrecompBlock>& records);

// Writes a whole vault file through a save file, so a failed write leaves any old file as it was.
void WriteVaultFile(const QString& path, const std::vector<ItemBlock>& records);

// The whole conversion from file to file, in two steps so that a caller can refuse the files before it changes
// anything: making it reads the pre-compiled vault and opens the save file of the vault, throwing FileError
// when either is refused (missing, not a regular file, not whole records, a folder that is gone); run()
// converts and writes.
// `pumpEvents` runs once, after the records are converted and before the vault is written. run() returns the sorted
// sort lines.
class WholeFileWriter;

class PrecompConversion
{
public:
    PrecompConversion(const QString& precompPath, const QString& vaultPath);
    ~PrecompConversion();
    PrecompConversion(const PrecompConversion&) = delete;
    PrecompConversion& operator=(const PrecompConversion&) = delete;
    // Once only.
    QStringList run(const std::function<void()>& pumpEvents = {});

private:
    std::vector<PrecompBlock> m_records;
    std::unique_ptr<WholeFileWriter> m_vault;
};

// Both steps at once.
QStringList ConvertPrecompFile(const QString& precompPath, const QString& vaultPath,
                               const std::function<void()>& pumpEvents = {});
