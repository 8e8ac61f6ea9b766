/*
 * Tests the template reports: overview rows, gem names, each report kind against its golden file,
 * stat lines with negative sums, the built-in template, damaged templates, and saving report text.
 * RichTemplate builds one template that reaches many branches. Report always refreshes the stats
 * into a new StatModel before building, so the report reads rows and caps that match the template.
 * Lookups past a list are expected to throw IndexError, and failed saves to throw FileError.
 */
#include "editor/indexerror.h"
#include "editor/overview.h"
#include "editor/report.h"
#include "editor/statrows.h"
#include "editor/templatefile.h"
#include "maketemplate.h"
#include "testpaths.h"
#include "vault/fileerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Only the first two ability entries are set; any later entries keep what the item already held.
void SetAbilities(ItemBlock& item, AbilityEntry first, AbilityEntry second)
{
    item.Abilities[0] = first;
    item.Abilities[1] = second;
}

// One template that reaches every branch of the reports: all four sources, items left in other sources,
// bonuses and abilities that are left out, gems of every name kind, procs, cap bonuses without a stat.
std::unique_ptr<TemplateBlock> RichTemplate()
{
    auto t = EmptyTemplate(50, 8, 1); // Cabalist (Albion): Acuity goes to Intelligence
    SetName(t->Name, "Rich Template");

    // Filters[s].Slot picks the label the overview gives slot s. SlotSource picks which of the
    // slot's vault, manual or crafted item the reports read; the other two stay in the record.
    t->Filters[0].Slot = 1;
    t->SlotSource[0] = SourceVault;
    ItemBlock& jewel = t->VaultItems[0];
    SetName(jewel.Name, "Jewel of Tests");
    jewel.Bonuses[0] = Bonus(1, 1, 10);
    jewel.Bonuses[1] = Bonus(1, 11, 5);
    jewel.Bonuses[2] = Bonus(0, 5, 3); // no category: left out
    jewel.Bonuses[3] = Bonus(1, 0, 4); // no stat: left out
    jewel.Bonuses[4] = Bonus(1, 2, 0); // no value: left out
    jewel.Bonuses[11] = Bonus(2, 4, 8);
    SetAbilities(jewel, {1, 1}, {0, 7});

    t->Filters[1].Slot = 2;
    t->SlotSource[1] = SourceManual;
    ItemBlock& neck = t->ManualItems[1];
    SetName(neck.Name, "Neck of Edits");
    neck.Bonuses[0] = Bonus(3, 2, 3);
    neck.Bonuses[1] = Bonus(3, 6, 2);
    neck.Bonuses[2] = Bonus(1, 9, 40);
    neck.Bonuses[3] = Bonus(1, 23, 20);
    neck.Bonuses[4] = Bonus(1, 16, 4); // a cap bonus whose stat has no total
    SetAbilities(neck, {3, 0}, {4, 5});

    t->Filters[2].Slot = 3;
    t->SlotSource[2] = SourceCrafted;
    CraftBlock& cloak = t->CraftItems[2];
    SetName(cloak.Name, "Crafted Cloak");
    cloak.Gems[0] = Bonus(1, 1, 14);
    cloak.Gems[1] = Bonus(3, 1, 1);
    cloak.Gems[2] = Bonus(2, 4, 7);
    cloak.Gems[3] = Bonus(4, 1, 50);
    cloak.Fifth[0] = Bonus(7, 12, 5);
    cloak.Fifth[2] = Bonus(1, 6, 3);
    cloak.Proc = 1;

    t->Filters[3].Slot = 4;
    t->SlotSource[3] = SourceUnequipped;
    SetName(t->VaultItems[3].Name, "Hidden Belt");
    t->VaultItems[3].Bonuses[0] = Bonus(1, 1, 20);
    SetAbilities(t->VaultItems[3], {1, 2}, {0, 0});

    t->Filters[4].Slot = 5;
    t->SlotSource[4] = SourceVault;
    ItemBlock& ring = t->VaultItems[4];
    SetName(ring.Name, "Ring of Procs");
    ring.BonusLevel = 60; // above the level: counts nothing, still written
    ring.Bonuses[0] = Bonus(1, 3, 6);
    SetAbilities(ring, {2, 3}, {4, 10});

    // A second slot with the Ring label, holding a manual item that has no name.
    t->Filters[5].Slot = 5;
    t->SlotSource[5] = SourceManual;
    t->ManualItems[5].Bonuses[0] = Bonus(1, 4, 5);

    // The named vault item with an ability is an item left in another source, because this slot
    // reads its manual item.
    t->Filters[6].Slot = 6;
    t->SlotSource[6] = SourceManual;
    SetName(t->VaultItems[6].Name, "Kept Vault Wrist");
    SetAbilities(t->VaultItems[6], {1, 4}, {0, 0});
    SetName(t->ManualItems[6].Name, "Wrist Edit");

    t->Filters[7].Slot = 8;
    t->SlotSource[7] = SourceCrafted;
    CraftBlock& chest = t->CraftItems[7];
    SetName(chest.Name, "Crafted Chest");
    chest.Gems[0] = Bonus(1, 3, 15); // not a grade of its kind
    chest.Gems[1] = Bonus(1, 11, 5); // no gem kind
    chest.Gems[2] = Bonus(3, 13, 8);

    t->Filters[8].Slot = 14;
    t->SlotSource[8] = SourceVault;
    SetName(t->VaultItems[8].Name, "Sword of Names");
    t->VaultItems[8].Bonuses[0] = Bonus(3, 68, 4);
    t->VaultItems[8].Bonuses[1] = Bonus(1, 12, 5);

    // Filter slot 0 gives the label Extra, as the overviewRow rows show.
    t->Filters[9].Slot = 0;
    t->SlotSource[9] = SourceVault;
    SetName(t->VaultItems[9].Name, "Extra Vault");

    t->Filters[10].Slot = 18;
    t->SlotSource[10] = SourceCrafted;
    SetName(t->CraftItems[10].Name, "Bow");
    // Setting 128 or -1 on this same field is the damaged case in damagedTemplate.
    t->CraftItems[10].Proc = 127;

    t->OmniGems[0] = Bonus(1, 1, 5);
    t->OmniGems[1] = Bonus(2, 5, -3); // negative total, plain cap: not written
    t->OmniGems[2] = Bonus(2, 6, -2); // negative total, raised cap: written
    t->OmniGems[3] = Bonus(2, 15, 3);
    t->OmniGems[5] = Bonus(1, 21, 5);
    return t;
}

