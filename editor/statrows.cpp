/*
 * Builds the rows of the stats list from the totals and caps tables. BuildStatRows runs the
 * sections in a fixed order, each one under a header row, and appends rows through RowBuilder.
 * With statView 1 every row is listed; otherwise only rows whose total is not 0. RegularStats and
 * Resists change the tables in place, lowering Myth caps and shifting resists. Calling
 * BuildStatRows twice on the same tables would therefore apply those changes twice, which is why
 * StatRefresh recomputes both tables first.
 */
#include "editor/statrows.h"

#include "vault/codesets.h"

namespace
{

class RowBuilder
{
public:
    RowBuilder(StatTable& totals, StatTable& caps, bool all) : T(totals), C(caps), m_all(all) { m_rows.reserve(234); }

    // Header rows carry the column captions in Total, Cap and Diff and "0" in A and B. StatHeader
    // selects the header colors.
    void Header(const char* caption)
    {
        StatRow row;
        row.Caption = QLatin1String(caption);
        row.Total = QStringLiteral("Total");
        row.Cap = QStringLiteral("Cap");
        row.Diff = QStringLiteral("Diff");
        row.A = QStringLiteral("0");
        row.B = QStringLiteral("0");
        row.ImageIndex = StatHeader;
        m_rows.push_back(std::move(row));
    }

    bool Listed(bool test) const { return m_all || test; }

    // Diff is computed in 64 bits, so total minus cap cannot overflow. A total of 2147483647 with
    // a cap of -1 gives 2147483648.
    void Data(QString caption, std::int32_t total, std::int32_t capValue, int archtype, int stat)
    {
        StatRow row;
        row.Caption = std::move(caption);
        row.TotalValue = total;
        row.CapValue = capValue; // signed: cap bonuses below 0 can take a cap below 0
        row.DiffValue = static_cast<std::int64_t>(total) - row.CapValue;
        row.Archtype = archtype;
        row.Stat = stat;
        row.Total = QString::number(row.TotalValue);
        row.Cap = QString::number(row.CapValue);
        row.Diff = QString::number(row.DiffValue);
        row.A = QString::number(archtype);
        row.B = QString::number(stat);
        row.ImageIndex = CompareToCap(row.TotalValue, row.CapValue);
        m_rows.push_back(std::move(row));
    }

    // A row whose total and cap are single cells of the tables, listed when its total is not 0.
    void Plain(const char* caption, int a, int b)
    {
        if (Listed(T[a][b] != 0))
            Data(QLatin1String(caption), T[a][b], C[a][b], a, b);
    }

    std::vector<StatRow> Take() { return std::move(m_rows); }

