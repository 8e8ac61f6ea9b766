#include "vault/search.h"

#include "vault/codesets.h"
#include "vault/text.h"
#include "vault/vaultfile.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
constexpr int NameCapacity = sizeof(ItemBlock::Name.Chars);

struct SearchState {
    FilterBlock filter{};
    std::int32_t classBit = 0;
    QString nameFilter; // upper case and trimmed; empty for none
    QByteArray nameFilterBytes;
    bool nameFilterUnmatchable = false; // holds a character that no Windows-1252 name can contain
};

SearchState& state()
{
    static SearchState s;
    return s;
}

std::array<QStringList, 3>& resultLists()
{
    static std::array<QStringList, 3> lists;
    return lists;
}

// Windows-1252 to UTF-16 for every byte, taken once from the shared conversion.
const std::array<char16_t, 256>& cp1252Table()
{
    static const std::array<char16_t, 256> table = [] {
        char bytes[256];
        for (int i = 0; i < 256; ++i)
            bytes[i] = static_cast<char>(i);
        const QString text = FromCp1252(QByteArrayView(bytes, 256));
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = text[i].unicode();
        return t;
    }();
    return table;
}

constexpr char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Utility in fixed notation with two decimals, halves rounded away from zero; no padding.
int formatUtility(float value, char* out, int capacity)
{
    const double d = value;
    // Below 1e13 the hundredths (exact: a float times 100 fits a double's mantissa) stay under 2^52, where
    // adding one half is exact too.
    if (std::isfinite(d) && std::fabs(d) < 1e13) {
        const auto hundredths = static_cast<std::int64_t>(std::floor(std::fabs(d * 100.0) + 0.5));
        char* p = out;
        if (d < 0)
            *p++ = '-';
        p = std::to_chars(p, out + capacity, hundredths / 100).ptr;
        *p++ = '.';
        const auto cents = static_cast<int>(hundredths % 100);
        *p++ = static_cast<char>('0' + cents / 10);
        *p++ = static_cast<char>('0' + cents % 10);
        return static_cast<int>(p - out);
    }
    return static_cast<int>(std::to_chars(out, out + capacity, d, std::chars_format::fixed, 2).ptr - out);
}

// The longest line: "(" + 43-character utility + ") BLV:" + 3 + " - " + 76 + " / " + 11 characters.
constexpr std::size_t MaxLineLength = 160;

