/*
 * Tests the vault search through its public calls: a VaultFixture writes item records to the vault
 * file, SearchVault scans that file with a filter block, a name filter and a sort mode, and
 * SearchResultList reads the text lines kept for one mode. Each mode keeps its own list, and the
 * last search also leaves its filter in place, so ItemPassesFilter must follow a SearchVault call.
 * Data-driven slots check one filter rule per row, the bonus comparison and the three line
 * formats. The other slots cover sort order, the separate lists, a missing or unreadable file,
 * block boundaries with the header record, and long lines.
 */
#include "vault/fileerror.h"
#include "vault/records.h"
#include "vault/search.h"
#include "vault/text.h"
#include "vault/vaultfile.h"
#include "vaultfixture.h"

#include <QDir>
#include <QTest>

// Lets QTest data columns hold these record structs by value.
Q_DECLARE_METATYPE(FilterBlock)
Q_DECLARE_METATYPE(ItemBlock)
Q_DECLARE_METATYPE(StatBonus)

namespace
{
// Builds a filter that lets the default test sword through, so each row can change just the one
// rule it tests.
FilterBlock openFilter()
{
    FilterBlock f;
    std::memset(&f, 0x5A, sizeof f); // alignment bytes carry no meaning
    // With the selectors cleared, the level range of 5..50 is the only test the default sword
    // faces, and its level 30 lies inside that range.
    f.Slot = f.Class = f.Realm = f.AbsorbFilter = f.QualityFilter = f.ProcFilter = 0;
    f.MinBLV = 5;
    f.MaxBLV = 50;
    for (StatBonus& s : f.StatFilters) {
        s.Archtype = 0;
        s.Stat = 0;
        s.Value = 0;
    }
    return f;
}

// Copies the open filter and applies one change to it, so a row names only the field it is about.
template <typename Change> FilterBlock filterWith(Change change)
{
    FilterBlock f = openFilter();
    change(f);
    return f;
}

// Same idea for items; the base is a Short Sword at bonus level 30, which the min and max rows
// below depend on.
template <typename Change> ItemBlock itemWith(Change change)
{
    ItemBlock item = testItem("Short Sword", 1, 30);
    change(item);
    return item;
}

// The value is narrowed to int8_t, so the arguments used here stay in -128..127 and keep their
// sign, e.g. -128 is stored as byte 0x80.
StatBonus bonus(int archtype, int stat, int value)
{
    StatBonus b{};
    b.Archtype = archtype;
    b.Stat = stat;
    b.Value = static_cast<std::int8_t>(value);
    return b;
}
} // namespace

class TestSearch : public QObject
{
    Q_OBJECT
private slots:
    void filterTests_data();
    void filterTests();
    void itemHasBonus_data();
    void itemHasBonus();
    void lineFormats_data();
    void lineFormats();
    void sortOrders();
    void eachOrderKeepsItsOwnList();
    void missingVaultChangesNothing();
    void unreadableVaultKeepsTheLists();
    void headerIsNeverAnItemAndLastRecordIsFound();
    void longLinesAreKeptWhole();
};

