// The rows of the stats list: every stat of the template against its cap, in eight sections, with the rules
// that tie stats and caps together (ToA and Myth caps, acuity, power and hit points, the Myth physical damage
// reduction, the "All" skills). Plain data; the window shows the rows, the influence view and the reports
// read them back.
#pragma once

#include "editor/stats.h"
#include "editor/templaterecord.h"

#include <QString>

#include <cstdint>
#include <vector>

struct StatRow {
    // The six columns as the list shows them: "Stat Name", "Total", "Cap", "Diff", "A" (Archtype), "B" (stat).
    // A header row has the section name, "Total", "Cap", "Diff", "0", "0".
    QString Caption;
    QString Total;
    QString Cap;
    QString Diff;
    QString A;
    QString B;
    int ImageIndex = StatHeader; // StatStatus: CompareToCap for a data row, StatHeader for a header

    // The numbers behind the texts (0 on a header row). Diff = Total - Cap, taken in 64 bits.
    std::int32_t TotalValue = 0;
    std::int32_t CapValue = 0;
    std::int64_t DiffValue = 0;
    std::int32_t Archtype = 0;
    std::int32_t Stat = 0;

    bool IsHeader() const { return Archtype < 1 || Stat < 1; }
};

// All 234 rows with `statView` 1; with any other value only the data rows whose total is non-zero (and the
// eight headers). Reads the two tables as CalcStatTotals and CalcStatCaps left them and changes a few cells
// in place as rows are added: the Myth attribute caps [1][27..31] are lowered by the ToA caps they overlap,
// and the physical damage reduction [7][12], signed, is added to totals and caps [2][1..3]. The report compares with
// the caps as left here. `acuityStat` is the class's acuity attribute (5..8; anything else counts as none).
std::vector<StatRow> BuildStatRows(StatTable& totals, StatTable& caps, std::uint8_t acuityStat, int statView);

// The stat engine's state between refreshes: both tables as the latest refresh left them, and its rows.
struct StatModel {
    StatTotals Totals{};
    StatCaps Caps{};
    std::vector<StatRow> Rows;
    bool OmniGemsCounted = false; // the Omnicraft tab shows image 2 when set, no image otherwise
};

// The whole model refresh of the stats list: CalcStatTotals, CalcStatCaps, then BuildStatRows.
void StatRefresh(const TemplateBlock& tmpl, std::uint8_t acuityStat, int statView, StatModel& model);

// The attribute a class adds its Acuity to (5 Piety .. 8 Charisma), 0 for none, class 0 and classes above 47.
std::uint8_t AcuityStatOf(std::uint8_t classIndex);

// The key of a row: its Archtype and stat, value 0.
StatBonus StatRowKey(const StatRow& row);

// The colours the list paints a row in, by its image index; RGB as 0xRRGGBB.
struct StatRowColors {
    bool HasText = false;
    std::uint32_t Text = 0;
    bool HasBackground = false;
    std::uint32_t Background = 0;
};
StatRowColors StatRowColorsFor(int imageIndex);
