/*
 * Exercises the editor's stat report: the texts for single bonuses and abilities, the rule that
 * decides which bonus counts toward which stat, the row list StatRefresh builds, and the influence
 * lines that show where a stat's total comes from. Templates start from EmptyTemplate and are
 * filled by hand or through TemplateWith, with bonuses written as "archtype/stat/value" strings
 * read by ParseBonuses. Describe flattens each row into one pipe-separated string, so a whole row
 * is checked in one comparison. As the expected rows show, row status runs 0 below cap, 1 at cap,
 * 2 above cap and 3 for a section header.
 */
#include "editor/bonustext.h"
#include "editor/indexerror.h"
#include "editor/influence.h"
#include "editor/overview.h"
#include "editor/statrows.h"
#include "maketemplate.h"

#include <QTest>

namespace
{

// Fills manual items with the parsed bonuses, one slot's BonusCount places before the next slot:
// bonus i goes to slot i / BonusCount, place i % BonusCount. Each slot written to is switched to
// SourceManual so the refresh reads these bonuses rather than another source. The string must not
// hold more bonuses than the template's slots can take.
std::unique_ptr<TemplateBlock> TemplateWith(int level, int classIndex, const QString& bonuses)
{
    auto t = EmptyTemplate(level, classIndex);
    int i = 0;
    for (const StatBonus& b : ParseBonuses(bonuses)) {
        const int slot = i / BonusCount;
        t->SlotSource[slot] = SourceManual;
        t->ManualItems[slot].Bonuses[i % BonusCount] = b;
        ++i;
    }
    return t;
}

// "Caption|A|B|Total|Cap|Diff|Status"
QString Describe(const StatRow& row)
{
    // Status is written as the plain number of ImageIndex, so a header row ends in "|3".
    return QStringList{row.Caption, row.A, row.B, row.Total, row.Cap, row.Diff, QString::number(row.ImageIndex)}.join(
        QLatin1Char('|'));
}

// Returns the first row whose caption matches exactly, or nullptr; the pointer points into rows
// and is only good while that vector is unchanged.
const StatRow* FindRow(const std::vector<StatRow>& rows, const QString& caption)
{
    for (const StatRow& row : rows) {
        if (row.Caption == caption)
            return &row;
    }
    return nullptr;
}

} // namespace

class TestStatRows : public QObject
{
    Q_OBJECT
private slots:
    void statToString_data();
    void statToString();
    void abilToString_data();
    void abilToString();
    void textLookupBeyondListThrows_data();
    void textLookupBeyondListThrows();
    void bonusMatches_data();
    void bonusMatches();

    void emptyTemplate();
    void rows_data();
    void rows();
    void rowTextsAgreeWithNumbers();
    void mythCapsLoweredInPlace();
    void acuityStatOf();
    void rowColors();

    void influenceEmpty();
    void influenceAcuityAndSources();
    void influenceGroupsAndOmnicraft();
    void influenceNegativeAddsUp();
    void influenceDamagedBonusThrows();
};

// A value of 0 switches to the "Stats effecting: <name>" form. Archtypes 0 and 8 give no name at
// all, and archtype 8 with stat 500 and value 0 still gives just the prefix, so that path does no
// name lookup.
void TestStatRows::statToString_data()
{
    QTest::addColumn<int>("archtype");
    QTest::addColumn<int>("stat");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("positive") << 1 << 1 << 12 << "Strength : 12";
    QTest::newRow("negative") << 2 << 4 << -3 << "Heat Resist : -3";
    QTest::newRow("zero names the stat") << 3 << 26 << 0 << "Stats effecting: Dual Wield";
    QTest::newRow("archtype 0") << 0 << 5 << 7 << "";
    QTest::newRow("archtype 8") << 8 << 5 << 7 << "";
    QTest::newRow("archtype 0, zero") << 0 << 5 << 0 << "Stats effecting: ";
    QTest::newRow("archtype 8, zero, no lookup") << 8 << 500 << 0 << "Stats effecting: ";
    // These rows sit at the ends of their name lists: myth stat 20, skill 90 and stat 0, which
    // names the empty slot; one step further throws, as textLookupBeyondListThrows expects.
    QTest::newRow("last myth stat, lowest value") << 7 << 20 << -128 << "Myth Water Breathing : -128";
    QTest::newRow("stat 0") << 1 << 0 << 5 << "<Empty Stat Slot> : 5";
    QTest::newRow("last skill") << 3 << 90 << 4 << "All Archery : 4";
}

void TestStatRows::statToString()
{
    QFETCH(int, archtype);
    QFETCH(int, stat);
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(StatToString(Bonus(archtype, stat, value)), text);
}