    StatTable& T;
    StatTable& C;

private:
    bool m_all;
    std::vector<StatRow> m_rows;
};

// As the Caps rows show, a physical stat k has its ToA cap bonus at 11+k and its Myth cap bonus at
// 26+k.
void RegularStats(RowBuilder& r, int acuity)
{
    auto& T = r.T;
    auto& C = r.C;
    static const char* const physical[5] = {"", "Strength", "Constitution", "Dexterity", "Quickness"};
    for (int k = 1; k <= 4; ++k) {
        if (!r.Listed(T[1][k] != 0))
            continue;
        // The Myth cap only adds what the ToA cap has not already used up.
        C[1][26 + k] -= MinOf2(T[1][11 + k], C[1][11 + k]);
        // Example: a base cap of 75, a ToA cap of 26 of which the totals reach 20, and a Myth cap
        // lowered to 10 above, with a Myth total of 40, give 75 + 20 + 10 = 105.
        const std::int32_t cap = C[1][k] + MinOf2(C[1][11 + k], T[1][11 + k]) + MinOf2(C[1][26 + k], T[1][26 + k]);
        r.Data(QLatin1String(physical[k]), T[1][k], cap, 1, k);
    }
    // The ToA acuity cap used counts the acuity stat's own ToA cap total plus the general ToA
    // acuity cap total at 20. This runs once per build, whether or not an acuity row is listed.
    C[1][31] -= MinOf2(T[1][11 + acuity] + T[1][20], C[1][20]);

    static const char* const mental[9] = {"", "", "", "", "", "Piety", "Intelligence", "Empathy", "Charisma"};
    for (int x = 5; x <= 8; ++x) {
        // The class's acuity stat shows its own total plus Acuity (cell 11): Intelligence 50 with
        // Acuity 20 shows 70. It is listed even with an own total of 0 once Acuity is at least 1.
        if (x == acuity) {
            if (!r.Listed(T[1][x] != 0 || T[1][11] >= 1))
                continue;
            const std::int32_t cap =
                C[1][x] + MinOf2(C[1][11 + x], T[1][11 + x] + T[1][20]) + MinOf2(C[1][31], T[1][31]);
            r.Data(QLatin1String(mental[x]), T[1][x] + T[1][11], cap, 1, x);
        } else if (r.Listed(T[1][x] != 0)) {
            r.Data(QLatin1String(mental[x]), T[1][x], C[1][x] + MinOf2(C[1][11 + x], T[1][11 + x]), 1, x);
        }
    }

    static const char* const acuityCaptions[9] = {"",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "Acuity (Added to Pie)",
                                                  "Acuity (Added to Int)",
                                                  "Acuity (Added to Emp)",
                                                  "Acuity (Added to Cha)"};
    // Acuity 0, meaning no acuity stat, gives the caption "Acuity (Added to ?)".
    r.Plain(acuity >= 5 ? acuityCaptions[acuity] : "Acuity (Added to ?)", 1, 11);

    // Hit Points takes its cap bonus from cell 23. Pow Points and Pow Pool % both take theirs from
    // 21, which is also listed on its own as Power Cap.
    auto withCapBonus = [&](const char* caption, int b, int capStat) {
        if (r.Listed(T[1][b] != 0))
            r.Data(QLatin1String(caption), T[1][b], C[1][b] + MinOf2(C[1][capStat], T[1][capStat]), 1, b);
    };
    withCapBonus("Hit Points", 9, 23);
    withCapBonus("Pow Points", 10, 21);
    withCapBonus("Pow Pool %", 22, 21);
    r.Plain("Power Cap", 1, 21);
    r.Plain("Armor Factor", 1, 26);
    withCapBonus("Fatigue", 24, 25);
}

void Resists(RowBuilder& r)
{
    auto& T = r.T;
    auto& C = r.C;
    if (T[7][12] != 0) {
        // The physical damage reduction, signed, moves crush, slash and thrust in total and cap alike.
        const std::int32_t w = T[7][12];
        for (int k = 1; k <= 3; ++k) {
            T[2][k] += w;
            C[2][k] += w;
        }
    }
    // Resist k has its Myth cap bonus at 9+k; Crush at 1 goes with "Myth Crush Resist Cap" at 10.
    for (int k = 1; k <= 9; ++k) {
        if (r.Listed(T[2][k] != 0))
            r.Data(QLatin1String(codes::manResStats[static_cast<std::size_t>(k)]), T[2][k],
                   C[2][k] + MinOf2(C[2][9 + k], T[2][9 + k]), 2, k);
    }
    r.Plain("Essence Resist", 2, 19);
}

// Listing tests the skill's own cell, so a skill whose total is 0 but whose group bonus is not
// stays hidden unless every row is listed. The cap has no bonus part.
void Skills(RowBuilder& r)
{
    auto& T = r.T;
    auto& C = r.C;
    // Each group's "All" skill adds its signed total to the group's skills.
    const std::int32_t groupBonus[5] = {0, T[3][1], T[3][2], T[3][90], T[3][89]};
    for (int s = 1; s <= 90; ++s) {
        if (!r.Listed(T[3][s] != 0))
            continue;
        // Group 0 adds the 0 at index 0 of groupBonus.
        const std::int32_t total = T[3][s] + groupBonus[SkillGroup(static_cast<std::uint32_t>(s))];
        r.Data(QLatin1String(codes::manSkillStats[static_cast<std::size_t>(s)]), total, C[3][s], 3, s);
    }
}

// Index 0 of the name list is skipped; rows run from 1 to size-1.
void ListSection(RowBuilder& r, int archtype)
{
    const auto names = codes::StatNames(archtype);
    for (std::size_t s = 1; s < names.size(); ++s)
        r.Plain(names[s], archtype, static_cast<int>(s));
}

// Cap cells are listed as rows of their own, with their total as Total and their cap as Cap.
// Because this section runs after RegularStats, the Myth stat and acuity caps shown here are
// already the lowered values.
void CapsSection(RowBuilder& r)
{
    struct CapRow {
        const char* Caption;
        int A;
        int B;
    };
    static const CapRow rows[] = {
        {"ToA Strength Cap", 1, 12},       {"Myth Strength Cap", 1, 27},      {"ToA Constitution Cap", 1, 13},
        {"Myth Constitution Cap", 1, 28},  {"ToA Dexterity Cap", 1, 14},      {"Myth Dexterity Cap", 1, 29},
        {"ToA Quickness Cap", 1, 15},      {"Myth Quickness Cap", 1, 30},     {"ToA Piety Cap", 1, 16},
        {"ToA Intelligence Cap", 1, 17},   {"ToA Empathy Cap", 1, 18},        {"ToA Charisma Cap", 1, 19},
        {"ToA Acuity Cap", 1, 20},         {"Myth Acuity Cap", 1, 31},        {"ToA Hit Points Cap", 1, 23},
        {"ToA Fatigue Cap", 1, 25},        {"Myth Crush Resist Cap", 2, 10},  {"Myth Slash Resist Cap", 2, 11},
        {"Myth Thrust Resist Cap", 2, 12}, {"Myth Heat Resist Cap", 2, 13},   {"Myth Cold Resist Cap", 2, 14},
        {"Myth Energy Resist Cap", 2, 15}, {"Myth Matter Resist Cap", 2, 16}, {"Myth Body Resist Cap", 2, 17},
        {"Myth Spirit Resist Cap", 2, 18},
    };
    for (const auto& row : rows)
        r.Plain(row.Caption, row.A, row.B);
}

} // namespace