// One row per rule of the ten tests, in their order; each row holds one item against one filter.
void TestSearch::filterTests_data()
{
    QTest::addColumn<FilterBlock>("filter");
    QTest::addColumn<QString>("nameFilter");
    QTest::addColumn<ItemBlock>("item");
    QTest::addColumn<bool>("passes");
    const FilterBlock open = openFilter();
    const ItemBlock sword = itemWith([](ItemBlock&) {});
    // The name is copied into the sword at once, so capturing the pointer by reference is enough.
    const auto named = [](const char* name) { return itemWith([&](ItemBlock& i) { i.Name.assign(name); }); };

    // 1. name
    QTest::newRow("name: blanks and controls trimmed, any case") << open << "  sWoRd\t\n"
                                                                 << named("LONG sword") << true;
    // The needle must appear in one piece; the blank inside "Swo rd" breaks the match.
    QTest::newRow("name: contiguous only") << open << "sword" << named("Swo rd") << false;
    // Only the hint text in exactly this case counts as an empty filter; the lower-case rows show
    // that any other case is searched for as ordinary text.
    QTest::newRow("name: the hint is no filter") << open << "Item Name Filter" << named("Axe") << true;
    QTest::newRow("name: the hint in lower case filters") << open << "item name filter" << named("Axe") << false;
    QTest::newRow("name: lower-case hint found") << open << "item name filter" << named("An ITEM NAME FILTER") << true;
    // Trimming strips only the ends, so the doubled inner blank cannot match the single blank in
    // "Short Sword".
    QTest::newRow("name: inner blanks kept") << open << "short  sword" << sword << false;
    // Only a..z are upper-cased, so a lower-case c cedilla in the needle still matches byte 0xE7
    // in the name, while the next row shows it does not match 0xC7.
    QTest::newRow("name: only a..z upper-cased") << open << QStringLiteral("\u00E7") << named("Fran\xE7ois") << true;
    QTest::newRow("name: c cedilla is not C cedilla")
        << open << QStringLiteral("\u00E7") << named("FRAN\xC7OIS") << false;
    // Omega has no Windows-1252 byte, and the row requires that it does not end up matching a name
    // of "?".
    QTest::newRow("name: no Windows-1252 character") << open << QStringLiteral("\u03A9") << named("?") << false;
    // Trimming leaves nothing, which counts as no name filter.
    QTest::newRow("name: blanks only is no filter") << open << "   " << sword << true;
    // 2. and 3. bonus level
    QTest::newRow("min: equal") << filterWith([](FilterBlock& f) { f.MinBLV = 30; }) << "" << sword << true;
    // Both bounds are inclusive: 30 passes a minimum of 30, but 31 > 30 drops it.
    QTest::newRow("min: below") << filterWith([](FilterBlock& f) { f.MinBLV = 31; }) << "" << sword << false;
    QTest::newRow("max: equal") << filterWith([](FilterBlock& f) { f.MaxBLV = 30; }) << "" << sword << true;
    QTest::newRow("max: above") << filterWith([](FilterBlock& f) { f.MaxBLV = 29; }) << "" << sword << false;
    QTest::newRow("5..5 keeps level 5") << filterWith([](FilterBlock& f) { f.MinBLV = f.MaxBLV = 5; }) << ""
                                        << itemWith([](ItemBlock& i) { i.BonusLevel = 5; }) << true;
    // An inverted range lets nothing through rather than being swapped.
    QTest::newRow("min above max") << filterWith([](FilterBlock& f) {
        f.MinBLV = 31;
        f.MaxBLV = 29;
    }) << "" << sword << false;
    // 4. slot
    const ItemBlock ring = itemWith([](ItemBlock& i) { i.SlotType = 5; });
    // The slot must equal the item's SlotType of 5.
    QTest::newRow("slot: same") << filterWith([](FilterBlock& f) { f.Slot = 5; }) << "" << ring << true;
    QTest::newRow("slot: other") << filterWith([](FilterBlock& f) { f.Slot = 6; }) << "" << ring << false;
    // 18 is still a real slot value and is compared, while 19 switches the rule off.
    QTest::newRow("slot: 18 filters") << filterWith([](FilterBlock& f) { f.Slot = 18; }) << "" << ring << false;
    QTest::newRow("slot: extra filters nothing")
        << filterWith([](FilterBlock& f) { f.Slot = 19; }) << "" << ring << true;
    // 5. realm
    const FilterBlock albion = filterWith([](FilterBlock& f) { f.Realm = 1; });
    // Builds a sword of the given realm; the lambda runs inside itemWith, so the captured
    // reference stays valid.
    const auto ofRealm = [](int realm) {
        return itemWith([&](ItemBlock& i) { i.Realm = static_cast<std::uint8_t>(realm); });
    };
    QTest::newRow("realm: same") << albion << "" << ofRealm(1) << true;
    // An item of realm 0 passes any realm filter, and a filter realm of 0 passes any item.
    QTest::newRow("realm: item for all realms") << albion << "" << ofRealm(0) << true;
    QTest::newRow("realm: other") << albion << "" << ofRealm(2) << false;
    QTest::newRow("realm: no filter") << open << "" << ofRealm(3) << true;
    // 6. class: 47 is Wizard (Albion), bit 15; the mask is chosen by the item's realm.
    const FilterBlock wizard = filterWith([](FilterBlock& f) { f.Class = 47; });
    // Clears all three class masks and sets only the one the item's realm selects; realm 0 and
    // realms above 3 fall to the Midgard mask here but keep it at 0.
    const auto masked = [](int realm, std::uint32_t mask) {
        return itemWith([&](ItemBlock& i) {
            i.Realm = static_cast<std::uint8_t>(realm);
            i.AlbClasses = i.HibClasses = i.MidClasses = 0;
            (realm == 1 ? i.AlbClasses : realm == 2 ? i.HibClasses : i.MidClasses) = mask;
        });
    };
    // Class 47 is tested as bit 15 (0x8000); 0x7FFF has every lower bit but not that one.
    QTest::newRow("class: Albion bit 15") << wizard << "" << masked(1, 0x8000) << true;
    QTest::newRow("class: Albion without bit 15") << wizard << "" << masked(1, 0x7FFF) << false;
    // The same bit counts in whichever realm's mask the item carries.
    QTest::newRow("class: Hibernia bit 15") << wizard << "" << masked(2, 0x8000) << true;
    QTest::newRow("class: Midgard open to all") << wizard << "" << masked(3, 0xFFFF) << true;
    QTest::newRow("class: Midgard partial") << wizard << "" << masked(3, 0x7FFF) << false;
    // Items of realm 0, or of a realm above 3, pass the class rule with empty masks.
    QTest::newRow("class: item for all realms") << wizard << "" << masked(0, 0) << true;
    QTest::newRow("class: item realm above 3") << wizard << "" << masked(4, 0) << true;
    // Class 48 maps to no bit, so even a full mask fails unless the item is for all realms.
    QTest::newRow("class 48: no bit") << filterWith([](FilterBlock& f) { f.Class = 48; }) << "" << masked(1, 0xFFFF)
                                      << false;
    QTest::newRow("class 48: all realms pass")
        << filterWith([](FilterBlock& f) { f.Class = 48; }) << "" << masked(0, 0) << true;
    // 7. absorb, compared exactly
    const auto absorbing = [](float a) { return itemWith([&](ItemBlock& i) { i.Absorb = a; }); };
    // Narrows the absorb kind to the filter's byte field; the rows below give 1 as 0.0, 4 as 27.0
    // and 5 as a value other than 99.0.
    const auto absorbFilter = [](int k) {
        return filterWith([&](FilterBlock& f) { f.AbsorbFilter = static_cast<std::uint8_t>(k); });
    };
    QTest::newRow("absorb: cloth") << absorbFilter(1) << "" << absorbing(0.0f) << true;
    QTest::newRow("absorb: chain") << absorbFilter(4) << "" << absorbing(27.0f) << true;
    // Absorb is compared exactly, with no tolerance, so 27.0001 is not chain.
    QTest::newRow("absorb: nearly chain") << absorbFilter(4) << "" << absorbing(27.0001f) << false;
    // Kind 6 lets the 99.0 absorb through, and kind 7 switches the rule off.
    QTest::newRow("absorb: not armour") << absorbFilter(6) << "" << absorbing(99.0f) << true;
    QTest::newRow("absorb: plate wanted") << absorbFilter(5) << "" << absorbing(99.0f) << false;
    QTest::newRow("absorb: 7 filters nothing") << absorbFilter(7) << "" << absorbing(5.0f) << true;
    // 8. quality
    const auto quality = [](float q) { return itemWith([&](ItemBlock& i) { i.Quality = q; }); };
    const auto qualityFilter = [](int k) {
        return filterWith([&](FilterBlock& f) { f.QualityFilter = static_cast<std::uint8_t>(k); });
    };
    // Kind 7 keeps 100 and also a quality of 0, treated as no quality given, but drops 99.
    QTest::newRow("quality 100: keeps 100") << qualityFilter(7) << "" << quality(100.0f) << true;
    QTest::newRow("quality 100: keeps none given") << qualityFilter(7) << "" << quality(0.0f) << true;
    QTest::newRow("quality 100: drops 99") << qualityFilter(7) << "" << quality(99.0f) << false;
    // Kind 1 keeps 94 and drops 93; kind 8 switches the rule off.
    QTest::newRow("quality 94: keeps 94") << qualityFilter(1) << "" << quality(94.0f) << true;
    QTest::newRow("quality 94: drops 93") << qualityFilter(1) << "" << quality(93.0f) << false;
    QTest::newRow("quality 8 filters nothing") << qualityFilter(8) << "" << quality(50.0f) << true;
    // 9. procs
    const auto procs = [](int kind1, int effect1, int kind2, int effect2) {
        // The comma operator sets both abilities in one expression; each pair is a kind and an
        // effect.
        return itemWith([&](ItemBlock& i) { i.Abilities[0] = {kind1, effect1}, i.Abilities[1] = {kind2, effect2}; });
    };
    const auto procFilter = [](int k) {
        return filterWith([&](FilterBlock& f) { f.ProcFilter = static_cast<std::uint8_t>(k); });
    };
    // Kind 1 wants some proc; an effect alone is enough, but kinds and effects adding to 2 - 1 + 0
    // - 1 = 0 count as none.
    QTest::newRow("procs wanted: none") << procFilter(1) << "" << procs(0, 0, 0, 0) << false;
    QTest::newRow("procs wanted: effect only") << procFilter(1) << "" << procs(0, 5, 0, 0) << true;
    QTest::newRow("procs wanted: sums cancel") << procFilter(1) << "" << procs(2, -1, 0, -1) << false;
    // Kind 2 wants two procs: the second ability's effect must be set too.
    QTest::newRow("two procs: one") << procFilter(2) << "" << procs(1, 5, 0, 0) << false;
    QTest::newRow("two procs: two") << procFilter(2) << "" << procs(1, 5, 0, 3) << true;
    // Kind 3 wants none; any set effect fails it, while a negative total such as -1 still counts
    // as none.
    QTest::newRow("no procs: effect set") << procFilter(3) << "" << procs(0, 7, 0, 0) << false;
    QTest::newRow("no procs: none") << procFilter(3) << "" << procs(0, 0, 0, 0) << true;
    QTest::newRow("no procs: negative sum") << procFilter(3) << "" << procs(-1, 0, 0, 0) << true;
    QTest::newRow("procs 4 filters nothing") << procFilter(4) << "" << procs(0, 0, 0, 0) << true;
    // INT32_MAX + 1 + INT32_MAX + 1 does not fit in 32 bits, yet the row expects the item still to
    // count as having procs.
    QTest::newRow("procs: extreme values") << procFilter(1) << "" << procs(INT32_MAX, 1, INT32_MAX, 1) << true;
    // 10. stat filters
    const ItemBlock hitPoints = itemWith([](ItemBlock& i) { i.Bonuses[11] = bonus(1, 9, -5); });
    const auto statFilter = [](int k, StatBonus b) {
        return filterWith([&](FilterBlock& f) { f.StatFilters[k] = b; });
    };
    // A wanted value of -128 is the lowest int8_t, so any matching bonus passes; -4 is above -5
    // and fails.
    QTest::newRow("stat: any hit points") << statFilter(0, bonus(1, 9, -128)) << "" << hitPoints << true;
    QTest::newRow("stat: too few hit points") << statFilter(0, bonus(1, 9, -4)) << "" << hitPoints << false;
    // A zero stat or a zero category switches that stat filter off.
    QTest::newRow("stat: 1/0 filters nothing") << statFilter(0, bonus(1, 0, 100)) << "" << sword << true;
    QTest::newRow("stat: 0/9 filters nothing") << statFilter(0, bonus(0, 9, 100)) << "" << sword << true;
    // The fourth stat filter is applied as well, and the sword has no such bonus.
    QTest::newRow("stat: fourth filter counts") << statFilter(3, bonus(1, 9, -5)) << "" << sword << false;
    // Wanting 0 fails against -5 even though wanting -10 passes, so every active stat filter must
    // pass.
    QTest::newRow("stat: every filter needed") << filterWith([](FilterBlock& f) {
        f.StatFilters[0] = bonus(1, 9, 0);
        f.StatFilters[2] = bonus(1, 9, -10);
    }) << "" << hitPoints << false;
}