// Kinds 1 to 4 have a caption. Kind 0, kind 5 and negative kinds give an empty string without
// looking the effect up, so effect 500 does not throw there.
void TestStatRows::abilToString_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("effect");
    QTest::addColumn<QString>("text");
    QTest::newRow("attack") << 1 << 1 << "Attack : Ablative";
    QTest::newRow("effect 0") << 3 << 0 << "Charges/Use : <Select>";
    QTest::newRow("last effect") << 4 << 132 << "Other/Worn : Water Breathing";
    QTest::newRow("kind 0") << 0 << 12 << "";
    QTest::newRow("kind 0, effect beyond the list") << 0 << 500 << "";
    QTest::newRow("kind 5") << 5 << 1 << "";
    QTest::newRow("negative kind") << -1 << 1 << "";
}

void TestStatRows::abilToString()
{
    QFETCH(int, kind);
    QFETCH(int, effect);
    QFETCH(QString, text);
    QCOMPARE(AbilToString(AbilityEntry{kind, effect}), text);
}

// Fields of a damaged file that point past a name list end the lookup with a message, not a stray read.
void TestStatRows::textLookupBeyondListThrows_data()
{
    QTest::addColumn<bool>("ability");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("value");
    // Each row steps one past the last name of its list or below 0: attributes end at 31, resists
    // at 19, skills at 90, myth stats at 20 and effects at 132. "resist 20, value 0" shows that
    // the value-0 caption form looks the name up too.
    QTest::newRow("attribute 32") << false << 1 << 32 << 1;
    QTest::newRow("resist 20, value 0") << false << 2 << 20 << 0;
    QTest::newRow("skill 91") << false << 3 << 91 << 5;
    QTest::newRow("negative stat") << false << 3 << -1 << 1;
    QTest::newRow("myth 21") << false << 7 << 21 << 0;
    QTest::newRow("effect 133") << true << 1 << 133 << 0;
    QTest::newRow("negative effect") << true << 2 << -1 << 0;
}

void TestStatRows::textLookupBeyondListThrows()
{
    QFETCH(bool, ability);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, value);
    // The call is made only for its throw; reaching QFAIL means the lookup returned text instead.
    try {
        if (ability)
            AbilToString(AbilityEntry{a, b});
        else
            StatToString(Bonus(a, b, value));
        QFAIL("no IndexError");
    } catch (const IndexError& e) {
        // The message must carry the bad index, so a damaged file can be traced back to the field.
        QVERIFY2(e.message().contains(QString::number(b)), qPrintable(e.message()));
    }
}

// Only the first bonus of each string is used. Matching ignores values and needs the same archtype
// and stat, except where one bonus feeds others. Acuity (1/11) feeds attribute keys such as Piety
// (5) and Charisma (8). Myth Physical Damage Reduction (7/12) feeds Crush, Slash and Thrust (2/1
// to 2/3). All Casting (3/1), All Melee (3/2), All Dual Wielding (3/89) and All Archery (3/90)
// feed their member skills. None of these links work the other way round.
void TestStatRows::bonusMatches_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same stat, values ignored") << "1/1/0"
                                               << "1/1/-5" << true;
    QTest::newRow("same stat number, other archtype") << "4/3/0"
                                                      << "3/3/2" << false;
    QTest::newRow("other stat") << "1/5/0"
                                << "1/6/2" << false;
    QTest::newRow("acuity feeds piety") << "1/5/0"
                                        << "1/11/3" << true;
    QTest::newRow("acuity feeds charisma") << "1/8/0"
                                           << "1/11/3" << true;
    QTest::newRow("acuity not strength") << "1/1/0"
                                         << "1/11/3" << false;
    QTest::newRow("piety not acuity") << "1/11/0"
                                      << "1/5/3" << false;
    QTest::newRow("pdr feeds crush") << "2/1/0"
                                     << "7/12/3" << true;
    QTest::newRow("pdr feeds thrust") << "2/3/0"
                                      << "7/12/3" << true;
    QTest::newRow("pdr not heat") << "2/4/0"
                                  << "7/12/3" << false;
    QTest::newRow("all casting feeds arboreal") << "3/3/0"
                                                << "3/1/1" << true;
    QTest::newRow("all melee feeds axe") << "3/6/0"
                                         << "3/2/1" << true;
    QTest::newRow("all casting not axe") << "3/6/0"
                                         << "3/1/1" << false;
    QTest::newRow("all archery feeds composite bow") << "3/16/0"
                                                     << "3/90/1" << true;
    QTest::newRow("all dual wielding feeds dual wield") << "3/26/0"
                                                        << "3/89/1" << true;
    QTest::newRow("dual wield not all dual wielding") << "3/89/0"
                                                      << "3/26/1" << false;
    // Skill 18 belongs to no group, and a negative key is fed by nothing; both must simply not
    // match.
    QTest::newRow("group 0 skill") << "3/18/0"
                                   << "3/2/1" << false;
    QTest::newRow("all melee from another archtype") << "3/6/0"
                                                     << "4/2/1" << false;
    QTest::newRow("negative skill key") << "3/-5/0"
                                        << "3/1/1" << false;
}

void TestStatRows::bonusMatches()
{
    QFETCH(QString, key);
    QFETCH(QString, bonus);
    QFETCH(bool, matches);
    QCOMPARE(BonusMatches(ParseBonuses(key).front(), ParseBonuses(bonus).front()), matches);
}

