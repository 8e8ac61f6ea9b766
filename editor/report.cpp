/*
 * Builds the text reports of a template and saves a report box's text to a file.
 * BuildTemplateReport sends the equipment-overview and procs kinds to their own layouts. Every
 * other kind goes to TemplateReport, where a per-kind flag row decides whether to show the stats
 * section and vault names and stats, manual items or crafted items. Each layout opens with a title
 * line and the template heading and ends with the download line. GetGemName names a crafted gem
 * from its grade word and either its base name or, for the all-lines gems, the realm.
 * SaveReportText writes lines ended by CRLF.
 */
#include "editor/report.h"

#include "editor/bonustext.h"
#include "editor/buildlinks.h"
#include "editor/gemtables.h"
#include "editor/indexerror.h"
#include "vault/codesets.h"
#include "vault/fileerror.h"
#include "vault/savefile.h"
#include "vault/text.h"


// Menu texts of the report kinds, in the same order as TemplateReport's flag rows, followed by the
// two kinds with their own layouts.
const char* const ReportKindNames[ReportKindCount] = {
    "Show full item details",
    "Vault items show name only, rest shows full stats",
    "Vault items only with stats",
    "Vault items only without stats",
    "Manual edits only (always with stats)",
    "Spellcrafted items only (always with stats)",
    "Show only template overall stats",
    "Equipment Overview Only",
    "Procs/Charges Only",
};

// Build settings (cmake/QmvLinks.cmake).
const char* const ReportDownloadAddress = QMV_URL_DOWNLOAD;
const char* const ForumAddress = QMV_URL_FORUM;
const char* const PasteSiteAddress = QMV_URL_PASTE;