void TestSearch::filterTests()
{
    QFETCH(FilterBlock, filter);
    QFETCH(QString, nameFilter);
    QFETCH(ItemBlock, item);
    QFETCH(bool, passes);
    VaultFixture vault;
    vault.write({item});
    // Each row writes a vault with just its item, so the list below holds either that one line or
    // nothing.
    SearchVault(filter, nameFilter, SortByBonusLevel);
    QCOMPARE(SearchResultList(SortByBonusLevel).size(), passes ? 1 : 0);
    QCOMPARE(ItemPassesFilter(item), passes); // the state of the search stays for the next item
}

void TestSearch::itemHasBonus_data()
{
    QTest::addColumn<StatBonus>("itemBonus");
    QTest::addColumn<StatBonus>("filter");
    QTest::addColumn<bool>("has");
    // The bonus passes when category and stat both match and its value is at least the wanted one.
    QTest::newRow("equal value") << bonus(2, 3, 10) << bonus(2, 3, 10) << true;
    QTest::newRow("higher value") << bonus(2, 3, 11) << bonus(2, 3, 10) << true;
    QTest::newRow("lower value") << bonus(2, 3, 9) << bonus(2, 3, 10) << false;
    QTest::newRow("other stat") << bonus(2, 4, 50) << bonus(2, 3, 10) << false;
    QTest::newRow("other category") << bonus(3, 3, 50) << bonus(2, 3, 10) << false;
    // Values are compared as signed bytes: 0 is above -1, and -128 (0x80) is below 127.
    QTest::newRow("signed: 0 against -1") << bonus(2, 3, 0) << bonus(2, 3, -1) << true;
    QTest::newRow("signed: 0x80 is -128") << bonus(2, 3, -128) << bonus(2, 3, 127) << false;
    QTest::newRow("signed: 0x7F is 127") << bonus(2, 3, 127) << bonus(2, 3, -128) << true;
}