void TestStatRows::emptyTemplate()
{
    // In view 0, an empty template lists only the eight section headers, each with 0 in A and B
    // and the words Total, Cap and Diff in the number columns.
    auto t = EmptyTemplate(50);
    StatModel model;
    StatRefresh(*t, 0, 0, model);
    const QStringList headers{"Regular Stats", "Resists", "Skills", "Focus", "ToA", "PvE", "Mythical", "Caps"};
    QCOMPARE(model.Rows.size(), std::size_t(8));
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(Describe(model.Rows[static_cast<std::size_t>(i)]),
                 headers[i] + QStringLiteral("|0|0|Total|Cap|Diff|3"));
        QVERIFY(model.Rows[static_cast<std::size_t>(i)].IsHeader());
    }

    // View 1 lists every stat: 8 headers plus 15 + 10 + 90 + 32 + 17 + 17 + 20 + 25 = 226 stat
    // rows, 234 in all. With no bonuses each total is 0, so each Diff is minus the row's cap.
    StatRefresh(*t, 0, 1, model);
    QCOMPARE(model.Rows.size(), std::size_t(234));
    QStringList seenHeaders;
    int perSection[8] = {};
    for (const StatRow& row : model.Rows) {
        if (row.IsHeader()) {
            seenHeaders << row.Caption;
            continue;
        }
        // The first row is a header, so seenHeaders is never empty when a stat row is counted
        // here.
        ++perSection[seenHeaders.size() - 1];
        QCOMPARE(row.Total, QStringLiteral("0"));
        QCOMPARE(row.ImageIndex, int(StatBelowCap));
        QVERIFY2(row.CapValue >= 1, qPrintable(Describe(row)));
        QCOMPARE(row.DiffValue, -std::int64_t(row.CapValue));
    }
    QCOMPARE(seenHeaders, headers);
    const QList<int> counts(std::begin(perSection), std::end(perSection));
    QCOMPARE(counts, (QList<int>{15, 10, 90, 32, 17, 17, 20, 25}));
    QCOMPARE(Describe(*FindRow(model.Rows, "Strength")), QStringLiteral("Strength|1|1|0|75|-75|0"));
    QCOMPARE(Describe(*FindRow(model.Rows, "Acuity (Added to ?)")),
             QStringLiteral("Acuity (Added to ?)|1|11|0|75|-75|0"));
    QCOMPARE(Describe(*FindRow(model.Rows, "Essence Resist")), QStringLiteral("Essence Resist|2|19|0|41|-41|0"));
    QCOMPARE(Describe(*FindRow(model.Rows, "Witchcraft")), QStringLiteral("Witchcraft|3|88|0|11|-11|0"));
    QCOMPARE(Describe(model.Rows.back()), QStringLiteral("Myth Spirit Resist Cap|2|18|0|15|-15|0"));
}