// Builds one result line in place, into room for MaxLineLength characters; allocates nothing.
class LineBuilder
{
public:
    void start(char16_t* out)
    {
        m_out = out;
        m_len = 0;
    }
    void ascii(std::string_view s)
    {
        for (char c : s)
            m_out[m_len++] = static_cast<unsigned char>(c);
    }
    void name(const ItemBlock& item)
    {
        const auto& table = cp1252Table();
        const int n = item.Name.size();
        for (int i = 0; i < n; ++i)
            m_out[m_len++] = table[static_cast<unsigned char>(item.Name.Chars[i])];
    }
    void bonusLevel(std::uint8_t blv)
    {
        char text[4];
        char* p = text;
        if (blv < 10)
            *p++ = '0';
        p = std::to_chars(p, text + sizeof text, blv).ptr;
        ascii(std::string_view(text, static_cast<std::size_t>(p - text)));
    }
    void utility(float value, int width)
    {
        char text[64];
        const int n = formatUtility(value, text, sizeof text);
        for (int i = n; i < width; ++i)
            m_out[m_len++] = u' ';
        ascii(std::string_view(text, static_cast<std::size_t>(n)));
    }
    void id(std::int32_t value)
    {
        char text[12];
        const char* end = std::to_chars(text, text + sizeof text, value).ptr;
        ascii(std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    std::size_t size() const { return m_len; }

private:
    char16_t* m_out = nullptr;
    std::size_t m_len = 0;
};

// Lines side by side in one buffer, so that sorting them works on adjacent memory.
class LinePool
{
public:
    // Room for the expected lines at a typical length, but no huge advance for a huge file; it grows as needed.
    explicit LinePool(std::size_t expectedLines)
    {
        grow(std::min<std::size_t>(expectedLines, 1 << 15) * 64 + MaxLineLength);
    }
    // Room for one more line.
    char16_t* tail()
    {
        if (m_capacity - m_used < MaxLineLength)
            grow(m_capacity * 2);
        return m_chars.get() + m_used;
    }
    void commit(std::size_t length)
    {
        m_spans.emplace_back(m_used, length);
        m_used += length;
    }
    // The lines as strings that point into the pool; valid while the pool lives and grows no more.
    QStringList lines() const
    {
        QStringList out;
        out.reserve(static_cast<qsizetype>(m_spans.size()));
        for (const auto& [offset, length] : m_spans)
            out.push_back(QString::fromRawData(reinterpret_cast<const QChar*>(m_chars.get() + offset),
                                               static_cast<qsizetype>(length)));
        return out;
    }

private:
    void grow(std::size_t capacity)
    {
        std::unique_ptr<char16_t[]> bigger(new char16_t[capacity]);
        if (m_used)
            std::memcpy(bigger.get(), m_chars.get(), m_used * sizeof(char16_t));
        m_chars = std::move(bigger);
        m_capacity = capacity;
    }

    std::unique_ptr<char16_t[]> m_chars;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    std::vector<std::pair<std::size_t, std::size_t>> m_spans;
};

void buildLine(LineBuilder& b, char16_t* out, const ItemBlock& item, quint8 sortMode)
{
    b.start(out);
    switch (sortMode) {
    case SortByBonusLevel:
        b.ascii("BLV:");
        b.bonusLevel(item.BonusLevel);
        b.ascii(" - ");
        b.name(item);
        b.ascii(" (");
        b.utility(item.Utility, 0);
        b.ascii(")");
        break;
    case SortByName:
        b.name(item);
        b.ascii(" - BLV:");
        b.bonusLevel(item.BonusLevel);
        b.ascii(" (");
        b.utility(item.Utility, 0);
        b.ascii(")");
        break;
    default:
        b.ascii("(");
        b.utility(item.Utility, 6);
        b.ascii(") BLV:");
        b.bonusLevel(item.BonusLevel);
        b.ascii(" - ");
        b.name(item);
        break;
    }
    b.ascii(" / ");
    b.id(item.Id);
}

// Upper-cases a..z only, then drops leading and trailing blanks and control characters.
QString normalisedNameFilter(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from].unicode() <= 0x20)
        ++from;
    while (to > from && s[to - 1].unicode() <= 0x20)
        --to;
    return s.mid(from, to - from);
}

bool nameMatches(const ItemBlock& item, const SearchState& st)
{
    if (st.nameFilterUnmatchable)
        return false;
    char upper[NameCapacity];
    const int n = item.Name.size();
    for (int i = 0; i < n; ++i)
        upper[i] = upperAscii(item.Name.Chars[i]);
    const std::string_view name(upper, static_cast<std::size_t>(n));
    return name.find(std::string_view(st.nameFilterBytes.constData(),
                                      static_cast<std::size_t>(st.nameFilterBytes.size()))) != std::string_view::npos;
}

// An ability counts as present when its kind or its effect is set; summed wide so damaged values cannot overflow.
std::int64_t abilitySum(const AbilityEntry& a)
{
    return std::int64_t{a.Kind} + std::int64_t{a.Effect};
}
} // namespace

bool ItemHasBonus(const ItemBlock& item, const StatBonus& filter)
{
    for (const StatBonus& b : item.Bonuses) {
        if (b.Archtype == filter.Archtype && b.Stat == filter.Stat && b.Value >= filter.Value)
            return true;
    }
    return false;
}