// Any acuity stat outside 5 to 8 becomes 0, so no mental stat is treated as the acuity stat.
std::vector<StatRow> BuildStatRows(StatTable& totals, StatTable& caps, std::uint8_t acuityStat, int statView)
{
    const int acuity = acuityStat >= 5 && acuityStat <= 8 ? acuityStat : 0;
    RowBuilder r(totals, caps, statView == 1);
    r.Header("Regular Stats");
    RegularStats(r, acuity);
    r.Header("Resists");
    Resists(r);
    r.Header("Skills");
    Skills(r);
    r.Header("Focus");
    ListSection(r, 4);
    r.Header("ToA");
    ListSection(r, 5);
    r.Header("PvE");
    ListSection(r, 6);
    r.Header("Mythical");
    ListSection(r, 7);
    r.Header("Caps");
    CapsSection(r);
    return r.Take();
}

// Totals and caps are computed fresh on every refresh, since building the rows changes both
// tables.
void StatRefresh(const TemplateBlock& tmpl, std::uint8_t acuityStat, int statView, StatModel& model)
{
    model.OmniGemsCounted = CalcStatTotals(tmpl, model.Totals);
    CalcStatCaps(tmpl, model.Caps);
    model.Rows = BuildStatRows(model.Totals, model.Caps, acuityStat, statView);
}

// A class index beyond the class table gives 0: no acuity stat.
std::uint8_t AcuityStatOf(std::uint8_t classIndex)
{
    return classIndex < codes::ClassCount ? codes::ClassTable[classIndex].AcuityStat : 0;
}

StatBonus StatRowKey(const StatRow& row)
{
    StatBonus key{};
    key.Archtype = row.Archtype;
    key.Stat = row.Stat;
    key.Value = 0;
    return key;
}

// Below, at and above cap each set a text color only, and the header row sets a background as
// well. Any other index gives the default colors.
StatRowColors StatRowColorsFor(int imageIndex)
{
    switch (imageIndex) {
    case StatBelowCap:
        return {true, 0x0000FF, false, 0};
    case StatAtCap:
        return {true, 0x009900, false, 0};
    case StatAboveCap:
        return {true, 0xFF0000, false, 0};
    case StatHeader:
        return {true, 0x000000, true, 0x00FFFF};
    default:
        return {};
    }
}