void TestStatRows::rows_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<int>("statView");
    QTest::addColumn<QString>("bonuses");
    QTest::addColumn<QStringList>("expected"); // rows that must be listed, as Describe() writes them
    QTest::addColumn<QStringList>("absent");   // captions that must not be listed

    // Strength's level-50 cap is 75 plus the ToA and myth cap bonuses, each held to its own cap:
    // 75 + min(30, 26) + min(40, 26) = 127, so a total of 100 is 27 under. The myth cap shows 26
    // instead of 52 because the ToA cap bonus already used 26 of it. The ToA cap row is 4 over its
    // 26 and marked 2.
    QTest::newRow("myth strength cap lowered by the toa cap")
        << 50 << 0 << 0 << "1/1/100 1/12/30 1/27/40"
        << QStringList{"Strength|1|1|100|127|-27|0", "ToA Strength Cap|1|12|30|26|4|2",
                       "Myth Strength Cap|1|27|40|26|14|2"}
        << QStringList{"Constitution"};
    // Without a Strength bonus, Strength is not listed and the myth cap stays at 52, leaving its
    // bonus of 40 under cap.
    QTest::newRow("unlisted strength keeps its myth cap")
        << 50 << 0 << 0 << "1/12/30 1/27/40"
        << QStringList{"ToA Strength Cap|1|12|30|26|4|2", "Myth Strength Cap|1|27|40|52|-12|0"}
        << QStringList{"Strength"};
    // A total equal to its cap gives Diff 0 and status 1.
    QTest::newRow("at cap") << 50 << 0 << 0 << "1/1/75" << QStringList{"Strength|1|1|75|75|0|1"} << QStringList{};
    // Cabalist (8) adds Acuity to Intelligence.
    QTest::newRow("acuity to intelligence")
        << 50 << 8 << 0 << "1/6/20 1/11/30 1/17/5 1/20/10 1/31/20"
        << QStringList{"Intelligence|1|6|50|110|-60|0", "Acuity (Added to Int)|1|11|30|75|-45|0",
                       "ToA Intelligence Cap|1|17|5|26|-21|0", "ToA Acuity Cap|1|20|10|26|-16|0",
                       "Myth Acuity Cap|1|31|20|37|-17|0"}
        << QStringList{"Piety", "Empathy", "Charisma"};
    // A positive Acuity bonus alone is enough to list the class's attribute, while a negative one
    // lists only the Acuity row.
    QTest::newRow("acuity alone lists its attribute")
        << 50 << 8 << 0 << "1/11/5"
        << QStringList{"Intelligence|1|6|5|75|-70|0", "Acuity (Added to Int)|1|11|5|75|-70|0"} << QStringList{};
    QTest::newRow("negative acuity does not")
        << 50 << 8 << 0 << "1/11/-5" << QStringList{"Acuity (Added to Int)|1|11|-5|75|-80|0"}
        << QStringList{"Intelligence"};
    // Bard (4): Charisma; Cleric (10): Piety; Druid (11): Empathy.
    QTest::newRow("acuity to charisma") << 50 << 4 << 0 << "1/11/5"
                                        << QStringList{"Charisma|1|8|5|75|-70|0",
                                                       "Acuity (Added to Cha)|1|11|5|75|-70|0"}
                                        << QStringList{"Intelligence"};
    QTest::newRow("acuity to piety") << 50 << 10 << 0 << "1/11/5"
                                     << QStringList{"Acuity (Added to Pie)|1|11|5|75|-70|0"} << QStringList{};
    QTest::newRow("acuity to empathy") << 50 << 11 << 0 << "1/11/5"
                                       << QStringList{"Acuity (Added to Emp)|1|11|5|75|-70|0"} << QStringList{};
    QTest::newRow("class without acuity")
        << 50 << 0 << 0 << "1/11/10 1/20/5 1/31/40"
        << QStringList{"Acuity (Added to ?)|1|11|10|75|-65|0", "Myth Acuity Cap|1|31|40|37|3|2"}
        << QStringList{"Piety", "Intelligence", "Empathy", "Charisma"};
    // A class number past the table maps to no attribute, so the caption ends in "?".
    QTest::newRow("class above 47 counts as none")
        << 50 << 200 << 0 << "1/11/10" << QStringList{"Acuity (Added to ?)|1|11|10|75|-65|0"}
        << QStringList{"Intelligence"};
    // Hit point bonuses add up, 100 + 50 = 150, against 200 + 20 from the ToA hit points cap
    // bonus. Power points reach 26 + 5 = 31 through the Power Cap bonus.
    QTest::newRow("hit points and power")
        << 50 << 0 << 0 << "1/9/100 1/9/50 1/23/20 1/10/10 1/21/5 1/22/10"
        << QStringList{"Hit Points|1|9|150|220|-70|0", "Pow Points|1|10|10|31|-21|0", "Pow Pool %|1|22|10|30|-20|0",
                       "Power Cap|1|21|5|50|-45|0", "ToA Hit Points Cap|1|23|20|400|-380|0"}
        << QStringList{};
    QTest::newRow("fatigue") << 50 << 0 << 0 << "1/24/10 1/25/5 1/26/3"
                             << QStringList{"Fatigue|1|24|10|55|-45|0", "ToA Fatigue Cap|1|25|5|50|-45|0",
                                            "Armor Factor|1|26|3|50|-47|0"}
                             << QStringList{};
    // One reduction bonus raises total and cap of Crush, Slash and Thrust alike, 5 of 26 + 5 = 31,
    // and leaves Heat unlisted.
    QTest::newRow("physical damage reduction")
        << 50 << 0 << 0 << "7/12/5"
        << QStringList{"Crush Resist|2|1|5|31|-26|0", "Slash Resist|2|2|5|31|-26|0", "Thrust Resist|2|3|5|31|-26|0",
                       "Myth Physical Damage Reduction|7|12|5|127|-122|0"}
        << QStringList{"Heat Resist"};
    // A reduction of -1 takes 1 off each total and each cap: -1 of 25.
    QTest::newRow("physical damage reduction of -1 subtracts 1")
        << 50 << 0 << 0 << "7/12/-1"
        << QStringList{"Crush Resist|2|1|-1|25|-26|0", "Slash Resist|2|2|-1|25|-26|0", "Thrust Resist|2|3|-1|25|-26|0",
                       "Myth Physical Damage Reduction|7|12|-1|127|-128|0"}
        << QStringList{"Heat Resist"};
    // Crush 10 - 30 = -20 and Slash -30, both against a cap of 26 - 30 = -4.
    QTest::newRow("physical damage reduction takes resist caps below 0")
        << 50 << 0 << 0 << "2/1/10 7/12/-30"
        << QStringList{"Crush Resist|2|1|-20|-4|-16|0", "Slash Resist|2|2|-30|-4|-26|0"} << QStringList{};
    // Heat's cap is 26 + 10 = 36 from its myth cap bonus, Crush is 4 + 2 = 6 of 28, and Essence
    // keeps its own cap of 41.
    QTest::newRow("resists with myth caps")
        << 50 << 0 << 0 << "2/4/20 2/13/10 2/19/3 2/1/4 7/12/2"
        << QStringList{"Heat Resist|2|4|20|36|-16|0", "Myth Heat Resist Cap|2|13|10|15|-5|0",
                       "Essence Resist|2|19|3|41|-38|0", "Crush Resist|2|1|6|28|-22|0"}
        << QStringList{"Cold Resist"};
    // Axe shows 3 + 2 = 5 from All Melee, while the group row holds only its own 2.
    QTest::newRow("all melee raises axe")
        << 50 << 0 << 0 << "3/6/3 3/2/2" << QStringList{"Axe|3|6|5|11|-6|0", "All Melee|3|2|2|11|-9|0"}
        << QStringList{"Blades"};
    // In view 0 a group bonus alone does not list its members. View 1 lists Axe with 2 and
    // Arboreal Path with 0, since All Melee does not feed casting.
    QTest::newRow("group bonus alone lists nothing")
        << 50 << 0 << 0 << "3/2/2" << QStringList{"All Melee|3|2|2|11|-9|0"} << QStringList{"Axe"};
    QTest::newRow("group bonus alone, all rows")
        << 50 << 0 << 1 << "3/2/2" << QStringList{"Axe|3|6|2|11|-9|0", "Arboreal Path|3|3|0|11|-11|0"} << QStringList{};
    QTest::newRow("all casting of -1 subtracts 1")
        << 50 << 0 << 1 << "3/1/-1"
        << QStringList{"Arboreal Path|3|3|-1|11|-12|0", "All Casting|3|1|-1|11|-12|0", "Axe|3|6|0|11|-11|0"}
        << QStringList{};
    // Three bonuses of 100 sum to 300 with no 8-bit wrap: Axe is 301, 290 over its cap of 11.
    QTest::newRow("group bonus above 255 counts whole")
        << 50 << 0 << 0 << "3/2/100 3/2/100 3/2/100 3/6/1"
        << QStringList{"Axe|3|6|301|11|290|2", "All Melee|3|2|300|11|289|2"} << QStringList{};
    // Arboreal Path 4 - 1 = 3, Axe 1 - 2 = -1, Long Bow 2 - 3 = -1 and Left Axe 1 - 1 = 0.
    // Composite Bow and Dual Wield, with no bonus of their own, stay unlisted although a negative
    // group bonus reaches them.
    QTest::newRow("negative group bonuses") << 50 << 0 << 0 << "3/3/4 3/1/-1 3/6/1 3/2/-2 3/43/2 3/90/-3 3/41/1 3/89/-1"
                                            << QStringList{"Arboreal Path|3|3|3|11|-8|0", "Axe|3|6|-1|11|-12|0",
                                                           "Long Bow|3|43|-1|11|-12|0", "Left Axe|3|41|0|11|-11|0"}
                                            << QStringList{"Body", "Blades", "Composite Bow", "Dual Wield"};
    // Composite Bow 1 + 2 = 3 and Dual Wield 1 + 3 = 4. Critical Strike, in no group, keeps its 1.
    // Long Bow, reached only by All Archery, stays unlisted.
    QTest::newRow("archery and dual wielding groups")
        << 50 << 0 << 0 << "3/16/1 3/90/2 3/26/1 3/89/3 3/18/1"
        << QStringList{"Composite Bow|3|16|3|11|-8|0", "Dual Wield|3|26|4|11|-7|0", "Critical Strike|3|18|1|11|-10|0",
                       "All Dual Wielding|3|89|3|11|-8|0", "All Archery|3|90|2|11|-9|0"}
        << QStringList{"Long Bow"};
    QTest::newRow("negative skill") << 50 << 0 << 0 << "3/6/-3" << QStringList{"Axe|3|6|-3|11|-14|0"} << QStringList{};
    // A ToA cap bonus of -100 takes Strength's cap to 75 - 100 = -25, so 10 is 35 over. The myth
    // cap rises to 52 + 100 = 152, since the negative ToA cap is taken off it.
    QTest::newRow("cap sum below 0 stays signed")
        << 50 << 0 << 1 << "1/1/10 1/12/-100"
        << QStringList{"Strength|1|1|10|-25|35|2", "ToA Strength Cap|1|12|-100|26|-126|0",
                       "Myth Strength Cap|1|27|0|152|-152|0"}
        << QStringList{};
    // Strength -25 against -25 is at cap; Constitution -30 is 5 under its -25.
    QTest::newRow("negative totals against negative caps")
        << 50 << 0 << 0 << "1/1/-25 1/12/-100 1/2/-30 1/13/-100"
        << QStringList{"Strength|1|1|-25|-25|0|1", "Constitution|1|2|-30|-25|-5|0"} << QStringList{"Myth Strength Cap"};
    // Two -128 bonuses add to -256, making the hit points cap 200 - 256 = -56. Power Cap -40 gives
    // 26 - 40 = -14.
    QTest::newRow("hit point and power caps below 0")
        << 50 << 0 << 0 << "1/9/10 1/23/-128 1/23/-128 1/10/5 1/21/-40"
        << QStringList{"Hit Points|1|9|10|-56|66|2", "ToA Hit Points Cap|1|23|-256|400|-656|0",
                       "Pow Points|1|10|5|-14|19|2", "Power Cap|1|21|-40|50|-90|0"}
        << QStringList{"Pow Pool %"};
    // A ToA Acuity Cap of -100 lowers Intelligence's cap to -25 as well.
    QTest::newRow("acuity cap below 0") << 50 << 8 << 0 << "1/6/10 1/20/-100"
                                        << QStringList{"Intelligence|1|6|10|-25|35|2",
                                                       "ToA Acuity Cap|1|20|-100|26|-126|0"}
                                        << QStringList{"Myth Acuity Cap"};
    // These caps depend on the level; Radiant Aura sits at its cap of 1 and Myth Water Breathing
    // is 1 over.
    QTest::newRow("other sections at level 33")
        << 33 << 0 << 0 << "4/1/10 5/1/3 5/15/1 6/13/2 7/6/9 7/20/2"
        << QStringList{"Focus: All Lines|4|1|10|50|-40|0", "Arcane Siphoning|5|1|3|16|-13|0",
                       "Radiant Aura|5|15|1|1|0|1",        "Reduced XP Loss|6|13|2|33|-31|0",
                       "Myth Damage Increase|7|6|9|6|3|2", "Myth Water Breathing|7|20|2|1|1|2"}
        << QStringList{};
}

