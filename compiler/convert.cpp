/*
 * Turns a pre-compiled JSON vault, a file of fixed-size PrecompBlock records, into vault ItemBlock
 * records. ReadPrecompFile checks the file's size and copies its bytes into records.
 * ConvertPrecompRecords builds one sort line per record, orders the records by the collated lines,
 * and converts each one into the block after a header block. WriteVaultFile, or the
 * WholeFileWriter held by PrecompConversion, writes the blocks as raw bytes. PrecompConversion
 * reads its records when it is constructed; run then converts them, lets the caller pump events,
 * and writes the vault.
 */
#include "compiler/convert.h"

#include "compiler/maps.h"
#include "vault/arithmetic.h"
#include "vault/savefile.h"
#include "vault/text.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <limits>

std::uint8_t BlvSortKey(std::uint8_t bonusLevel)
{
    // Reverses the range so that higher bonus levels get smaller keys: 50 gives 1 and 1 gives 50,
    // while 0 or anything above 50 gives 0.
    if (bonusLevel >= 1 && bonusLevel <= 50)
        return static_cast<std::uint8_t>(51 - bonusLevel);
    return 0;
}

namespace
{
// Nearest single; a double beyond the single range becomes the largest single or infinity as rounding would
// give, without the undefined out-of-range conversion.
float toSingle(double d)
{
    constexpr double Max = std::numeric_limits<float>::max();
    constexpr double Overflow = 0x1.ffffffp127; // halfway between the largest single and 2^128
    // A NaN also takes this branch, because isnan catches it, and it converts to a NaN single.
    if (std::isnan(d) || std::fabs(d) <= Max)
        return static_cast<float>(d);
    const float inf = std::numeric_limits<float>::infinity();
    // Example: 1e39 lies past the halfway point and becomes infinity, while a value just above the
    // largest single but below the halfway point becomes the largest single.
    if (std::fabs(d) < Overflow)
        return d < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    return d < 0 ? -inf : inf;
}
} // namespace

void ConvertPrecompItem(const PrecompBlock& p, ItemBlock& t)
{
    t.Name.assign(p.Name.view());
    t.Id = p.Id;
    JsonRealmMap(p.Realm, t.Realm);
    t.SlotType = p.SlotType;
    t.Level = p.Level;
    t.BonusLevel = p.BonusLevel;
    t.AlbClasses = static_cast<std::uint32_t>(p.AlbClasses);
    t.HibClasses = static_cast<std::uint32_t>(p.HibClasses);
    t.MidClasses = static_cast<std::uint32_t>(p.MidClasses);
    // Each bonus slot's JSON type, id and requirement are mapped together into an archtype and a
    // stat.
    for (int k = 0; k < BonusCount; ++k) {
        StatBonus& b = t.Bonuses[k];
        MapJsonBonus(p.BonusType[k], p.BonusId[k], p.BonusReq[k], b.Archtype, b.Stat);
        b.Value = static_cast<std::int8_t>(p.BonusValue[k]); // the low 8 bits, signed: 200 is -56
    }
    for (int k = 0; k < AbilityCount; ++k) {
        JsonMagicKindMap(p.MagicType[k], t.Abilities[k].Kind);
        t.Abilities[k].Effect = SpellEffectMap(p.Spell[k]);
    }
    t.ArmorFactor = p.ArmorFactor;
    t.ShieldSize = p.ShieldSize;
    t.Absorb = p.Absorb;
    t.Quality = p.Quality;
    t.Dps = toSingle(p.Dps);
    t.Speed = toSingle(p.Speed);
    // Set last, because it is computed from the item as converted so far.
    t.Utility = ItemUtility(t);
}

// Example: bonus level 45, the name "Iron Helm" and index 12 give "06 - Iron Helm / 12". The key
// is padded to two digits so that keys compare correctly as text.
QString SortLine(const PrecompBlock& p, qsizetype index)
{
    // One pass over the pattern: a name holding "%1" or the like must stay as it is.
    return QStringLiteral("%1 - %2 / %3")
        .arg(QString::number(BlvSortKey(p.BonusLevel)).rightJustified(2, QLatin1Char('0')), FromCp1252(p.Name.view()),
             QString::number(index));
}