bool ItemPassesFilter(const ItemBlock& item)
{
    const SearchState& st = state();
    const FilterBlock& f = st.filter;

    if (!st.nameFilter.isEmpty() && !nameMatches(item, st))
        return false;
    if (item.BonusLevel < f.MinBLV)
        return false;
    if (item.BonusLevel > f.MaxBLV)
        return false;
    if (f.Slot >= 1 && f.Slot <= 18 && item.SlotType != f.Slot)
        return false;
    if (f.Realm != 0 && item.Realm != 0 && item.Realm != f.Realm)
        return false;
    if (f.Class != 0 && item.Realm >= 1 && item.Realm <= 3) {
        // The mask of the item's own realm, whatever realm the filter's class belongs to.
        const std::uint32_t mask = item.Realm == 1   ? item.AlbClasses
                                   : item.Realm == 2 ? item.HibClasses
                                                     : item.MidClasses;
        if ((mask & static_cast<std::uint32_t>(st.classBit)) == 0)
            return false;
    }
    if (f.AbsorbFilter >= 1 && f.AbsorbFilter <= 6 && item.Absorb != codes::AbsorbFilterValues[f.AbsorbFilter])
        return false;
    if (f.QualityFilter >= 1 && f.QualityFilter <= 7 && item.Quality > 0.0f &&
        item.Quality < static_cast<float>(93 + f.QualityFilter))
        return false;
    const std::int64_t p1 = abilitySum(item.Abilities[0]);
    const std::int64_t p2 = abilitySum(item.Abilities[1]);
    switch (f.ProcFilter) {
    case 1:
        if (p1 + p2 == 0)
            return false;
        break;
    case 2:
        if (p1 == 0 || p2 == 0)
            return false;
        break;
    case 3:
        if (p1 + p2 > 0)
            return false;
        break;
    default:
        break;
    }
    for (const StatBonus& sf : f.StatFilters) {
        if (sf.Archtype >= 1 && sf.Stat >= 1 && !ItemHasBonus(item, sf))
            return false;
    }
    return true;
}

void SearchVault(const FilterBlock& filter, const QString& nameFilter, quint8 sortMode)
{
    const QString path = VaultFilePath();
    if (!QFileInfo::exists(path))
        return;

    SearchState& st = state();
    st.filter = filter;
    st.nameFilter.clear();
    if (!nameFilter.isEmpty() && nameFilter != QLatin1String(NameFilterHint))
        st.nameFilter = normalisedNameFilter(nameFilter);
    st.nameFilterBytes = ToCp1252(st.nameFilter);
    st.nameFilterUnmatchable = FromCp1252(st.nameFilterBytes) != st.nameFilter;
    st.classBit = codes::ClassIndexToBit(filter.Class);

    // No list belongs to another order, so there is nothing to build.
    if (sortMode > SortByUtility)
        return;

    VaultReader reader(path);
    // The lines are built side by side in a pool, sorted there for the name and utility orders, and only
    // then made into strings, one after the other in list order.
    LinePool pool(static_cast<std::size_t>(reader.recordCount()));
    LineBuilder builder;
    qint64 recordNo = 0;
    const ItemBlock* records = nullptr;
    while (const qint64 n = reader.nextBlock(records)) {
        for (qint64 i = 0; i < n; ++i, ++recordNo) {
            if (recordNo == 0)
                continue; // the version record is never an item
            // Every record is read whole, so no work record needs clearing first.
            const ItemBlock& item = records[i];
            if (!ItemPassesFilter(item))
                continue;
            buildLine(builder, pool.tail(), item, sortMode);
            pool.commit(builder.size());
        }
    }
    const QStringList unsorted = pool.lines();
    QStringList lines;
    lines.reserve(unsorted.size());
    if (sortMode == SortByBonusLevel) {
        for (const QString& raw : unsorted)
            lines.push_back(QString(raw.constData(), raw.size()));
    } else {
        for (const qsizetype k : CollatedOrder(unsorted))
            lines.push_back(QString(unsorted[k].constData(), unsorted[k].size()));
    }
    resultLists()[sortMode] = std::move(lines);
}

const QStringList& SearchResultList(quint8 sortMode)
{
    static const QStringList none;
    return sortMode <= SortByUtility ? resultLists()[sortMode] : none;
}