void TestStatRows::rows()
{
    QFETCH(int, level);
    QFETCH(int, classIndex);
    QFETCH(int, statView);
    QFETCH(QString, bonuses);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    auto t = TemplateWith(level, classIndex, bonuses);
    StatModel model;
    // AcuityStatOf puts the Acuity bonus on the class's attribute, as the application does.
    StatRefresh(*t, AcuityStatOf(t->Class), statView, model);
    QStringList listed;
    for (const StatRow& row : model.Rows)
        listed << Describe(row);
    for (const QString& row : expected)
        QVERIFY2(listed.contains(row), qPrintable(row + QStringLiteral("\n  listed:\n") + listed.join('\n')));
    for (const QString& caption : absent)
        QVERIFY2(!FindRow(model.Rows, caption), qPrintable(caption));
}

// Readers take the numbers from the texts; both must tell the same, the 64-bit Diff included.
void TestStatRows::rowTextsAgreeWithNumbers()
{
    // Negative caps, two -128 Acuity bonuses summing to -256, and 127 on Axe push each number
    // column to an extreme.
    auto t = TemplateWith(50, 8, "1/1/10 1/12/-100 7/12/-1 3/1/-1 1/11/-128 1/11/-128 3/6/127");
    StatModel model;
    StatRefresh(*t, AcuityStatOf(t->Class), 1, model);
    int negativeCaps = 0;
    for (const StatRow& row : model.Rows) {
        if (row.IsHeader())
            continue;
        QCOMPARE(row.Total.toInt(), row.TotalValue);
        QCOMPARE(row.Cap.toInt(), row.CapValue);
        QCOMPARE(row.Diff.toLongLong(), row.DiffValue);
        // Diff is Total minus Cap worked in 64 bits, so no sum of these fields can overflow it.
        QCOMPARE(row.DiffValue, std::int64_t(row.TotalValue) - row.CapValue);
        negativeCaps += row.CapValue < 0;
        QCOMPARE(row.A.toInt(), row.Archtype);
        QCOMPARE(row.B.toInt(), row.Stat);
        // Status must be what CompareToCap gives for the row's own numbers.
        QCOMPARE(row.ImageIndex, int(CompareToCap(row.TotalValue, row.CapValue)));
    }
    QVERIFY(negativeCaps >= 1); // Strength's, read back from "-25"
}