// The acuity stat comes from the template's class. statView is passed on to StatRefresh and
// defaults to 1; statLines and defaultTemplate pass 0.
QStringList Report(const TemplateBlock& t, int kind, int statView = 1)
{
    StatModel model;
    StatRefresh(t, AcuityStatOf(t.Class), statView, model);
    return BuildTemplateReport(t, kind, model.Rows, model.Caps, OverviewRowTexts(t));
}

// QMV_TEST_DATA_DIR is joined by literal concatenation, so the build must define it as a string
// literal.
QString GoldenPath(const QString& name)
{
    return QStringLiteral(QMV_TEST_DATA_DIR "/report/") + name;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void overviewRow_data();
    void overviewRow();
    void gemName_data();
    void gemName();
    void gemNameBeyondListThrows();
    void reportKinds_data();
    void reportKinds();
    void statLines();
    void negativeStatLines_data();
    void negativeStatLines();
    void defaultTemplate();
    void damagedTemplate_data();
    void damagedTemplate();
    void damagedTemplateStillReports();
    void saveWritesCrLf();
    void saveFailureKeepsFile();
};

void TestReport::overviewRow_data()
{
    QTest::addColumn<int>("filterSlot");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("text");
    // The rows show how each source frames the item name: parentheses for vault, braces for
    // manual, brackets with Spellcraft for crafted, and arrows for unequipped. A source above 3
    // leaves the label alone. Filter slots 0, 19 and 250 all read Extra.
    QTest::newRow("vault") << 1 << 1 << "Jewel : <Empty Slot> ( Vault )";
    QTest::newRow("manual") << 14 << 2 << "Main Hand Weapon : Manual Sword { Manual }";
    QTest::newRow("crafted") << 18 << 3 << "Ranged / Instrument : Crafted Bow [ Spellcraft ]";
    QTest::newRow("unequipped") << 5 << 0 << "Ring :  <- Unequipped ->";
    QTest::newRow("source above 3") << 7 << 4 << "Mythirian : ";
    QTest::newRow("filter slot 0") << 0 << 1 << "Extra : <Empty Slot> ( Vault )";
    QTest::newRow("filter slot 19") << 19 << 3 << "Extra : Crafted Bow [ Spellcraft ]";
    QTest::newRow("filter slot 250") << 250 << 0 << "Extra :  <- Unequipped ->";
    QTest::newRow("last label") << 17 << 2 << "Two Hand Weapon : Manual Sword { Manual }";
}

