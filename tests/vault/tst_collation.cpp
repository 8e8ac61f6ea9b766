/*
 * Checks SortLinesCollated and CollatedOrder from vault/text.h against an ordering built from
 * QCollator. referenceCollator fixes the locale and options, and referenceLess strips hyphens and
 * apostrophes and breaks collator ties by exact text. Fixed pairs must come out in one order
 * whichever way they are given. Shuffled inputs must sort to one result. Several thousand random
 * texts must sort exactly as std::sort does with the reference.
 */
#include "vault/text.h"

#include <QCollator>
#include <QLocale>
#include <QTest>

#include <algorithm>
#include <random>

namespace
{
// The order that the lists promise, straight from the platform's collator: en_US, case-insensitive,
// punctuation compared, hyphens and apostrophes removed first; equal texts by their exact code units.
bool referenceLess(const QCollator& collator, const QString& a, const QString& b)
{
    // Copies, because remove edits in place and the tie-break below needs the untouched texts.
    QString sa = a, sb = b;
    sa.remove(u'-').remove(u'\'');
    sb.remove(u'-').remove(u'\'');
    const int c = collator.compare(sa, sb);
    // Texts that are equal after stripping, such as Banana and banana, fall back to UTF-16
    // code-unit order, so distinct texts never tie and the sort has a single answer.
    return c != 0 ? c < 0 : a.compare(b) < 0;
}

QCollator referenceCollator()
{
    QCollator c{QLocale(QLocale::English, QLocale::UnitedStates)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Punctuation takes part, so blanks and symbols are ordered; only the two characters stripped
    // in referenceLess are ignored.
    c.setIgnorePunctuation(false);
    return c;
}

QStringList sorted(QStringList lines)
{
    // Takes the list by value, so each call sorts its own copy and the caller's order is
    // untouched.
    SortLinesCollated(lines);
    return lines;
}
} // namespace

class TestCollation : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void orderDoesNotDependOnInputOrder();
    void agreesWithTheCollator();
};

void TestCollation::rules_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("case-insensitive") << "apple"
                                      << "Banana";
    QTest::newRow("equal but for case: exact text decides") << "Banana"
                                                            << "banana";
    QTest::newRow("hyphen ignored") << "ab"
                                    << "a-c";
    QTest::newRow("apostrophe ignored") << "ob"
                                        << "o'z";
    QTest::newRow("blank before digit") << "a 1"
                                        << "a1";
    QTest::newRow("punctuation before digit") << "a("
                                              << "a0";
    QTest::newRow("digit before letter") << "a9"
                                         << "aa";
    QTest::newRow("blank before letter") << "apple Bow"
                                         << "AppleWood";
    QTest::newRow("shorter first") << "Ring"
                                   << "Ring of Fire";
    // The blank sorts before digits, so "(  5.00)" precedes "( 12.50)" as the numbers do.
    QTest::newRow("padded utilities") << "(  5.00)"
                                      << "( 12.50)";
    QTest::newRow("padded utilities 2") << "( 12.50)"
                                        << "(123.67)";
    // The accented letter comes after the plain one but before the next base letter, so the accent
    // only breaks ties.
    QTest::newRow("accent after plain letter") << "Francois" << QStringLiteral("Fran\u00E7ois");
    QTest::newRow("accented letter among letters") << QStringLiteral("Fran\u00E7ois") << "Frand";
}

void TestCollation::rules()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // Both input orders are tried, so a sort that merely kept its input would fail one of them.
    QCOMPARE(sorted({second, first}), QStringList({first, second}));
    QCOMPARE(sorted({first, second}), QStringList({first, second}));
}

void TestCollation::orderDoesNotDependOnInputOrder()
{
    // Holds texts equal but for case, hyphen, apostrophe or a trailing blank, which only the
    // exact-text tie-break can order.
    QStringList lines{"Axe", "axe", "AXE", "a-xe", "ax'e", "Axe ", "Bow", "bow", "Fran\u00E7ois", "francois", "1", " "};
    const QStringList expected = sorted(lines);
    // The fixed seed gives the same fifty shuffles on every run.
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        std::shuffle(lines.begin(), lines.end(), rng);
        QCOMPARE(sorted(lines), expected);
    }
    // CollatedOrder gives input indices in sorted order; the two equal "b" entries keep input
    // order, 0 before 2.
    QCOMPARE(CollatedOrder(QStringList{"b", "a", "b"}), (std::vector<qsizetype>{1, 0, 2}));
}

// The sort takes a shortcut for plain ASCII; on random texts over every ASCII character (controls,
// hyphens and apostrophes included), mixed with some non-ASCII ones, it must give the collator's order.
void TestCollation::agreesWithTheCollator()
{
    std::mt19937 rng(1125);
    const QString common = QStringLiteral(" -'(.0159AaBbMmZz");
    const QString rare = QStringLiteral("\u00E7\u00C7\u00E9\u20AC\u0081");
    const auto randomChar = [&](bool ascii) {
        // For texts not flagged ASCII, draws below 10 pick a rare character; below 80 a common
        // one; otherwise any code 0..127, controls included.
        const std::uint32_t r = rng() % 100;
        if (!ascii && r < 10)
            return rare[static_cast<qsizetype>(rng() % rare.size())];
        if (r < 80)
            return common[static_cast<qsizetype>(rng() % common.size())];
        return QChar(static_cast<char16_t>(rng() % 128));
    };
    QStringList texts;
    for (int i = 0; i < 3000; ++i) {
        // About one text in ten may take non-ASCII characters.
        const bool ascii = rng() % 10 != 0;
        // Every third text shares a beginning with an earlier one, so that long common prefixes occur.
        QString t = i > 0 && i % 3 == 0 ? texts[static_cast<qsizetype>(rng() % texts.size())] : QString();
        // Cuts to a random length below 40; a fresh text stays empty.
        t.truncate(static_cast<qsizetype>(rng() % 40));
        const int extra = static_cast<int>(rng() % 12);
        for (int k = 0; k < extra; ++k)
            t += randomChar(ascii);
        texts.push_back(t);
    }
    for (char16_t c = 0; c < 128; ++c) // every single ASCII character too
        texts.push_back(QString(QChar(c)));

    QStringList expected = texts;
    const QCollator collator = referenceCollator();
    std::sort(expected.begin(), expected.end(),
              [&](const QString& a, const QString& b) { return referenceLess(collator, a, b); });
    // The lists must match element by element, so the order of equal-looking texts counts too.
    QCOMPARE(sorted(texts), expected);
}

QTEST_GUILESS_MAIN(TestCollation)
#include "tst_collation.moc"