namespace
{

const QString Separator = QStringLiteral("======= ======= =======");

// For example "Template: Foo (Lv50)".
QString Heading(const TemplateBlock& tmpl)
{
    return QStringLiteral("Template: ") + FromCp1252(tmpl.Name.view()) + QStringLiteral(" (Lv") +
           QString::number(tmpl.Level) + QLatin1Char(')');
}

QString ClosingLine()
{
    return QStringLiteral("Quillmoth Vorlen can be downloaded from ") + QLatin1String(ReportDownloadAddress);
}

// Both archtype and stat must be chosen and the value nonzero; negative values still qualify.
bool QualifiesAsBonusLine(const StatBonus& bonus)
{
    return bonus.Archtype >= 1 && bonus.Stat >= 1 && bonus.Value != 0;
}

QString ProcText(std::int32_t proc)
{
    // A proc past the crafted-proc list throws IndexError rather than printing a wrong name.
    return QStringLiteral(" * ") + QLatin1String(ListEntry(codes::CraftedProcNames, proc, "crafted proc"));
}

void AbilityLines(QStringList& lines, const ItemBlock& item)
{
    for (const AbilityEntry& ability : item.Abilities) {
        // Kind 0 marks an empty ability entry.
        if (ability.Kind != 0)
            lines.append(QStringLiteral(" * ") + AbilToString(ability));
    }
}

void BonusLines(QStringList& lines, const ItemBlock& item)
{
    for (const StatBonus& bonus : item.Bonuses) {
        if (QualifiesAsBonusLine(bonus))
            lines.append(QStringLiteral(" - ") + StatToString(bonus));
    }
}

// " - Strength : 80 / 75 (+5)", " - Hit Points : 200 / 200 (+0)", " - Dexterity : 60 / 75 (-15)".
QString StatLine(const StatRow& row)
{
    // The sign is written out by hand, so zero reads "+0" and a negative difference keeps a single
    // minus.
    QString diff;
    if (row.DiffValue > 0)
        diff = QStringLiteral(" (+") + QString::number(row.DiffValue) + QLatin1Char(')');
    else if (row.DiffValue == 0)
        diff = QStringLiteral(" (+0)");
    else
        diff = QStringLiteral(" (-") + QString::number(-row.DiffValue) + QLatin1Char(')');
    return QStringLiteral(" - ") + row.Caption + QStringLiteral(" : ") + QString::number(row.TotalValue) +
           QStringLiteral(" / ") + QString::number(row.CapValue) + diff;
}

// The plain cap of a row's stat as the stats refresh left it; a row outside the table has none.
std::int32_t PlainCap(const StatTable& caps, const StatRow& row)
{
    // A row outside the cap table gives 0, so any positive CapValue makes it look raised and it
    // gets listed.
    if (row.Archtype >= StatArchtypeCount || row.Stat >= StatIndexCount)
        return 0;
    return caps[static_cast<std::size_t>(row.Archtype)][static_cast<std::size_t>(row.Stat)];
}

QStringList ProcsReport(const TemplateBlock& tmpl, const QStringList& overviewRows)
{
    QStringList lines;
    lines << QStringLiteral("Quillmoth Vorlen v1.127.0.2 proc/charges overview") << Heading(tmpl) << Separator;
    for (int s = 0; s < SlotCount; ++s) {
        switch (tmpl.SlotSource[s]) {
        case SourceVault:
        case SourceManual: {
            const ItemBlock& item = tmpl.SlotSource[s] == SourceVault ? tmpl.VaultItems[s] : tmpl.ManualItems[s];
            // Only the first two ability entries decide whether the item is listed at all; once
            // listed, AbilityLines prints every non-empty entry.
            if (item.Abilities[0].Kind == 0 && item.Abilities[1].Kind == 0)
                break;
            lines << overviewRows.value(s);
            AbilityLines(lines, item);
            lines << QString();
            break;
        }
        case SourceCrafted:
            // A crafted item is listed only for a nonzero proc, named from the crafted-proc list.
            if (tmpl.CraftItems[s].Proc != 0)
                lines << overviewRows.value(s) << ProcText(tmpl.CraftItems[s].Proc) << QString();
            break;
        default:
            break;
        }
    }
    lines << Separator << ClosingLine();
    return lines;
}

QStringList EquipmentReport(const TemplateBlock& tmpl, const QStringList& overviewRows)
{
    QStringList lines;
    // Every slot's row is listed, unequipped ones included.
    lines << QStringLiteral("Quillmoth Vorlen v1.127.0.2 equipment overview") << Heading(tmpl) << Separator;
    for (int s = 0; s < SlotCount; ++s)
        lines << overviewRows.value(s);
    lines << Separator << ClosingLine();
    return lines;
}

QStringList TemplateReport(const TemplateBlock& tmpl, int kind, const std::vector<StatRow>& rows, const StatTable& caps,
                           const QStringList& overviewRows)
{
    struct Flags {
        bool OverallStats, VaultNames, VaultStats, ManualEdits, CraftedItems;
    };
    // One row per kind 0..6, with columns in the struct's order. Kind 2, for example, lists vault
    // names and stats but no overall stats, manual items or crafted items.
    static const Flags byKind[7] = {
        {true, true, true, true, true},     {true, true, false, true, true},    {false, true, true, false, false},
        {false, true, false, false, false}, {false, false, false, true, false}, {false, false, false, false, true},
        {true, false, false, false, false},
    };
    // A kind outside 0..6 takes row 0, the full report.
    const Flags f = kind >= 0 && kind < 7 ? byKind[kind] : byKind[0];

    QStringList lines;
    lines << QStringLiteral("Quillmoth Vorlen v1.127.0.2 Template") << Heading(tmpl);
    if (f.OverallStats) {
        lines << QString() << QStringLiteral("======= Stats =======");
        for (const StatRow& row : rows) {
            if (row.IsHeader())
                lines << QString() << row.Caption;
            else if (row.TotalValue > 0 || PlainCap(caps, row) < row.CapValue) // raised by cap bonuses
                lines << StatLine(row);
        }
    }
    // The Items heading appears only when some item kind can be listed; no flag row has VaultStats
    // without VaultNames.
    const bool items = f.VaultNames || f.ManualEdits || f.CraftedItems;
    if (items)
        lines << QString() << QStringLiteral("======= Items =======") << QString();
    for (int s = 0; s < SlotCount; ++s) {
        switch (tmpl.SlotSource[s]) {
        case SourceVault: {
            const ItemBlock& item = tmpl.VaultItems[s];
            if (f.VaultNames)
                lines << overviewRows.value(s);
            if (f.VaultStats) {
                BonusLines(lines, item);
                AbilityLines(lines, item);
            }
            // The vault-names-only kind puts its names one after another with no blank lines; its
            // single blank line is added after the loop.
            if (f.VaultNames && kind != ReportVaultNamesOnly)
                lines << QString();
            break;
        }
        case SourceManual:
            if (f.ManualEdits) {
                const ItemBlock& item = tmpl.ManualItems[s];
                lines << overviewRows.value(s);
                BonusLines(lines, item);
                AbilityLines(lines, item);
                lines << QString();
            }
            break;
        case SourceCrafted:
            if (f.CraftedItems) {
                const CraftBlock& craft = tmpl.CraftItems[s];
                lines << overviewRows.value(s);
                // Each gem line ends with the gem's name in brackets, built from its grade and the
                // template's realm.
                for (const StatBonus& gem : craft.Gems) {
                    if (QualifiesAsBonusLine(gem))
                        lines << QStringLiteral(" - ") + StatToString(gem) + QStringLiteral(" (") +
                                     GetGemName(gem, tmpl.Realm) + QLatin1Char(')');
                }
                for (const StatBonus& fifth : craft.Fifth) {
                    if (QualifiesAsBonusLine(fifth))
                        lines << QStringLiteral(" - ") + StatToString(fifth);
                }
                if (craft.Proc != 0)
                    lines << ProcText(craft.Proc);
                lines << QString();
            }
            break;
        default:
            break;
        }
    }
    // Other layouts already end with the blank line after the Items heading or after the last
    // listed item, so only these two need one before the closing line.
    if (!items || kind == ReportVaultNamesOnly)
        lines << QString();
    lines << ClosingLine();
    return lines;
}

} // namespace