// The report compares with the caps as the refresh left them; a second refresh starts afresh.
void TestStatRows::mythCapsLoweredInPlace()
{
    // After one refresh, the myth Strength cap is lowered to 26, and the reduction has raised
    // Crush to a cap of 31 and a total of 5.
    auto t = TemplateWith(50, 0, "1/1/100 1/12/30 1/27/40 7/12/5");
    StatModel model;
    StatRefresh(*t, 0, 0, model);
    QCOMPARE(model.Caps[1][27], 26);
    QCOMPARE(model.Caps[1][28], 52); // Constitution was not listed
    QCOMPARE(model.Caps[2][1], 31);
    QCOMPARE(model.Totals[2][1], 5);
    // A second refresh gives the same numbers, so caps and totals are rebuilt each time instead of
    // being lowered or added to again.
    StatRefresh(*t, 0, 0, model);
    QCOMPARE(model.Caps[1][27], 26);
    QCOMPARE(model.Caps[2][1], 31);
    QCOMPARE(model.Totals[2][1], 5);
}

void TestStatRows::acuityStatOf()
{
    // Classes without an acuity attribute return 0, including 48 and 255, which are past the
    // table; others return the attribute's stat number.
    QCOMPARE(AcuityStatOf(0), std::uint8_t(0));
    QCOMPARE(AcuityStatOf(4), std::uint8_t(8));  // Bard
    QCOMPARE(AcuityStatOf(11), std::uint8_t(7)); // Druid
    QCOMPARE(AcuityStatOf(22), std::uint8_t(0)); // Mauler (Midgard)
    QCOMPARE(AcuityStatOf(48), std::uint8_t(0));
    QCOMPARE(AcuityStatOf(255), std::uint8_t(0));
}