void TestReport::overviewRow()
{
    QFETCH(int, filterSlot);
    QFETCH(int, source);
    QFETCH(QString, text);
    auto t = EmptyTemplate();
    // Slots 0 and 24 are the first and last of the 25 rows that OverviewRowTexts returns, so the
    // same text is expected at both ends.
    for (int s : {0, 24}) {
        t->Filters[s].Slot = static_cast<std::uint8_t>(filterSlot);
        t->SlotSource[s] = static_cast<std::uint8_t>(source);
        SetName(t->VaultItems[s].Name, "<Empty Slot>");
        SetName(t->ManualItems[s].Name, "Manual Sword");
        SetName(t->CraftItems[s].Name, "Crafted Bow");
        QCOMPARE(OverviewRowText(*t, s), text);
    }
    QCOMPARE(OverviewRowTexts(*t).size(), 25);
}

void TestReport::gemName_data()
{
    QTest::addColumn<QString>("gem");
    QTest::addColumn<int>("realm");
    QTest::addColumn<QString>("name");
    // Each gem is written as archtype/stat/value. Where a row gives no realm that has a name (0 or
    // 7), the name keeps only the grade word and a trailing blank. A value that is not a grade
    // gives "(No gem name?)".
    QTest::newRow("strength 14") << "1/1/14" << 1 << "Imperfect fiery essence jewel";
    QTest::newRow("strength 2") << "1/1/2" << 0 << "Raw fiery essence jewel";
    QTest::newRow("hit points 76") << "1/9/76" << 2 << "Perfect blood essence jewel";
    QTest::newRow("power 17") << "1/10/17" << 3 << "Perfect mystical essence jewel";
    QTest::newRow("spirit resist 1") << "2/9/1" << 1 << "Raw vapor shielding jewel";
    QTest::newRow("trailing blank kept") << "3/13/8" << 3 << "Precious fiery chaos rune ";
    QTest::newRow("witchcraft focus") << "4/31/25" << 1 << "Imperfect (No Skill Gem)";
    QTest::newRow("all casting albion") << "3/1/1" << 1 << "Raw finesse fervor sigil";
    QTest::newRow("all casting hibernia") << "3/1/1" << 2 << "Raw finesse nature spell stone";
    QTest::newRow("all casting midgard") << "3/1/1" << 3 << "Raw finesse primal rune";
    QTest::newRow("all casting no realm") << "3/1/1" << 0 << "Raw ";
    QTest::newRow("all melee albion") << "3/2/1" << 1 << "Raw finesse war sigil";
    QTest::newRow("all melee hibernia") << "3/2/1" << 2 << "Raw finesse spell stone";
    QTest::newRow("all melee midgard") << "3/2/1" << 3 << "Raw finesse war rune";
    QTest::newRow("all lines albion") << "4/1/50" << 1 << "Perfect brilliant focus sigil";
    QTest::newRow("all lines hibernia") << "4/1/5" << 2 << "Raw brilliant focus stone";
    QTest::newRow("all lines midgard") << "4/1/10" << 3 << "Uncut brilliant focus rune";
    QTest::newRow("all lines realm 7") << "4/1/10" << 7 << "Uncut ";
    QTest::newRow("value not a grade") << "1/1/15" << 1 << "(No gem name?)";
    QTest::newRow("value 0") << "1/1/0" << 1 << "(No gem name?)";
    QTest::newRow("negative value") << "2/1/-1" << 1 << "(No gem name?)";
    QTest::newRow("skill value 9") << "3/5/9" << 1 << "(No gem name?)";
    QTest::newRow("acuity gem") << "1/11/5" << 1 << "(No gem name?)";
    QTest::newRow("toa archtype") << "5/1/5" << 1 << "(No gem name?)";
    QTest::newRow("stat 0") << "2/0/1" << 1 << "(No gem name?)";
    QTest::newRow("no grade, stat beyond names") << "2/40/4" << 1 << "(No gem name?)";
}