void TestSearch::itemHasBonus()
{
    QFETCH(StatBonus, itemBonus);
    QFETCH(StatBonus, filter);
    QFETCH(bool, has);
    ItemBlock item = testItem("Item", 1);
    item.Bonuses[11] = itemBonus; // the last of the 12, past empty ones
    QCOMPARE(ItemHasBonus(item, filter), has);
}

void TestSearch::lineFormats_data()
{
    QTest::addColumn<ItemBlock>("item");
    QTest::addColumn<QString>("byLevel");
    QTest::addColumn<QString>("byName");
    QTest::addColumn<QString>("byUtility");
    // Three layouts of the same fields; utility is rounded to two decimals, so 123.666672 prints
    // as 123.67.
    QTest::newRow("the game's first item") << itemWith([](ItemBlock& i) {
        i.Name.assign("Abagath Bladed Spear");
        i.Id = 24381;
        i.BonusLevel = 50;
        i.Utility = 123.666672f;
    }) << "BLV:50 - Abagath Bladed Spear (123.67) / 24381"
                                           << "Abagath Bladed Spear - BLV:50 (123.67) / 24381"
                                           << "(123.67) BLV:50 - Abagath Bladed Spear / 24381";
    // The level is padded to two digits (05) and the utility in the utility line to seven
    // characters, "(  5.00)".
    QTest::newRow("padding") << itemWith([](ItemBlock& i) {
        i.Name.assign("Zephyr Belt");
        i.Id = 8595;
        i.BonusLevel = 5;
        i.Utility = 5.0f;
    }) << "BLV:05 - Zephyr Belt (5.00) / 8595"
                             << "Zephyr Belt - BLV:05 (5.00) / 8595"
                             << "(  5.00) BLV:05 - Zephyr Belt / 8595";
    QTest::newRow("two-digit utility, negative id") << itemWith([](ItemBlock& i) {
        i.Name.assign("Cap");
        i.Id = -12;
        i.BonusLevel = 12;
        i.Utility = 12.5f;
    }) << "BLV:12 - Cap (12.50) / -12"
                                                    << "Cap - BLV:12 (12.50) / -12"
                                                    << "( 12.50) BLV:12 - Cap / -12";
    // Widths are minimums: level 100 and utility -2.50 are printed in full.
    QTest::newRow("negative and wide utilities") << itemWith([](ItemBlock& i) {
        i.Name.assign("Curse");
        i.Id = 7;
        i.BonusLevel = 100;
        i.Utility = -2.5f;
    }) << "BLV:100 - Curse (-2.50) / 7"
                                                 << "Curse - BLV:100 (-2.50) / 7"
                                                 << "( -2.50) BLV:100 - Curse / 7";
    // 1234.125 is exact in float, so this checks the rounding of a true half: it becomes 1234.13.
    QTest::newRow("halves round away from zero") << itemWith([](ItemBlock& i) {
        i.Name.assign("Pin");
        i.Id = 8;
        i.BonusLevel = 9;
        i.Utility = 1234.125f;
    }) << "BLV:09 - Pin (1234.13) / 8"
                                                 << "Pin - BLV:09 (1234.13) / 8"
                                                 << "(1234.13) BLV:09 - Pin / 8";
    // Name bytes are decoded as Windows-1252: 0xE7 becomes c cedilla and 0x80 the euro sign.
    QTest::newRow("Windows-1252 name") << itemWith([](ItemBlock& i) {
        i.Name.assign("Fran\xE7ois \x80");
        i.Id = 9;
        i.Utility = 0.0f;
    }) << QStringLiteral("BLV:30 - Fran\u00E7ois \u20AC (0.00) / 9")
                                       << QStringLiteral("Fran\u00E7ois \u20AC - BLV:30 (0.00) / 9")
                                       << QStringLiteral("(  0.00) BLV:30 - Fran\u00E7ois \u20AC / 9");
    // A length byte of 0xFF is cut to 76 characters, so only 76 of the 'n' bytes appear.
    QTest::newRow("length byte above 76") << itemWith([](ItemBlock& i) {
        std::memset(i.Name.Chars, 'n', sizeof i.Name.Chars);
        i.Name.Length = 0xFF;
        i.Id = 10;
    }) << "BLV:30 - " + QString(76, u'n') + " (0.00) / 10"
                                          << QString(76, u'n') + " - BLV:30 (0.00) / 10"
                                          << "(  0.00) BLV:30 - " + QString(76, u'n') + " / 10";
}