void TestStatRows::rowColors()
{
    // Statuses 0 to 2 set only a text colour and header status 3 sets text and background; any
    // other status, such as 4 or -1, sets neither.
    const StatRowColors below = StatRowColorsFor(0);
    QVERIFY(below.HasText && !below.HasBackground);
    QCOMPARE(below.Text, 0x0000FFu);
    QCOMPARE(StatRowColorsFor(1).Text, 0x009900u);
    QCOMPARE(StatRowColorsFor(2).Text, 0xFF0000u);
    const StatRowColors header = StatRowColorsFor(3);
    QVERIFY(header.HasText && header.HasBackground);
    QCOMPARE(header.Text, 0x000000u);
    QCOMPARE(header.Background, 0x00FFFFu);
    QVERIFY(!StatRowColorsFor(4).HasText && !StatRowColorsFor(-1).HasBackground);
}

void TestStatRows::influenceEmpty()
{
    auto t = EmptyTemplate(50);
    // Lines run: key caption, blank, items heading, blank, item lines, blank, omnicraft heading,
    // blank, gem lines. With nothing to list, that leaves seven lines.
    QCOMPARE(InfluenceLines(*t, Bonus(1, 1, 0), OverviewRowTexts(*t)),
             (QStringList{"Stats effecting: Strength", "", "*** From Items (if any) *** ", "", "",
                          "*** Omnicrafted (if any) *** ", ""}));
}

void TestStatRows::influenceAcuityAndSources()
{
    // Filters[i].Slot picks the label shown for the slot (1 Jewel, 2 Neck, 5 Ring). The item's
    // source is shown as "( Vault )", "[ Spellcraft ]" for crafted or "{ Manual }".
    auto t = EmptyTemplate(20, 8); // the class adds Acuity to Intelligence; Piety still lists it
    t->Filters[0].Slot = 1;
    t->SlotSource[0] = SourceVault;
    SetName(t->VaultItems[0].Name, "Jewel of Piety");
    t->VaultItems[0].Bonuses[0] = Bonus(1, 1, 7);
    t->VaultItems[0].Bonuses[1] = Bonus(1, 11, 4);
    t->VaultItems[0].Bonuses[11] = Bonus(1, 5, 3);
    t->VaultItems[0].Bonuses[5] = Bonus(1, 5, 0);  // no value, no line
    t->ManualItems[0].Bonuses[0] = Bonus(1, 5, 9); // kept, but not the current source

    t->Filters[1].Slot = 2;
    t->SlotSource[1] = SourceCrafted;
    SetName(t->CraftItems[1].Name, "Crafted Neck");
    // A crafted item's Fifth and Gems bonuses both count.
    t->CraftItems[1].Fifth[0] = Bonus(1, 5, 1);
    t->CraftItems[1].Gems[3] = Bonus(1, 11, 2);

    t->Filters[2].Slot = 5;
    t->SlotSource[2] = SourceManual;
    SetName(t->ManualItems[2].Name, "Too High");
    t->ManualItems[2].BonusLevel = 40; // above the level: counts nothing, still listed
    t->ManualItems[2].Bonuses[3] = Bonus(1, 5, -2);

    // Omni gems are numbered from 1, so index 4 is Gem 5 and index 47 is Gem 48; the zero-value
    // gem at index 6 gives no line.
    t->OmniGems[4] = Bonus(1, 11, 2);
    t->OmniGems[6] = Bonus(1, 5, 0);
    t->OmniGems[47] = Bonus(1, 5, 5);

    // Acuity lines show for Piety even though class 8 puts Acuity on Intelligence, because
    // BonusMatches links Acuity to Piety whatever the class.
    QCOMPARE(
        InfluenceLines(*t, Bonus(1, 5, 0), OverviewRowTexts(*t)),
        (QStringList{"Stats effecting: Piety", "", "*** From Items (if any) *** ", "",
                     "Jewel : Jewel of Piety ( Vault ) : Acuity : 4", "Jewel : Jewel of Piety ( Vault ) : Piety : 3",
                     "Neck : Crafted Neck [ Spellcraft ] : Acuity : 2",
                     "Neck : Crafted Neck [ Spellcraft ] : Piety : 1", "Ring : Too High { Manual } : Piety : -2", "",
                     "*** Omnicrafted (if any) *** ", "", "Gem 5 : Acuity : 2", "Gem 48 : Piety : 5"}));
    // Strength sees only its own bonus.
    const QStringList strength = InfluenceLines(*t, Bonus(1, 1, 0), OverviewRowTexts(*t));
    // Eight lines: the seven frame lines plus the single Strength item line.
    QCOMPARE(strength.size(), 8);
    QCOMPARE(strength[4], QStringLiteral("Jewel : Jewel of Piety ( Vault ) : Strength : 7"));
}