void TestReport::gemName()
{
    QFETCH(QString, gem);
    QFETCH(int, realm);
    QFETCH(QString, name);
    // The text is split into archtype, stat and value, as ParseBonuses does. The realm is narrowed
    // to uint8_t, as the record stores it.
    const QStringList p = gem.split('/');
    QCOMPARE(GetGemName(Bonus(p[0].toInt(), p[1].toInt(), p[2].toInt()), static_cast<std::uint8_t>(realm)), name);
}

// A graded gem whose stat has no gem name (only a damaged file holds one) stops the report with a message.
void TestReport::gemNameBeyondListThrows()
{
    // Each of these gems has a value that is a grade, with a stat past its archtype's names.
    // Compare the row "no grade, stat beyond names" (2/40/4): its value is not a grade, so it gets
    // the fallback text instead of throwing.
    QVERIFY_THROWS_EXCEPTION(IndexError, GetGemName(Bonus(3, 89, 1), 1));
    QVERIFY_THROWS_EXCEPTION(IndexError, GetGemName(Bonus(2, 10, 1), 1));
    QVERIFY_THROWS_EXCEPTION(IndexError, GetGemName(Bonus(4, 32, 5), 1));
}

void TestReport::reportKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("golden");
    // Every valid kind is paired with its own kindN.txt. The rows -1 and 9 are out of range and
    // are expected to give kind 0's text.
    for (int kind = 0; kind < ReportKindCount; ++kind)
        QTest::newRow(ReportKindNames[kind]) << kind << QStringLiteral("kind%1.txt").arg(kind);
    QTest::newRow("none chosen") << -1 << "kind0.txt";
    QTest::newRow("unknown kind") << 9 << "kind0.txt";
}

// Golden files: set QMV_UPDATE_GOLDEN=1 to rewrite them after a deliberate change, then read the diff.
void TestReport::reportKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, golden);
    auto t = RichTemplate();
    // The trailing '\n' makes the text end with a line break, as the golden files do. Splitting
    // then gives an empty last element on both sides.
    const QString text = Report(*t, kind).join('\n') + '\n';
    QFile file(GoldenPath(golden));
    // Only valid kinds are rewritten, so the -1 and 9 rows never overwrite kind0.txt; they only
    // compare against it.
    if (qEnvironmentVariableIsSet("QMV_UPDATE_GOLDEN") && kind >= 0 && kind < ReportKindCount) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // The golden files carry the default download address; a build may set another.
    const QStringList expected = QString::fromUtf8(file.readAll())
                                     .replace(QStringLiteral("https://quillmoth-vorlen.example/download"),
                                              QString::fromLatin1(ReportDownloadAddress))
                                     .split('\n');
    const QStringList actual = text.split('\n');
    // Lines are compared over the shorter length first, so a failure names the first differing
    // line. The line counts are compared after that.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        QCOMPARE(actual[i], expected[i]);
    QCOMPARE(actual.size(), expected.size());
}

void TestReport::statLines()
{
    auto t = EmptyTemplate(50);
    SetName(t->Name, "Default");
    // All five bonuses fit in slot 0, since a slot holds 12. The two Hit Points bonuses sum to
    // 200.
    AddManualBonuses(*t, 0, Bonus(1, 1, 80), Bonus(1, 3, 60), Bonus(1, 9, 100), Bonus(1, 9, 100), Bonus(1, 5, -4));
    // Kind 6 is built with statView 0.
    const QStringList lines = Report(*t, 6, 0);
    QCOMPARE(lines.mid(0, 6), (QStringList{"Quillmoth Vorlen v1.127.0.2 Template", "Template: Default (Lv50)", "",
                                           "======= Stats =======", "", "Regular Stats"}));
    // Each line reads total / cap (total minus cap). For example, 80 - 75 gives +5, and 60 - 75
    // gives -15 on the Dexterity line.
    QVERIFY(lines.contains(" - Strength : 80 / 75 (+5)"));
    QVERIFY(lines.contains(" - Dexterity : 60 / 75 (-15)"));
    QVERIFY(lines.contains(" - Hit Points : 200 / 200 (+0)"));
    QVERIFY(!lines.join('\n').contains("Piety")); // negative total, plain cap
    // The report ends with a blank line and then the download line, which uses the address the
    // build sets.
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"", "Quillmoth Vorlen can be downloaded from " +
                                                               QString::fromLatin1(ReportDownloadAddress)}));
}