std::vector<PrecompBlock> PrecompRecordsFromBytes(QByteArrayView bytes, const QString& fileName)
{
    constexpr qsizetype Size = sizeof(PrecompBlock);
    // An empty input passes this check and yields no records.
    if (bytes.size() % Size != 0)
        throw FileError(QStringLiteral("%1: its size of %2 bytes is not a whole number of %3-byte records; "
                                       "expected a pre-compiled JSON vault")
                            .arg(fileName, QString::number(bytes.size()), QString::number(Size)));
    std::vector<PrecompBlock> records(static_cast<std::size_t>(bytes.size() / Size));
    // The copy is skipped for zero records, where the data pointer of an empty vector may be null.
    if (!records.empty())
        std::memcpy(records.data(), bytes.data(), static_cast<std::size_t>(bytes.size()));
    return records;
}

namespace
{
// The view points into the vector's storage, so it stays valid only while the vector lives and is
// not changed.
QByteArrayView RecordBytes(const std::vector<ItemBlock>& records)
{
    return QByteArrayView(reinterpret_cast<const char*>(records.data()),
                          static_cast<qsizetype>(records.size() * sizeof(ItemBlock)));
}
} // namespace

std::vector<PrecompBlock> ReadPrecompFile(const QString& path)
{
    QFile file;
    QString reason;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly, reason))
        throw FileError(QStringLiteral("Cannot open %1: %2").arg(path, reason));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got without reporting failure, so the file's error state is
    // checked after the call.
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return PrecompRecordsFromBytes(bytes, path);
}

ConvertedVault ConvertPrecompRecords(const std::vector<PrecompBlock>& records)
{
    ConvertedVault out;
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(records.size()));
    // Lines are built in record order, so the index at the end of line i names record i.
    for (std::size_t i = 0; i < records.size(); ++i)
        lines.push_back(SortLine(records[i], static_cast<qsizetype>(i)));

    // One sort of the whole lines: key, then name, then the index as text. The permutation gives each line's
    // record directly, so no index is read back from the text.
    const std::vector<qsizetype> order = CollatedOrder(lines);

    // Block 0 is the header; the record sorted to place k goes into block k + 1.
    out.Records.resize(records.size() + 1);
    // Zeroing first means every byte that neither the header nor the conversion sets stays zero,
    // padding included.
    std::memset(static_cast<void*>(out.Records.data()), 0, out.Records.size() * sizeof(ItemBlock));
    MakeVaultHeader(out.Records[0]);
    out.SortLines.reserve(lines.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto index = static_cast<std::size_t>(order[k]);
        ItemBlock& t = out.Records[k + 1];
        ClearItemBlock(t);
        ConvertPrecompItem(records[index], t);
        // Each index occurs only once in the permutation, so each line is moved out exactly once.
        out.SortLines.push_back(std::move(lines[order[k]]));
    }
    return out;
}

void WriteVaultFile(const QString& path, const std::vector<ItemBlock>& records)
{
    WriteWholeFile(path, RecordBytes(records), QStringLiteral("vault file"));
}

PrecompConversion::PrecompConversion(const QString& precompPath, const QString& vaultPath)
    : m_records(ReadPrecompFile(precompPath)),
      m_vault(std::make_unique<WholeFileWriter>(vaultPath, QStringLiteral("vault file")))
{
}

PrecompConversion::~PrecompConversion() = default;

QStringList PrecompConversion::run(const std::function<void()>& pumpEvents)
{
    ConvertedVault vault = ConvertPrecompRecords(m_records);
    // The callback runs after the conversion and before the write; an empty function is skipped.
    if (pumpEvents)
        pumpEvents();
    m_vault->write(RecordBytes(vault.Records));
    return std::move(vault.SortLines);
}

QStringList ConvertPrecompFile(const QString& precompPath, const QString& vaultPath,
                               const std::function<void()>& pumpEvents)
{
    // The temporary reads the records, and run then converts them and writes the vault.
    return PrecompConversion(precompPath, vaultPath).run(pumpEvents);
}