void TestStatRows::influenceGroupsAndOmnicraft()
{
    auto t = EmptyTemplate(50);
    // AddManualBonuses fills manual slot 0, whose empty name shows as "Extra :  { Manual }".
    AddManualBonuses(*t, 0, Bonus(2, 1, 3), Bonus(7, 12, 4), Bonus(2, 4, 5), Bonus(3, 26, 2), Bonus(3, 89, 1));
    t->OmniGems[0] = Bonus(7, 12, 1);
    t->OmniGems[1] = Bonus(3, 89, 2);
    const QStringList rows = OverviewRowTexts(*t);
    const QString item = QStringLiteral("Extra :  { Manual } : ");

    const QStringList crush = InfluenceLines(*t, Bonus(2, 1, 0), rows);
    QCOMPARE(crush.mid(4, 2), (QStringList{item + "Crush Resist : 3", item + "Myth Physical Damage Reduction : 4"}));
    QCOMPARE(crush.mid(9), (QStringList{"Gem 1 : Myth Physical Damage Reduction : 1"}));

    // Heat is not fed by the physical damage reduction, so only its own bonus is listed.
    const QStringList heat = InfluenceLines(*t, Bonus(2, 4, 0), rows);
    QCOMPARE(heat.size(), 8);
    QCOMPARE(heat[4], item + "Heat Resist : 5");

    // Dual Wield lists All Dual Wielding bonuses from both the item and a gem, while All Dual
    // Wielding does not list Dual Wield.
    const QStringList dual = InfluenceLines(*t, Bonus(3, 26, 0), rows);
    QCOMPARE(dual.mid(4), (QStringList{item + "Dual Wield : 2", item + "All Dual Wielding : 1", "",
                                       "*** Omnicrafted (if any) *** ", "", "Gem 2 : All Dual Wielding : 2"}));
    const QStringList allDual = InfluenceLines(*t, Bonus(3, 89, 0), rows);
    QCOMPARE(allDual[0], QStringLiteral("Stats effecting: All Dual Wielding"));
    QCOMPARE(allDual.mid(4, 2), (QStringList{item + "All Dual Wielding : 1", ""}));
}

// A negative reduction or "All" skill is listed with its sign, and the lines add up to the row's total.
void TestStatRows::influenceNegativeAddsUp()
{
    auto t = EmptyTemplate(50);
    AddManualBonuses(*t, 0, Bonus(2, 1, 3), Bonus(7, 12, -1), Bonus(3, 3, 4));
    t->OmniGems[0] = Bonus(3, 1, -1);
    t->OmniGems[1] = Bonus(1, 1, 2); // a gem with a value: the whole list counts
    const QStringList rows = OverviewRowTexts(*t);
    const QString item = QStringLiteral("Extra :  { Manual } : ");
    StatModel model;
    StatRefresh(*t, 0, 0, model);

    // Crush adds up to 3 - 1 = 2, matching the row's total.
    QCOMPARE(InfluenceLines(*t, Bonus(2, 1, 0), rows).mid(4, 2),
             (QStringList{item + "Crush Resist : 3", item + "Myth Physical Damage Reduction : -1"}));
    QCOMPARE(Describe(*FindRow(model.Rows, "Crush Resist")), QStringLiteral("Crush Resist|2|1|2|25|-23|0"));
    // Arboreal Path adds up to 4 - 1 = 3, with the -1 coming from an omni gem, so gems count in
    // the refresh totals too.
    QCOMPARE(
        InfluenceLines(*t, Bonus(3, 3, 0), rows).mid(4),
        (QStringList{item + "Arboreal Path : 4", "", "*** Omnicrafted (if any) *** ", "", "Gem 1 : All Casting : -1"}));
    QCOMPARE(Describe(*FindRow(model.Rows, "Arboreal Path")), QStringLiteral("Arboreal Path|3|3|3|11|-8|0"));
}

void TestStatRows::influenceDamagedBonusThrows()
{
    auto t = EmptyTemplate(50);
    // An item bonus with attribute 40, past the name list, matches no Strength row and so is never
    // named; the Strength lines still build.
    AddManualBonuses(*t, 0, Bonus(1, 40, 3), Bonus(1, 1, 2));
    const QStringList rows = OverviewRowTexts(*t);
    QCOMPARE(InfluenceLines(*t, Bonus(1, 1, 0), rows).size(), 8); // the damaged bonus matches no row
    // Asking about skill 95, past the skill names, ends in IndexError instead of a stray read.
    t->OmniGems[3] = Bonus(3, 95, 1);
    QVERIFY_THROWS_EXCEPTION(IndexError, InfluenceLines(*t, Bonus(3, 95, 0), rows));
}

QTEST_GUILESS_MAIN(TestStatRows)
#include "tst_statrows.moc"