void TestReport::negativeStatLines_data()
{
    QTest::addColumn<QString>("bonuses");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("absent"); // captions without a stat line

    // The cap bonus of -100 takes the cap of 75 down to -25, so the difference is 10 - (-25) =
    // +35. Each bonus value is narrowed to int8_t, so -128 is the lowest a single bonus can hold.
    QTest::newRow("cap sum below 0") << "1/1/10 1/12/-100" << QStringList{" - Strength : 10 / -25 (+35)"}
                                     << QStringList{"ToA Strength Cap", "Myth Strength Cap"};
    QTest::newRow("negative total at a negative cap")
        << "1/1/-25 1/12/-100" << QStringList{} << QStringList{"Strength", "ToA Strength Cap", "Myth Strength Cap"};
    // Two cap bonuses of -128 take 200 down to 200 - 256 = -56, so the difference is 10 - (-56) =
    // +66.
    QTest::newRow("hit points cap below 0")
        << "1/9/10 1/23/-128 1/23/-128" << QStringList{" - Hit Points : 10 / -56 (+66)"}
        << QStringList{"ToA Hit Points Cap"};
    QTest::newRow("physical damage reduction of -1")
        << "2/1/3 7/12/-1" << QStringList{" - Crush Resist : 2 / 25 (-23)"}
        << QStringList{"Slash Resist", "Thrust Resist", "Myth Physical Damage Reduction"};
    // An All Casting of -1 lowers Arboreal Path from 4 to 3.
    QTest::newRow("all casting of -1") << "3/3/4 3/1/-1" << QStringList{" - Arboreal Path : 3 / 11 (-8)"}
                                       << QStringList{"All Casting", "Body"};
}

// Negative totals and cap bonuses are summed as signed numbers; a row is written by the same test as ever.
void TestReport::negativeStatLines()
{
    QFETCH(QString, bonuses);
    QFETCH(QStringList, written);
    QFETCH(QStringList, absent);
    auto t = EmptyTemplate(50);
    int i = 0;
    for (const StatBonus& b : ParseBonuses(bonuses)) {
        // Each bonus goes to its own slot, in the first bonus place of that slot's manual item.
        // EmptyTemplate left the bonus level at 0, so every bonus counts.
        t->SlotSource[i] = SourceManual;
        t->ManualItems[i].Bonuses[0] = b;
        ++i;
    }
    const QStringList lines = Report(*t, ReportOverallStatsOnly);
    for (const QString& line : written)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\n  report:\n") + lines.join('\n')));
    for (const QString& caption : absent) {
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith(QStringLiteral(" - ") + caption + QStringLiteral(" : ")), qPrintable(line));
    }
}

// The built-in template is what every user starts from: each kind builds, and both ring slots say so.
void TestReport::defaultTemplate()
{
    const TemplateBlock t = DefaultTemplate();
    const QStringList overview = OverviewRowTexts(t);
    QVERIFY(overview[4].startsWith("Ring : "));
    QVERIFY(overview[6].startsWith("Ring : "));
    for (int kind = 0; kind < ReportKindCount; ++kind)
        QVERIFY(Report(t, kind, 0).size() >= 4);
    const QStringList equipment = Report(t, ReportEquipmentOverview);
    QCOMPARE(equipment.size(), 30);
    QCOMPARE(equipment.mid(3, 25), overview);
}

void TestReport::damagedTemplate_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("proc beyond the list") << "proc";
    QTest::newRow("negative proc") << "negative proc";
    QTest::newRow("effect beyond the list") << "effect";
    QTest::newRow("stat beyond its list") << "stat";
    QTest::newRow("gem stat beyond its names") << "gem";
}

