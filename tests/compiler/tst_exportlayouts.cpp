// Exports that are valid JSON, generated with fixed seeds in the expected layout and in nearby ones, read by the
// scanner and compared with a JSON reading: each is read exactly as the JSON says, field by field.
#include "compiler/jsonscan.h"
#include "tests/compiler/exportlayouts.h"

#include <QTest>

using namespace exportlayouts;

namespace
{
QString describe(const Item& i)
{
    // QString::arg fills the lowest-numbered marker left on each call, so the seventh call, the
    // name, lands in %7 beside the word name although that marker stands second in the text.
    QString s = QStringLiteral("id %1 name \"%7\" classes %2/%3/%4 blv %5 realm %6 bonuses")
                    .arg(i.id)
                    .arg(i.alb)
                    .arg(i.hib)
                    .arg(i.mid)
                    .arg(i.bonusLevel)
                    .arg(i.realm)
                    .arg(FromCp1252(i.name));
    // Each bonus is printed as its four numbers and each ability as its two, so a mismatch in any
    // one of them shows when the read and expected lines are set side by side.
    for (const auto& b : i.bonuses)
        s += QStringLiteral(" %1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
    s += QStringLiteral(" abilities");
    for (const auto& a : i.abilities)
        s += QStringLiteral(" %1.%2").arg(a[0]).arg(a[1]);
    return s;
}
} // namespace

class TestExportLayouts : public QObject
{
    Q_OBJECT
private slots:
    void readAsTheJsonSays_data();
    void readAsTheJsonSays();
};

// Each row is a bitmask of layout choices handed to Generate; the last two rows combine them all,
// and only the last adds Refusable, the one case where a refusal is let pass.
void TestExportLayouts::readAsTheJsonSays_data()
{
    QTest::addColumn<unsigned>("layouts");
    QTest::newRow("expected layout") << unsigned(Expected);
    QTest::newRow("lists closed on element lines") << unsigned(ClosedOnElementLines);
    QTest::newRow("one-line lists") << unsigned(OneLineLists);
    QTest::newRow("first element on the header line") << unsigned(FirstElementOnHeader);
    QTest::newRow("members on brace lines") << unsigned(MembersOnBraceLines);
    QTest::newRow("several elements a line") << unsigned(SeveralPerLine);
    QTest::newRow("further members") << unsigned(FurtherMembers);
    QTest::newRow("names with brackets") << unsigned(OddNames);
    QTest::newRow("other orders") << unsigned(OtherOrders);
    QTest::newRow("objects with a name that are no items") << unsigned(NamedObjects);
    QTest::newRow("all at once") << unsigned(AllLayouts);
    QTest::newRow("all at once, and some the scanner may refuse") << unsigned(AllLayouts | Refusable);
}

void TestExportLayouts::readAsTheJsonSays()
{
    QFETCH(unsigned, layouts);
    constexpr int Exports = 250;
    for (int n = 0; n < Exports; ++n) {
        // The seed mixes the row's mask with the export's index, so each row and index has its own
        // fixed seed, and a failing export comes out as the same bytes on a rerun.
        RandomChoices choices(layouts * 1000003u + static_cast<unsigned>(n));
        const QByteArray bytes = Generate(choices, layouts);
        const Reading json = ReadAsJson(bytes);
        QVERIFY2(json.valid, bytes.constData()); // the generator writes JSON

        std::vector<Item> kept;
        QStringList warnings;
        ScanHooks hooks;
        // The hooks collect each kept record as an Item, in scan order, and keep only each
        // warning's caption, which is what the JSON reading's flags are compared with at the end.
        hooks.kept = [&](const PrecompBlock& p) { kept.push_back(FromRecord(p)); };
        hooks.warning = [&](const QString& caption, const QString&) { warnings << caption; };
        QString refused;
        try {
            ScanJsonExport(JsonExport(bytes), QStringLiteral("export.json"), hooks);
        } catch (const FileError& e) {
            refused = e.message();
        }
        // Refusing is allowed by the rule, but the layouts besides the refusable ones are all read, so a refusal
        // of one is a fault too.
        if (!refused.isEmpty() && (layouts & Refusable))
            continue;
        // Outside the Refusable row any FileError fails, and the message prints the export's bytes
        // beneath the refusal so the layout that caused it can be seen.
        QVERIFY2(refused.isEmpty(), qPrintable(refused + QStringLiteral("\n") + QString::fromUtf8(bytes)));
        QVERIFY2(kept.size() == json.kept.size(), qPrintable(QString::fromUtf8(bytes)));
        for (std::size_t i = 0; i < kept.size(); ++i)
            QVERIFY2(kept[i] == json.kept[i],
                     qPrintable(QStringLiteral("read:   %1\nexpect: %2\n%3")
                                    .arg(describe(kept[i]), describe(json.kept[i]), QString::fromUtf8(bytes))));
        // Each warning caption must appear exactly when the JSON reading found more entries than
        // the record holds, so a warning raised for the wrong list, or not raised, fails.
        QCOMPARE(warnings.contains(QStringLiteral("12 Stat warning")), json.tooManyBonuses);
        QCOMPARE(warnings.contains(QStringLiteral("2 proc warning")), json.tooManyAbilities);
    }
}

QTEST_GUILESS_MAIN(TestExportLayouts)
#include "tst_exportlayouts.moc"