void TestSearch::lineFormats()
{
    QFETCH(ItemBlock, item);
    QFETCH(QString, byLevel);
    QFETCH(QString, byName);
    QFETCH(QString, byUtility);
    VaultFixture vault;
    vault.write({item});
    FilterBlock all = openFilter();
    // Raises the upper level bound so the level 100 row is not dropped by the open filter's limit
    // of 50.
    all.MaxBLV = 255;
    // Searches once in each of modes 0, 1 and 2 so all three lists read below are filled.
    for (quint8 mode : {0, 1, 2})
        SearchVault(all, QString(), mode);
    QCOMPARE(SearchResultList(SortByBonusLevel), QStringList{byLevel});
    QCOMPARE(SearchResultList(SortByName), QStringList{byName});
    QCOMPARE(SearchResultList(SortByUtility), QStringList{byUtility});
}

void TestSearch::sortOrders()
{
    VaultFixture vault;
    const auto item = [](const char* name, int id, int blv, float utility) {
        ItemBlock i = testItem(name, id, blv);
        i.Utility = utility;
        return i;
    };
    // Five items whose levels, names and utilities each need a different order.
    vault.write({item("zebra Cloak", 1, 50, 5.0f), item("Apple-Wood Staff", 2, 50, 123.666672f),
                 item("apple Bow", 3, 45, 12.5f), item("Sun-touched Ring", 4, 40, 196.67f),
                 item("Suns Ring", 5, 40, 0.0f)});
    for (quint8 mode : {0, 1, 2})
        SearchVault(openFilter(), QString(), mode);
    // File order.
    QCOMPARE(SearchResultList(SortByBonusLevel),
             QStringList({"BLV:50 - zebra Cloak (5.00) / 1", "BLV:50 - Apple-Wood Staff (123.67) / 2",
                          "BLV:45 - apple Bow (12.50) / 3", "BLV:40 - Sun-touched Ring (196.67) / 4",
                          "BLV:40 - Suns Ring (0.00) / 5"}));
    // By name in any case, a blank before a letter, the hyphen ignored ("Suntouched" after "Suns").
    QCOMPARE(SearchResultList(SortByName),
             QStringList({"apple Bow - BLV:45 (12.50) / 3", "Apple-Wood Staff - BLV:50 (123.67) / 2",
                          "Suns Ring - BLV:40 (0.00) / 5", "Sun-touched Ring - BLV:40 (196.67) / 4",
                          "zebra Cloak - BLV:50 (5.00) / 1"}));
    // By utility: blank padding sorts before digits.
    QCOMPARE(SearchResultList(SortByUtility),
             QStringList({"(  0.00) BLV:40 - Suns Ring / 5", "(  5.00) BLV:50 - zebra Cloak / 1",
                          "( 12.50) BLV:45 - apple Bow / 3", "(123.67) BLV:50 - Apple-Wood Staff / 2",
                          "(196.67) BLV:40 - Sun-touched Ring / 4"}));
}