// A template file may carry any byte; a lookup past a list ends the report with a message and reads nothing
// outside the list.
void TestReport::damagedTemplate()
{
    QFETCH(QString, damage);
    auto t = RichTemplate();
    // Each kind of damage puts one value past its list into a slot that RichTemplate reads from
    // that source. The "gem" case uses a graded value (5) with a stat past the gem names.
    if (damage == "proc")
        t->CraftItems[2].Proc = 128;
    else if (damage == "negative proc")
        t->CraftItems[10].Proc = -1;
    else if (damage == "effect")
        t->ManualItems[1].Abilities[1].Effect = 133;
    else if (damage == "stat")
        t->VaultItems[8].Bonuses[3] = Bonus(3, 95, 2);
    else
        t->CraftItems[7].Gems[3] = Bonus(2, 12, 5);
    // try/catch is used instead of QVERIFY_THROWS_EXCEPTION so that the message can also be
    // checked to be non-empty.
    try {
        Report(*t, 0);
        QFAIL("no IndexError");
    } catch (const IndexError& e) {
        QVERIFY(!e.message().isEmpty());
    }
}

void TestReport::damagedTemplateStillReports()
{
    auto t = RichTemplate();
    // Every field here is out of range, but none is used for a list lookup that throws, so each
    // kind must still build.
    t->Class = 200;
    t->Realm = 9;
    t->Level = 255;
    t->Name.Length = 255; // clamped to the 76 characters the record holds
    t->Filters[0].Slot = 250;
    t->SlotSource[5] = 77;
    t->VaultItems[0].Bonuses[5] = Bonus(200, 5, 3);    // no cell in the tables
    t->VaultItems[0].Bonuses[6] = Bonus(1, -40000, 3); // neither
    t->VaultItems[0].Bonuses[7] = Bonus(-1, 3, 0);     // no line: no value
    t->OmniGems[10] = Bonus(7, 100, 4);                // a cell no row shows
    t->CraftItems[2].Gems[1] = Bonus(3, 1, 1);         // realm 9: the grade word alone
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        const QStringList lines = Report(*t, kind);
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines[1].size(), QStringLiteral("Template:  (Lv255)").size() + 76);
    }
    const QStringList full = Report(*t, 0);
    // Filter slot 250 reads Extra, as in the overviewRow rows.
    QVERIFY(full.contains("Extra : Jewel of Tests ( Vault )"));
    // Realm 9 has no realm name, so the gem name keeps only the grade word and a blank.
    QVERIFY(full.contains(" - All Casting : 1 (Raw )"));
    QVERIFY(!full.contains("Ring : ")); // the slot of an unknown source writes nothing
}

void TestReport::saveWritesCrLf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Report.txt");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older, longer file that must be replaced whole\n");
    old.close();

    // The é is written as its two UTF-8 bytes, and each '\n' becomes CR LF. The shorter text
    // replacing the older file must leave none of its bytes behind.
    SaveReportText(path, QStringLiteral("Template: Caf\u00e9\n\n - Strength : 1 / 75 (-74)\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Template: Caf\xc3\xa9\r\n\r\n - Strength : 1 / 75 (-74)\r\n"));
    file.close();

    // A box edited by hand may hold CR LF or a last line without a break.
    SaveReportText(path, QStringLiteral("a\r\nb"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An existing CR LF is not doubled, and a line break is added after the last line.
    QCOMPARE(file.readAll(), QByteArray("a\r\nb\r\n"));
}

void TestReport::saveFailureKeepsFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The parent folder does not exist, so the save must throw a FileError whose message names the
    // path. No file may appear there.
    const QString missing = dir.filePath("no such folder/Report.txt");
    try {
        SaveReportText(missing, QStringLiteral("text"));
        QFAIL("no FileError");
    } catch (const FileError& e) {
        QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(missing));

    // A folder in the way of the file: nothing is replaced and the folder stays.
    const QString folder = dir.filePath("Report.txt");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY_THROWS_EXCEPTION(FileError, SaveReportText(folder, QStringLiteral("text")));
    QVERIFY(QFileInfo(folder).isDir());
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
