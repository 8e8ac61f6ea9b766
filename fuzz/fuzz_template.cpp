// Loads arbitrary bytes as a template file, then runs everything that reads a loaded template's numbers:
// totals, caps, the gem lookups and a save that must give back the same record.
#include "editor/gemtables.h"
#include "editor/stats.h"
#include "editor/templatefile.h"
#include "vault/fileerror.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.qmvtemp"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    TemplateBlock tmpl = DefaultTemplate();
    try {
        ReadTemplateFile(path, tmpl);
    } catch (const FileError&) {
        // A short file must leave the template as it was.
        if (size >= sizeof(TemplateBlock) || std::memcmp(&tmpl, DefaultTemplateBytes().constData(), sizeof tmpl) != 0)
            std::abort();
        return 0;
    }
    if (std::memcmp(&tmpl, data, sizeof tmpl) != 0)
        std::abort();

    StatTotals totals;
    StatCaps caps{};
    CalcStatTotals(tmpl, totals);
    CalcStatCaps(tmpl, caps);
    for (int s = 0; s < StatIndexCount; ++s)
        (void)CompareToCap(MinOf2(totals[3][s], caps[3][s]), caps[3][s] + SkillGroup(static_cast<std::uint32_t>(s)));

    for (const CraftBlock& craft : tmpl.CraftItems) {
        (void)ImbueCapacityText(craft.ItemLevelIndex, craft.AbsorbIndex == 1);
        for (const StatBonus& g : craft.Gems) {
            (void)CalcImbueCostNDX(g.Archtype, g.Stat, g.Value);
            (void)CalcImbueCostVal(g.Archtype, g.Stat, g.Value);
            (void)gems::GemValueChoices(g.Archtype, g.Stat);
        }
    }
    (void)TemplateVersionWarning(tmpl);

    WriteTemplateFile(path, tmpl);
    TemplateBlock back;
    ReadTemplateFile(path, back);
    if (std::memcmp(&back, &tmpl, sizeof back) != 0)
        std::abort();
    return 0;
}