void TestSearch::eachOrderKeepsItsOwnList()
{
    VaultFixture vault;
    vault.write({testItem("Axe", 1), testItem("Bow", 2)});
    SearchVault(openFilter(), QString(), SortByBonusLevel);
    // Keeps a copy of the level list, so later searches in other modes can be shown not to touch
    // it.
    const QStringList byLevel = SearchResultList(SortByBonusLevel);
    QCOMPARE(byLevel.size(), 2);
    SearchVault(openFilter(), QStringLiteral("bow"), SortByName);
    QCOMPARE(SearchResultList(SortByName), QStringList{"Bow - BLV:50 (0.00) / 2"});
    QCOMPARE(SearchResultList(SortByBonusLevel), byLevel);
    // Mode 3 is accepted without a throw, but no list for it is kept: "Axe" would pass, yet its
    // list stays empty and the other two are unchanged.
    SearchVault(openFilter(), QStringLiteral("axe"), 3);
    QCOMPARE(SearchResultList(SortByBonusLevel), byLevel);
    QCOMPARE(SearchResultList(SortByName), QStringList{"Bow - BLV:50 (0.00) / 2"});
    QVERIFY(SearchResultList(3).isEmpty());
}

// No vault file: the search returns at once and leaves the lists and its state as they were.
void TestSearch::missingVaultChangesNothing()
{
    const ItemBlock axe = testItem("Axe", 1);
    {
        VaultFixture vault;
        vault.write({axe, testItem("Bow", 2)});
        SearchVault(openFilter(), QStringLiteral("bow"), SortByBonusLevel);
    }
    // A fixture with nothing written, so no vault file exists.
    VaultFixture empty;
    SearchVault(openFilter(), QString(), SortByBonusLevel);
    QCOMPARE(SearchResultList(SortByBonusLevel), QStringList{"BLV:50 - Bow (0.00) / 2"});
    QVERIFY(!ItemPassesFilter(axe)); // still the "BOW" name filter
}

