// Any bytes as a manual item, a spellcrafted item and an omnicraft list: what the three item pages' loaders
// show and store stays inside every list and table, a second load changes nothing more, and the summary, the
// listing and the gem analysis are computed without reading outside a table.
//
// Input: byte 0 is the gem analysis's slot count (0..254 as it is, 255 for -1, the index of a list with no
// selection); byte 1 modulo 3 picks what the import is given (FileRoad); the rest is the item file, and
// also, in this order and with missing bytes 0, the manual item, the spellcrafted item and the omnicraft
// list. An imported item is what the checks below run on, as an import loads it into the page.
#include "editor/bonustext.h"
#include "editor/gemtables.h"
#include "editor/itemedit.h"
#include "vault/codesets.h"
#include "vault/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace
{

// Names the broken rule's line before the fuzzer's crash report.
#define Require(condition)                                                                                             \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "broken: %s (line %d)\n", #condition, __LINE__);                                      \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

int StatCount(int archtype, bool gem)
{
    const auto names = gem ? gems::SpellcraftStats(archtype) : codes::StatNames(archtype);
    return names.empty() ? 1 : static_cast<int>(names.size());
}

// What the import is given: the input's bytes as a file, a path where nothing is, or a folder.
enum class FileRoad { Bytes, Missing, Folder };

// The exporter's QSaveFile syncs every file to disk on commit: in a memory-backed folder that costs next to
// nothing, on a disk it slows the run about tenfold.
QTemporaryDir MakeTempDir()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable()) {
        QTemporaryDir dir(QStringLiteral("/dev/shm/fuzz_itemedit-XXXXXX"));
        if (dir.isValid())
            return dir;
    }
    return QTemporaryDir();
}

struct Paths {
    QTemporaryDir dir = MakeTempDir();
    QString imported = dir.filePath(QStringLiteral("imported.qmvitem"));
    QString exported = dir.filePath(QStringLiteral("exported.qmvitem"));
    QString missing = dir.filePath(QStringLiteral("missing.qmvitem"));
};

// One folder for the whole run; the files in it are rewritten by every input.
const Paths& TempPaths()
{
    static const Paths paths;
    Require(paths.dir.isValid());
    return paths;
}

// Imports the item file as the Manual Edit page does: the first record of a file of at least one record;
// anything else fails with a FileError naming the file. What is read goes out through the exporter and
// must come back byte for byte (the record is copied as it lies, alignment bytes included).
std::optional<ItemBlock> ImportItem(FileRoad road, const char* bytes, qint64 size)
{
    const Paths& paths = TempPaths();
    QString path = paths.imported;
    if (road == FileRoad::Missing)
        path = paths.missing;
    if (road == FileRoad::Folder)
        path = paths.dir.path();
    if (road == FileRoad::Bytes) {
        QFile file(path);
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes, size) == size);
    }

    ItemBlock item;
    try {
        item = ReadItemFile(path);
    } catch (const FileError& e) {
        Require(road != FileRoad::Bytes || size < ItemFileRecordSize);
        Require(e.message().contains(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    Require(road == FileRoad::Bytes && size >= ItemFileRecordSize);
    Require(std::memcmp(&item, bytes, sizeof item) == 0);

    WriteItemFile(paths.exported, item);
    Require(QFileInfo(paths.exported).size() == ItemFileRecordSize);
    const ItemBlock back = ReadItemFile(paths.exported);
    Require(std::memcmp(&back, &item, sizeof item) == 0);
    return item;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int slotCount = 0;
    if (size > 0)
        slotCount = data[0] == 255 ? -1 : data[0];
    const auto road = static_cast<FileRoad>(size > 1 ? data[1] % 3 : 0);
    const std::size_t skipped = std::min<std::size_t>(size, 2);
    const char* rest = reinterpret_cast<const char*>(data) + skipped;
    const std::size_t restSize = size - skipped;

    struct Input {
        ItemBlock item;
        CraftBlock craft;
        StatBonus omni[OmniGemCount];
    };
    Input in;
    std::memset(&in, 0, sizeof in);
    std::memcpy(&in, rest, std::min(restSize, sizeof in));

    const std::optional<ItemBlock> imported = ImportItem(road, rest, static_cast<qint64>(restSize));
    const ItemBlock item = ManualItemAsLoaded(imported ? *imported : in.item);
    for (const StatBonus& b : item.Bonuses) {
        Require(b.Archtype >= 0 && b.Archtype < ManualArchtypeCount);
        Require(b.Stat >= 0 && b.Stat < StatCount(b.Archtype, false));
        (void)StatToString(b);
    }
    for (const AbilityEntry& a : item.Abilities) {
        Require(a.Kind >= 0 && a.Kind < AbilityKindCount);
        Require(a.Effect >= 0 && a.Effect < AbilityEffectCount);
        (void)AbilToString(a);
    }
    // Byte-compared: the float fields may hold NaNs, which equal nothing.
    const ItemBlock again = ManualItemAsLoaded(item);
    Require(std::memcmp(&again, &item, sizeof item) == 0);

    const CraftBlock craft = CraftItemAsLoaded(in.craft);
    Require(craft.ItemLevelIndex < ItemLevelCount && craft.AbsorbIndex < CraftAbsorbCount);
    Require(craft.Proc >= 0 && craft.Proc < CraftProcCount);
    std::array<QString, GemCount> costs;
    for (int i = 0; i < GemCount; ++i) {
        const StatBonus& g = craft.Gems[i];
        Require(g.Archtype >= 0 && g.Archtype < codes::GemArchtypeCount);
        Require(g.Stat >= 0 && g.Stat < StatCount(g.Archtype, true));
        costs[static_cast<std::size_t>(i)] = GemCostText(g);
    }
    for (const StatBonus& f : craft.Fifth) {
        Require(f.Archtype >= 0 && f.Archtype < ManualArchtypeCount);
        Require(f.Stat >= 0 && f.Stat < StatCount(f.Archtype, false));
        (void)StatToString(f);
    }
    const CraftBlock craftAgain = CraftItemAsLoaded(craft);
    Require(std::memcmp(&craftAgain, &craft, sizeof craft) == 0);
    const CraftSummary summary = SummarizeCraft(costs, craft);
    Require(summary.bonusLevel == craft.BonusLevel && summary.bonusLevel <= 50);
    Require(summary.capacity >= 3.0f && summary.capacity <= 32.0f);

    auto tmpl = std::make_unique<TemplateBlock>();
    std::memset(tmpl.get(), 0, sizeof(TemplateBlock));
    std::memcpy(tmpl->OmniGems, in.omni, sizeof in.omni);
    const std::vector<int> entries = OmniListEntries(*tmpl);
    Require(static_cast<int>(entries.size()) == CountOmniGems(*tmpl));
    for (int entry : entries) {
        Require(tmpl->OmniGems[entry].Value > 0);
        (void)OmniGemLine(tmpl->OmniGems[entry]);
    }
    const GemAnalysis analysis = AnalyseOmniGems(*tmpl, slotCount);
    Require(analysis.count == CountOmniGems(*tmpl) && analysis.low <= analysis.high);
    // The gems beyond the slots: none while they fit, else exactly those the slots cannot hold.
    Require(analysis.capacity == 4 * slotCount && analysis.over >= 0);
    Require(analysis.over == 0 ? analysis.count <= analysis.capacity
                               : analysis.count - analysis.over == analysis.capacity);
    if (!entries.empty()) {
        RemoveOmniGem(*tmpl, entries.front());
        Require(CountOmniGems(*tmpl) == entries.size() - 1);
    }
    return 0;
}