QStringList BuildTemplateReport(const TemplateBlock& tmpl, int kind, const std::vector<StatRow>& rows,
                                const StatTable& caps, const QStringList& overviewRows)
{
    // The two special layouts ignore rows and caps; every other kind, including values outside the
    // list, goes to the flag-driven report.
    switch (kind) {
    case ReportEquipmentOverview:
        return EquipmentReport(tmpl, overviewRows);
    case ReportProcsCharges:
        return ProcsReport(tmpl, overviewRows);
    default:
        return TemplateReport(tmpl, kind, rows, caps, overviewRows);
    }
}

QString GetGemName(const StatBonus& gem, std::uint8_t realm)
{
    // The grade is the value's position in the gem's points list; a value not there, or a gem of
    // no spellcraft archtype, gets the placeholder name.
    const int grade = gems::GemGrade(gem.Archtype, gem.Stat, gem.Value);
    if (grade < 0)
        return QStringLiteral("(No gem name?)");
    // Grade words end in a blank, so the base name can be appended directly.
    const QString word = QLatin1String(gems::gemgrade[static_cast<std::size_t>(grade)]);

    // The all-lines gems carry the realm's name; a template without a realm names them by grade alone.
    static const char* const realmWords[3][3] = {
        {"finesse fervor sigil", "finesse nature spell stone", "finesse primal rune"},
        {"finesse war sigil", "finesse spell stone", "finesse war rune"},
        {"brilliant focus sigil", "brilliant focus stone", "brilliant focus rune"},
    };
    int realmWordRow = -1;
    // Archtype 3 stats 1 and 2 and archtype 4 stat 1 pick a row of the realm table; realm 1..3
    // picks its column.
    if (gem.Archtype == 3 && (gem.Stat == 1 || gem.Stat == 2))
        realmWordRow = gem.Stat - 1;
    else if (gem.Archtype == 4 && gem.Stat == 1)
        realmWordRow = 2;
    if (realmWordRow >= 0)
        return realm >= 1 && realm <= 3 ? word + QLatin1String(realmWords[realmWordRow][realm - 1]) : word;

    static const char* const listNames[5] = {"", "attribute gem name", "resist gem name", "skill gem name",
                                             "focus gem name"};
    // A found grade comes only from the points lists of archtypes 1..4, so listNames is read at
    // one of those; a stat past that archtype's names list throws IndexError.
    return word + QLatin1String(ListEntry(gems::GemNames(gem.Archtype), gem.Stat, listNames[gem.Archtype]));
}

void SaveReportText(const QString& fileName, const QString& text)
{
    QString normalised = text;
    // Line breaks are unified to LF first, so CRLF, CR and LF input all split into the same lines.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    // A box whose text ends with a line break holds no extra empty line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray bytes;
    // Each kept line is written as UTF-8 ended by CRLF: "a\nb\n" becomes "a\r\nb\r\n", and an
    // empty text gives an empty file.
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }

    WriteWholeFile(fileName, bytes, QStringLiteral("report file"));
}