void TestSearch::unreadableVaultKeepsTheLists()
{
    VaultFixture vault;
    vault.write({testItem("Axe", 1)});
    SearchVault(openFilter(), QString(), SortByName);
    const QStringList before = SearchResultList(SortByName);
    // Replaces the vault file with a directory of the same path so that reading it fails.
    QVERIFY(QFile::remove(VaultFilePath()));
    QVERIFY(QDir().mkpath(VaultFilePath()));
    // The failed read throws FileError and must leave the earlier list as it was.
    QVERIFY_THROWS_EXCEPTION(FileError, SearchVault(openFilter(), QString(), SortByName));
    QCOMPARE(SearchResultList(SortByName), before);
}

void TestSearch::headerIsNeverAnItemAndLastRecordIsFound()
{
    VaultFixture vault;
    std::vector<ItemBlock> items;
    // 2500 records span several read blocks; levels run from 50 down to 50 - 2499 / 60 = 9, all
    // inside the open range.
    for (int i = 1; i <= 2500; ++i) // several read blocks
        items.push_back(testItem("Plain Ring", i, 50 - i / 60));
    // Gives the final record a unique name, so a scan that stops early would miss it.
    items.back() = testItem("Zephyr Belt", 8595, 5);
    vault.write(items);
    SearchVault(openFilter(), QStringLiteral("zephyr"), SortByBonusLevel);
    QCOMPARE(SearchResultList(SortByBonusLevel), QStringList{"BLV:05 - Zephyr Belt (0.00) / 8595"});
    SearchVault(openFilter(), QString(), SortByBonusLevel);
    // Exactly 2500 lines shows that the header record adds no line.
    QCOMPARE(SearchResultList(SortByBonusLevel).size(), 2500);

    // The header (bonus level 0, "Vorlen Vault ...") would pass this filter if it were examined.
    FilterBlock zero = openFilter();
    // Level 0 only, together with the "vault" name filter, is the one case where the header would
    // pass.
    zero.MinBLV = zero.MaxBLV = 0;
    // Writes a file with no item records, leaving just the header.
    vault.write({});
    SearchVault(zero, QStringLiteral("vault"), SortByBonusLevel);
    QVERIFY(SearchResultList(SortByBonusLevel).isEmpty());
}

