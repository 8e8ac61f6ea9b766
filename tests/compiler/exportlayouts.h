// Exports that are valid JSON, in the layout the scanner expects and in nearby ones, and what a JSON reading
// of an export gives under the scanner's rules. The differential test and a fuzz target share them: every
// export must be refused by the scanner or read exactly as the JSON reading says.
#pragma once

#include "compiler/precomp.h"
#include "vault/text.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace exportlayouts
{

// The source of every decision the generator makes: random numbers in the test, the fuzzer's bytes in the fuzz
// target, so that the fuzzer steers the layout.
class Choices
{
public:
    virtual ~Choices() = default;
    virtual int pick(int lo, int hi) = 0; // lo..hi, both included
    bool chance(int percent) { return pick(0, 99) < percent; }
};

class RandomChoices : public Choices
{
public:
    explicit RandomChoices(std::uint32_t seed) : m_rng(seed) {}
    int pick(int lo, int hi) override { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

private:
    std::mt19937 m_rng;
};

class ByteChoices : public Choices
{
public:
    ByteChoices(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    int pick(int lo, int hi) override
    {
        const auto span = static_cast<std::uint32_t>(hi - lo) + 1;
        std::uint32_t v = 0;
        for (std::uint32_t room = 1; room < span && m_at < m_size; room <<= 8)
            v = v << 8 | m_data[m_at++];
        return lo + static_cast<int>(v % span);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The layouts an export may take besides the expected one; any mix of them.
enum Layout : unsigned {
    Expected = 0,
    ClosedOnElementLines = 1u << 0, // "2]", "\"requirement_id\": 0}]", "}]"
    OneLineLists = 1u << 1,         // "\"usable_by\": [1,2]", "[1, 2]", entries on one line
    FirstElementOnHeader = 1u << 2, // "\"usable_by\": [2,", "\"bonuses\": [{", "\"bonuses\": [{\"type\": 1,"
    MembersOnBraceLines = 1u << 3,  // "{\"type\": 1,", "\"requirement_id\": 0}", "}, {"
    SeveralPerLine = 1u << 4,       // any lines of a list joined
    FurtherMembers = 1u << 5,       // members of entries and items the record does not hold, texts with [ ] { } ,
    OddNames = 1u << 6,             // names holding brackets, braces, commas, colons, escapes
    OtherOrders = 1u << 7,          // entry members and item members in other orders
    // Objects with a name that are no items: the object holding the item list with an id and a name of its own, an
    // object with an id and a name before or after the item list.
    NamedObjects = 1u << 8,
    AllLayouts = 0x1FFu,
    // Layouts a JSON reading takes and the scanner may refuse: a tab or two blanks after a member's colon, a member
    // name with escapes, a colon on a later line, an item's members before its name or beside it, another member
    // between the id and the name, an object with a name inside the item before its name, a list twice in an item,
    // a text beside the artifact flag.
    Refusable = 1u << 9,
};

namespace detail
{
inline QByteArray number(int v)
{
    return QByteArray::number(v);
}

// A JSON text of random characters, among them the ones a line reader could take for structure.
inline QByteArray text(Choices& c, bool odd)
{
    static const char* const plain[] = {"Ember", "Helm", "of", "the", "Deep", " ", "Gold", "Ring", "7"};
    // JSON text content: a quote or a backslash inside a text is always escaped.
    static const char* const oddParts[] = {
        "[", "]", "{", "}", ",", ":", "\\\"", "\\\\", "\\/", "\\n", "\\u0041", "\\\"]\\\"", "\\\"name\\\":", "}]", "[{",
        ", ", "\xc3\xa9",
        // Escapes of characters Windows-1252 holds, has not, and control characters, which a name drops.
        "\\u00e9", "\\u20AC", "\\u4e2d", "\\ud83d\\ude00", "\\t", "\\u0007", "\\u0085", "\\u0020", " \\/ "};
    QByteArray out;
    const int parts = odd && c.chance(10) ? c.pick(20, 40) : c.pick(1, 6); // long ones are cut at 76 bytes
    for (int i = 0; i < parts; ++i) {
        if (odd && c.chance(45))
            out += oddParts[c.pick(0, int(std::size(oddParts)) - 1)];
        else
            out += plain[c.pick(0, int(std::size(plain)) - 1)];
    }
    return '"' + out + '"';
}

// The value of a further member: a text, a number, a literal, or an object or list of them, on one line.
// Inside a value, any name may stand, the item's own members and the name member among them, spaced any way.
inline QByteArray furtherValue(Choices& c, int depth = 0)
{
    static const char* const keys[] = {"note",    "tags", "extra",     "realm",       "name",
                                       "bonuses", "slot", "usable_by", "bonus_level", "type"};
    switch (depth < 2 ? c.pick(0, 5) : c.pick(0, 2)) {
    case 0:
        return text(c, true);
    case 1:
        return number(c.pick(-5, 500));
    case 2:
        return c.chance(50) ? "true" : "null";
    case 3: {
        QByteArrayList items;
        for (int i = c.pick(0, 3); i > 0; --i)
            items << furtherValue(c, depth + 1);
        return '[' + items.join(c.chance(50) ? ", " : ",") + ']';
    }
    default: {
        QByteArrayList members;
        const bool compact = c.chance(30);
        for (int i = c.pick(0, 3); i > 0; --i)
            members << '"' + QByteArray(keys[c.pick(0, int(std::size(keys)) - 1)]) + (compact ? "\":" : "\": ") +
                           furtherValue(c, depth + 1);
        return '{' + members.join(compact ? "," : ", ") + '}';
    }
    }
}

// A member the record does not hold, at an item's or an entry's level: a name none of the patterns reads.
inline QByteArray furtherMember(Choices& c)
{
    static const char* const keys[] = {"note", "tags", "extra", "label", "info"};
    return '"' + QByteArray(keys[c.pick(0, 4)]) + "\": " + furtherValue(c);
}

// An entry's member the record does not hold: it may be named as one of the item's members.
inline QByteArray furtherEntryMember(Choices& c)
{
    static const char* const keys[] = {"realm", "name", "slot", "bonus_level", "usable_by", "category"};
    if (c.chance(70))
        return furtherMember(c);
    return '"' + QByteArray(keys[c.pick(0, 5)]) + "\": " + furtherValue(c);
}

// The lines of a value written on one line, broken after some of its "{", "[" and "," outside its texts.
inline QByteArrayList spread(Choices& c, const QByteArray& oneLine)
{
    QByteArrayList lines{QByteArray()};
    bool inText = false;
    for (qsizetype i = 0; i < oneLine.size(); ++i) {
        const char ch = oneLine[i];
        lines.back() += ch;
        if (inText) {
            if (ch == '\\')
                lines.back() += oneLine[++i];
            else if (ch == '"')
                inText = false;
        } else if (ch == '"') {
            inText = true;
        } else if ((ch == '{' || ch == '[' || ch == ',') && c.chance(50)) {
            lines << "  ";
        }
    }
    return lines;
}

template <typename T> void shuffle(Choices& c, std::vector<T>& v)
{
    for (std::size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[static_cast<std::size_t>(c.pick(0, int(i) - 1))]);
}

// Joins line i and i + 1; JSON allows any blanks between its tokens, so any join keeps the text valid.
inline void join(Choices& c, QByteArrayList& lines, qsizetype i)
{
    lines[i] += (c.chance(50) ? " " : "") + lines[i + 1].trimmed();
    lines.removeAt(i + 1);
}

// A list's lines in the expected layout, its header first, then the joins that its layouts allow.
inline QByteArrayList listLines(Choices& c, unsigned layouts, const QByteArray& header,
                                const std::vector<QByteArrayList>& elements)
{
    QByteArrayList lines{'"' + header + "\": ["};
    for (std::size_t e = 0; e < elements.size(); ++e) {
        QByteArrayList el = elements[e];
        if (e + 1 < elements.size())
            el.back() += ',';
        for (const QByteArray& l : el)
            lines << "  " + l;
    }
    lines << "]";
    if ((layouts & OneLineLists) && c.chance(30)) {
        while (lines.size() > 1)
            join(c, lines, 0);
        return lines;
    }
    if ((layouts & FirstElementOnHeader) && lines.size() > 2 && c.chance(50))
        join(c, lines, 0);
    if ((layouts & ClosedOnElementLines) && lines.size() > 2 && c.chance(50))
        join(c, lines, lines.size() - 2);
    if (layouts & MembersOnBraceLines) {
        for (qsizetype i = 1; i + 1 < lines.size() - 1; ++i) {
            const QByteArray t = lines[i].trimmed();
            const QByteArray next = lines[i + 1].trimmed();
            const bool opens = t.endsWith('{');                             // {"type": 1,
            const bool closes = next.startsWith('}');                       // "requirement_id": 0}
            const bool between = t.startsWith('}') && next.startsWith('{'); // }, {
            if ((opens || closes || between) && c.chance(60))
                join(c, lines, i--);
        }
    }
    if (layouts & SeveralPerLine) {
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (c.chance(25))
                join(c, lines, i--);
    }
    return lines;
}

// An entry's member lines in the expected layout: "{", one member a line, "}".
inline QByteArrayList entryLines(Choices& c, unsigned layouts, const std::vector<QByteArray>& known)
{
    std::vector<QByteArray> members = known;
    if (layouts & FurtherMembers)
        for (int i = c.pick(0, 2); i > 0; --i)
            members.insert(members.begin() + c.pick(0, int(members.size())), furtherEntryMember(c));
    if ((layouts & OtherOrders) && c.chance(30))
        shuffle(c, members);
    QByteArrayList lines{"{"};
    for (std::size_t m = 0; m < members.size(); ++m)
        lines << "  " + members[m] + (m + 1 < members.size() ? "," : "");
    lines << "}";
    if ((layouts & OneLineLists) && c.chance(20))
        while (lines.size() > 1)
            join(c, lines, 0);
    return lines;
}
} // namespace detail

// One export: a list of items, or an object holding it, each item's members in their lines.
inline QByteArray Generate(Choices& c, unsigned layouts)
{
    using namespace detail;
    const bool wrapped = c.chance(30);
    const QByteArray indent = QByteArray(c.pick(0, 3) * 2, ' ') + (c.chance(10) ? "\t" : "");
    QByteArrayList out;
    if (wrapped) {
        out << "{";
        if ((layouts & NamedObjects) && c.chance(50))
            out << "  \"id\": 7,"
                << "  \"name\": \"static_objects\",";
        out << "  \"version\": 3,";
        if ((layouts & NamedObjects) && c.chance(50))
            out << "  \"meta\": {"
                << "    \"id\": 3,"
                << "    \"name\": " + text(c, (layouts & OddNames) != 0) + ","
                << "    \"realm\": 2"
                << "  },";
        out << "  \"items\": [";
    } else
        out << "[";
    const int itemCount = c.pick(1, 6);
    for (int it = 0; it < itemCount; ++it) {
        // Each member's lines, and whether the item's closing brace may follow it on its last line.
        struct Member {
            QByteArrayList lines;
            bool mayClose = false;
            bool followable = false; // the next member may follow it on its last line
        };
        std::vector<Member> members;
        auto scalar = [&](const char* name, const QByteArray& value) {
            QByteArray key = name;
            if ((layouts & Refusable) && c.chance(5))
                key.replace("a", "\\u0061");
            const char* colon = (layouts & Refusable) && c.chance(5) ? "\":\t" : "\": ";
            if ((layouts & Refusable) && c.chance(3)) // the colon on a later line
                members.push_back({{'"' + key + '"', c.chance(50) ? "" : " ", ": " + value}, true});
            else
                members.push_back({{'"' + key + colon + value}, true});
        };
        if (c.chance(70))
            scalar("category", number(c.chance(15) ? 8 : c.pick(0, 9)));
        if (c.chance(85))
            scalar("realm", number(c.chance(10) ? c.pick(0, 600) : c.pick(0, 3)));
        if (c.chance(80))
            scalar("slot", number(c.pick(0, 20)));
        if (c.chance(90))
            scalar("bonus_level", number(c.chance(10) ? c.pick(0, 400) : c.pick(0, 55)));
        if (c.chance(30))
            scalar("artifact", QByteArray(c.chance(50) ? "true" : "false") +
                                   ((layouts & Refusable) && c.chance(10) ? ", \"note\": \"true\"" : ""));
        if (c.chance(40))
            scalar("clamped_dps", QByteArray::number(c.pick(0, 200) / 10.0));
        if (c.chance(40))
            scalar("clamped_armor_factor", number(c.pick(0, 110)));
        if (c.chance(30))
            scalar("absorption", number(c.pick(0, 34)));
        if (c.chance(20))
            scalar("two_handed", number(c.pick(0, 1)));
        if (c.chance(40)) {
            std::vector<QByteArrayList> bonuses;
            for (int k = c.chance(10) ? c.pick(11, 15) : c.pick(0, 5); k > 0; --k) {
                std::vector<QByteArray> known;
                const int values[] = {c.pick(0, 200), c.pick(-20, 300), c.pick(0, 5000), c.pick(0, 9999)};
                const char* const names[] = {"type", "value", "id", "requirement_id"};
                for (int m = 0; m < 4; ++m)
                    if (c.chance(92))
                        known.push_back('"' + QByteArray(names[m]) + "\": " + number(values[m]));
                bonuses.push_back(entryLines(c, layouts, known));
            }
            members.push_back({listLines(c, layouts, "bonuses", bonuses), true, true});
        }
        if (c.chance(40)) {
            std::vector<QByteArrayList> abilities;
            for (int k = c.pick(0, 3); k > 0; --k) {
                std::vector<QByteArray> known;
                if (c.chance(92))
                    known.push_back("\"spell\": " + number(c.pick(0, 20000)));
                if (c.chance(92))
                    known.push_back("\"magic_type\": " + number(c.pick(0, 600)));
                abilities.push_back(entryLines(c, layouts, known));
            }
            members.push_back({listLines(c, layouts, "abilities", abilities), true, true});
        }
        if (c.chance(60)) {
            std::vector<QByteArrayList> ids;
            for (int k = c.pick(0, 5); k > 0; --k)
                ids.push_back({number(c.pick(0, 65))});
            members.push_back({listLines(c, layouts, "usable_by", ids), true, true});
        }
        if (layouts & FurtherMembers)
            for (int k = c.pick(0, 3); k > 0; --k)
                members.insert(
                    members.begin() + c.pick(0, int(members.size())),
                    {c.chance(40) ? spread(c, furtherMember(c)) : QByteArrayList{furtherMember(c)}, true, true});
        if ((layouts & OtherOrders) && c.chance(50))
            shuffle(c, members);

        if ((layouts & Refusable) && c.chance(5)) // a list twice
            for (std::size_t m = 0; m < members.size(); ++m)
                if (members[m].followable && members[m].lines.front().contains(": [")) {
                    members.push_back(members[m]);
                    break;
                }
        QByteArrayList item{"{", "  \"id\": " + number(100 + it) + ",",
                            "  \"name\": " + text(c, (layouts & OddNames) != 0)};
        if ((layouts & Refusable) && !members.empty() && c.chance(5)) { // a member before the name
            item.insert(c.pick(1, 2), "  " + members.front().lines.join("\n  ") + ",");
            members.erase(members.begin());
        }
        if ((layouts & Refusable) && c.chance(4)) // an object with a name and a realm before the item's own
            item.insert(1, "  \"o\": {\n    \"id\": 5,\n    \"name\": \"Z\",\n    \"realm\": 3\n  },");
        if ((layouts & Refusable) && c.chance(4)) // a text beside the name
            item.back() += ", \"note\": " + text(c, (layouts & OddNames) != 0);
        if ((layouts & Refusable) && c.chance(4)) // the id and the name on one line
            join(c, item, item.size() - 2);
        if ((layouts & MembersOnBraceLines) && c.chance(30))
            join(c, item, 0); // {"id": 100,
        for (std::size_t m = 0; m < members.size(); ++m) {
            item.back() += ',';
            const bool follows = m > 0 && members[m - 1].followable && (layouts & SeveralPerLine) && c.chance(40);
            for (qsizetype l = 0; l < members[m].lines.size(); ++l) {
                if (l == 0 && follows)
                    item.back() += ' ' + members[m].lines[l]; // ], "realm": 2
                else
                    item << "  " + members[m].lines[l];
            }
        }
        if ((layouts & MembersOnBraceLines) && !members.empty() && members.back().mayClose && c.chance(40))
            item.back() += '}';
        else
            item << "}";
        if (it + 1 < itemCount)
            item.back() += ',';
        for (const QByteArray& l : item)
            out << indent + "  " + l;
    }
    if (wrapped) {
        out << "  ],";
        if ((layouts & NamedObjects) && c.chance(30))
            out << "  \"meta\": {"
                << "    \"id\": 4,"
                << "    \"name\": \"after\","
                << "    \"bonus_level\": 30"
                << "  },";
        if ((layouts & NamedObjects) && c.chance(30))
            out << "  \"name\": \"static_objects\",";
        out << "  \"count\": " + number(itemCount) << "}";
    } else
        out << "]";
    QByteArray bytes = out.join('\n') + '\n';
    if (c.chance(20))
        bytes.replace("\n", "\r\n");
    return bytes;
}

// What a JSON reading of one item gives under the scanner's rules.
struct Item {
    int id = 0;
    QByteArray name;               // as the record holds it: Windows-1252, trimmed, cut at 76 bytes
    int alb = 0, hib = 0, mid = 0; // 0xFFFF each when no class is set
    int bonusLevel = 0;            // after the drops and the cap
    int realm = 0;
    std::array<std::array<int, 4>, BonusCount> bonuses{};     // type, value, id, requirement_id
    std::array<std::array<int, 2>, AbilityCount> abilities{}; // spell, magic_type's low 8 bits
    bool operator==(const Item&) const = default;
};

struct Reading {
    bool valid = false;
    std::vector<Item> kept;
    bool tooManyBonuses = false;
    bool tooManyAbilities = false;
};

inline Reading ReadAsJson(const QByteArray& bytes)
{
    Reading r;
    QJsonParseError error;
    // The export's bytes are single-byte Windows-1252 characters, as the records store them: a byte that is no
    // escape stays the byte it is, so the reading takes the text as that code page before it parses.
    const QJsonDocument doc = QJsonDocument::fromJson(FromCp1252(bytes).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return r;
    r.valid = true;
    const QJsonArray items = doc.isArray() ? doc.array() : doc.object().value(QLatin1String("items")).toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        auto integer = [](const QJsonValue& x) { return static_cast<std::int32_t>(x.toDouble()); };
        Item item;
        item.id = integer(o.value(QLatin1String("id")));
        for (const char32_t ch : o.value(QLatin1String("name")).toString().toUcs4()) {
            if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch <= 0x9F)) // control characters are dropped
                continue;
            const QString one = QString::fromUcs4(&ch, 1);
            item.name += ch > 0xFFFF ? QByteArray("?") : ToCp1252(one);
        }
        while (item.name.startsWith(' '))
            item.name.remove(0, 1);
        while (item.name.endsWith(' '))
            item.name.chop(1);
        item.name.truncate(76);
        for (const QJsonValue& c : o.value(QLatin1String("usable_by")).toArray()) {
            const ClassBit b = JsonClassIdMap(integer(c));
            (b.Realm == 1 ? item.alb : b.Realm == 2 ? item.hib : item.mid) |= b.Realm ? b.Bit : 0;
        }
        if (item.alb == 0 && item.hib == 0 && item.mid == 0)
            item.alb = item.hib = item.mid = 0xFFFF;
        const int category = o.contains(QLatin1String("category")) ? integer(o.value(QLatin1String("category"))) : 0;
        const int slot = integer(o.value(QLatin1String("slot"))) & 0xFF;
        int bonusLevel =
            o.contains(QLatin1String("bonus_level")) ? integer(o.value(QLatin1String("bonus_level"))) & 0xFF : 99;
        if (category == 8 && slot != 1 && slot != 17)
            bonusLevel = 2;
        if (bonusLevel > 50)
            bonusLevel = 5;
        item.bonusLevel = bonusLevel;
        item.realm = integer(o.value(QLatin1String("realm"))) & 0xFF;
        const QJsonArray bonuses = o.value(QLatin1String("bonuses")).toArray();
        r.tooManyBonuses = r.tooManyBonuses || bonuses.size() > BonusCount;
        for (qsizetype k = 0; k < std::min<qsizetype>(bonuses.size(), BonusCount); ++k) {
            const QJsonObject e = bonuses[k].toObject();
            const char* const names[] = {"type", "value", "id", "requirement_id"};
            for (int m = 0; m < 4; ++m)
                item.bonuses[std::size_t(k)][std::size_t(m)] = integer(e.value(QLatin1String(names[m])));
        }
        const QJsonArray abilities = o.value(QLatin1String("abilities")).toArray();
        r.tooManyAbilities = r.tooManyAbilities || abilities.size() > AbilityCount;
        for (qsizetype k = 0; k < std::min<qsizetype>(abilities.size(), AbilityCount); ++k) {
            const QJsonObject e = abilities[k].toObject();
            item.abilities[std::size_t(k)] = {integer(e.value(QLatin1String("spell"))),
                                              integer(e.value(QLatin1String("magic_type"))) & 0xFF};
        }
        if (bonusLevel >= 5)
            r.kept.push_back(item);
    }
    return r;
}

// The same fields of a record the scanner kept.
inline Item FromRecord(const PrecompBlock& p)
{
    Item item;
    item.id = p.Id;
    item.name = p.Name.bytes();
    item.alb = p.AlbClasses;
    item.hib = p.HibClasses;
    item.mid = p.MidClasses;
    item.bonusLevel = p.BonusLevel;
    item.realm = p.Realm;
    for (int k = 0; k < BonusCount; ++k)
        item.bonuses[std::size_t(k)] = {p.BonusType[k], p.BonusValue[k], p.BonusId[k], p.BonusReq[k]};
    for (int k = 0; k < AbilityCount; ++k)
        item.abilities[std::size_t(k)] = {p.Spell[k], p.MagicType[k]};
    return item;
}

} // namespace exportlayouts