// Lines longer than the typical make the line buffer grow during the scan.
void TestSearch::longLinesAreKeptWhole()
{
    VaultFixture vault;
    std::vector<ItemBlock> items;
    for (int i = 0; i < 60; ++i) {
        // 70 copies of one letter plus six digits make a 76-character name, the longest a record
        // holds; ids equal the indices.
        const QByteArray name = QByteArray(70, 'A' + static_cast<char>(i % 26)) + QByteArray::number(100000 + i);
        items.push_back(testItem(name.constData(), i));
    }
    vault.write(items);
    for (quint8 mode : {0, 1, 2}) {
        SearchVault(openFilter(), QString(), mode);
        const QStringList& lines = SearchResultList(mode);
        QCOMPARE(lines.size(), 60);
        for (const QString& line : lines) {
            // The id after the last " / " indexes the item, so each line can be checked against
            // its own full name.
            const qsizetype id = line.section(QStringLiteral(" / "), -1).toInt();
            QVERIFY2(line.contains(FromCp1252(items[static_cast<std::size_t>(id)].Name.view())), qPrintable(line));
        }
    }
    // Index 0 gives the A name with digits 100000, which sorts before index 26's A name ending in
    // 100026.
    QCOMPARE(SearchResultList(SortByName).first(),
             QStringLiteral(
                 "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA100000 - BLV:50 (0.00) / 0"));
}

// Runs the test object with a non-GUI application, since the tests use no widgets.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
