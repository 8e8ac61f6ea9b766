#include "compiler/jsonscan.h"

#include "vault/text.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

QByteArrayView trimmed(QByteArrayView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// Steps shared by the three line readers: drop everything through the third double quote, then the first
// comma, (for text) the first remaining double quote, and the first colon. The rest goes into `out`.
void lineValueText(QByteArrayView line, bool dropQuote, std::string& out)
{
    QByteArrayView s = trimmed(line);
    for (int n = 0; n < 3; ++n) {
        const qsizetype q = s.indexOf('"');
        if (q < 0)
            break;
        s = s.sliced(q + 1);
    }
    const qsizetype comma = s.indexOf(',');
    out.clear();
    out.reserve(static_cast<std::size_t>(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i)
        if (i != comma)
            out.push_back(s[i]);
    if (dropQuote) {
        const auto q = out.find('"');
        if (q != std::string::npos)
            out.erase(q, 1);
    }
    const auto colon = out.find(':');
    if (colon != std::string::npos)
        out.erase(colon, 1);
}

std::string& scratch()
{
    thread_local std::string buffer;
    return buffer;
}

std::optional<std::int32_t> parseInt(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i == s.size())
        return std::nullopt;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
        if (v > std::int64_t{1} << 31)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// A plain decimal number: sign, digits with an optional "." part, an optional exponent. No words, no hex.
std::optional<double> parseFloat(const std::string& text)
{
    const QByteArrayView s = trimmed(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    qsizetype i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        int expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    bool ok = false;
    const double v = s.toByteArray().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

QByteArray JsonLineStr(QByteArrayView line)
{
    std::string& s = scratch();
    lineValueText(line, true, s);
    return trimmed(QByteArrayView(s.data(), static_cast<qsizetype>(s.size()))).toByteArray();
}

std::optional<std::int32_t> JsonLineInt(QByteArrayView line)
{
    std::string& s = scratch();
    lineValueText(line, false, s);
    return parseInt(s);
}

std::optional<double> JsonLineFloat(QByteArrayView line)
{
    std::string& s = scratch();
    lineValueText(line, false, s);
    return parseFloat(s);
}

JsonExport::JsonExport(QByteArray bytes) : m_bytes(std::move(bytes))
{
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    m_lines.reserve(static_cast<std::size_t>(size / 24 + 1));
    qsizetype begin = 0;
    qsizetype i = 0;
    while (i < size) {
        // Line breaks are rare next to the text, so jump to the next LF and look for a CR only when one is there.
        const void* lf = std::memchr(data + i, '\n', static_cast<std::size_t>(size - i));
        const qsizetype stop = lf ? static_cast<const char*>(lf) - data : size;
        const void* cr = std::memchr(data + i, '\r', static_cast<std::size_t>(stop - i));
        if (cr) {
            const qsizetype at = static_cast<const char*>(cr) - data;
            m_lines.push_back({begin, at - begin});
            i = at + 1;
            if (i < size && data[i] == '\n')
                ++i;
        } else if (lf) {
            m_lines.push_back({begin, stop - begin});
            i = stop + 1;
        } else {
            m_lines.push_back({begin, size - begin});
            i = size;
        }
        begin = i;
    }
}

JsonExport LoadJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return JsonExport(std::move(bytes));
}

namespace
{
constexpr QByteArrayView NamePattern = "\"name\":";

// The member patterns in the order they are tried; a line acts on the first one it contains.
enum Member : std::uint8_t {
    NoMember,
    Category,
    Realm,
    Slot,
    Artifact,
    BonusLevel,
    ClampedDps,
    BaseQuality,
    ClampedArmorFactor,
    Absorption,
    Speed,
    ShieldSize,
    DamageType,
    Range,
    TwoHanded,
    LeftHanded,
    Bonuses,
    Abilities,
    UsableBy,
};
constexpr QByteArrayView MemberPatterns[] = {
    "",
    "\"category\": ",
    "\"realm\": ",
    "\"slot\": ",
    "\"artifact\": ",
    "\"bonus_level\": ",
    "\"clamped_dps\": ",
    "\"base_quality\": ",
    "\"clamped_armor_factor\": ",
    "\"absorption\": ",
    "\"speed\": ",
    "\"shield_size\": ",
    "\"damage_type\": ",
    "\"range\": ",
    "\"two_handed\": 1",
    "\"left_handed\": 1",
    "\"bonuses\": [",
    "\"abilities\": [",
    "\"usable_by\": [",
};

constexpr std::uint8_t HasName = 0x80;

// Every pattern starts with a double quote, so only the places after a quote need comparing: one pass over
// the line finds the name pattern and the first member pattern in table order.
std::uint8_t classify(QByteArrayView line)
{
    const char* data = line.data();
    const qsizetype size = line.size();
    std::uint8_t best = 0xFF;
    bool name = false;
    qsizetype i = 0;
    while (i < size) {
        const void* q = std::memchr(data + i, '"', static_cast<std::size_t>(size - i));
        if (!q)
            break;
        const qsizetype at = static_cast<const char*>(q) - data;
        const QByteArrayView rest = line.sliced(at);
        if (rest.size() > 1) {
            if (rest.startsWith(NamePattern))
                name = true;
            for (std::uint8_t m = Category; m < best && m <= UsableBy; ++m) {
                const QByteArrayView p = MemberPatterns[m];
                if (rest[1] == p[1] && rest.startsWith(p)) {
                    best = m;
                    break;
                }
            }
        }
        i = at + 1;
    }
    const std::uint8_t member = best == 0xFF ? std::uint8_t{NoMember} : best;
    return static_cast<std::uint8_t>(member | (name ? HasName : 0));
}

QString excerpt(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    constexpr qsizetype Max = 40;
    QString s = FromCp1252(t.first(std::min(t.size(), Max)));
    if (t.size() > Max)
        s += QStringLiteral("...");
    return s;
}

class Scanner
{
public:
    Scanner(const JsonExport& lines, const QString& sourceName, const ScanHooks& hooks)
        : m_lines(lines), m_source(QFileInfo(sourceName).fileName()), m_hooks(hooks), m_n(lines.lineCount())
    {
        if (m_source.isEmpty())
            m_source = sourceName;
    }

    int run()
    {
        if (m_n == 0)
            fail(0, QStringLiteral("the file is empty; expected a JSON item export"));
        m_kinds.resize(static_cast<std::size_t>(m_n));
        bool anyItem = false;
        for (qsizetype i = 0; i < m_n; ++i) {
            m_kinds[static_cast<std::size_t>(i)] = classify(m_lines.line(i));
            anyItem = anyItem || hasName(i);
        }
        if (!anyItem)
            fail(0, QStringLiteral("no line holds an item's name member; expected lines like \"name\": "
                                   "\"Item Name\", (is this a JSON item export?)"));
        for (qsizetype i = 0; i < m_n; ++i)
            if (hasName(i))
                scanItem(i);
        return m_kept;
    }

private:
    bool hasName(qsizetype i) const { return (m_kinds[static_cast<std::size_t>(i)] & HasName) != 0; }
    std::uint8_t member(qsizetype i) const { return m_kinds[static_cast<std::size_t>(i)] & 0x7F; }

    [[noreturn]] void fail(qsizetype index, const QString& what) const
    {
        throw FileError(QStringLiteral("%1, line %2: %3").arg(m_source, QString::number(index + 1), what));
    }

    std::int32_t intAt(qsizetype index, const QString& what) const
    {
        const auto v = JsonLineInt(m_lines.line(index));
        if (!v)
            fail(index,
                 QStringLiteral("expected %1 (a whole number), found \"%2\"").arg(what, excerpt(m_lines.line(index))));
        return *v;
    }

    double floatAt(qsizetype index, const QString& what) const
    {
        const auto v = JsonLineFloat(m_lines.line(index));
        if (!v)
            fail(
                index,
                QStringLiteral("expected %1 (a decimal number), found \"%2\"").arg(what, excerpt(m_lines.line(index))));
        return *v;
    }

    std::uint8_t byteAt(qsizetype index, Member m) const
    {
        return static_cast<std::uint8_t>(intAt(index, memberName(m)));
    }

    static QString memberName(Member m)
    {
        const QByteArrayView p = MemberPatterns[m];
        return QString::fromLatin1(p.sliced(0, p.indexOf(':')));
    }

    // A list line; a list that runs past the last line was never closed.
    QByteArrayView listLine(qsizetype index, qsizetype header) const
    {
        if (index >= m_n)
            fail(header, QStringLiteral("the list %1 opened here is not closed; expected a line with \"]\" "
                                        "before the end of the file")
                             .arg(excerpt(m_lines.line(header))));
        return m_lines.line(index);
    }

    void scanItem(qsizetype i)
    {
        PrecompBlock p{};
        ClearPrecompBlock(p);
        ++m_seq;
        if (i == 0)
            fail(i, QStringLiteral("an item's name is on the first line; expected the item's id on the line "
                                   "before its name"));
        p.Id = intAt(i - 1, QStringLiteral("the item's id on the line before its name"));
        p.Name.assign(JsonLineStr(m_lines.line(i)));
        p.Seq = m_seq;

        // The last line of the file never takes part.
        for (qsizetype j = i + 1; j < m_n - 1 && !hasName(j); ++j)
            applyMember(p, j);

        deriveFields(p);
        if (m_hooks.pumpEvents)
            m_hooks.pumpEvents();
        if (p.BonusLevel >= 5) {
            ++m_kept;
            if (m_hooks.kept)
                m_hooks.kept(p);
        }
    }

    void applyMember(PrecompBlock& p, qsizetype j)
    {
        const auto m = static_cast<Member>(member(j));
        switch (m) {
        case NoMember:
            break;
        case Category:
            p.Category = intAt(j, memberName(m));
            break;
        case Realm:
            p.Realm = byteAt(j, m);
            break;
        case Slot:
            p.JsonSlot = byteAt(j, m);
            break;
        case Artifact:
            if (m_lines.line(j).contains("true"))
                p.Artifact = 1;
            break;
        case BonusLevel:
            p.BonusLevel = byteAt(j, m);
            break;
        case ClampedDps:
            p.Dps = floatAt(j, memberName(m));
            break;
        case BaseQuality:
            p.Quality = byteAt(j, m);
            break;
        case ClampedArmorFactor:
            p.ArmorFactor = byteAt(j, m);
            break;
        case Absorption:
            p.Absorb = byteAt(j, m);
            break;
        case Speed:
            p.Speed = floatAt(j, memberName(m));
            break;
        case ShieldSize:
            p.ShieldSize = byteAt(j, m);
            break;
        case DamageType:
            p.DamageType = byteAt(j, m);
            break;
        case Range:
            p.Ranged = 1;
            break;
        case TwoHanded:
            p.TwoHanded = 1;
            break;
        case LeftHanded:
            p.LeftHanded = 1;
            break;
        case Bonuses:
            bonusList(p, j);
            break;
        case Abilities:
            abilityList(p, j);
            break;
        case UsableBy:
            classList(p, j);
            break;
        }
    }

    void warn(const QString& caption, const QString& text) const
    {
        if (m_hooks.warning)
            m_hooks.warning(caption, text);
    }

    void bonusList(PrecompBlock& p, qsizetype header)
    {
        int k = 1;
        for (qsizetype l = header + 1;; ++l) {
            if (listLine(l, header).contains(']'))
                return;
            if (k > BonusCount) {
                warn(QStringLiteral("12 Stat warning"), QStringLiteral("Something has more than 12 stats!"));
                continue;
            }
            const std::size_t e = static_cast<std::size_t>(k - 1);
            if (listLine(l, header).contains("\"type\": "))
                p.BonusType[e] = intAt(l++, QStringLiteral("\"type\""));
            if (listLine(l, header).contains("\"value\": "))
                p.BonusValue[e] = intAt(l++, QStringLiteral("\"value\""));
            if (listLine(l, header).contains("\"id\": "))
                p.BonusId[e] = intAt(l++, QStringLiteral("\"id\""));
            if (listLine(l, header).contains("\"requirement_id\": "))
                p.BonusReq[e] = intAt(l++, QStringLiteral("\"requirement_id\""));
            if (listLine(l, header).contains('}'))
                ++k;
        }
    }

    void abilityList(PrecompBlock& p, qsizetype header)
    {
        int k = 1;
        for (qsizetype l = header + 1;; ++l) {
            if (listLine(l, header).contains(']'))
                return;
            if (k > AbilityCount) {
                warn(QStringLiteral("2 proc warning"), QStringLiteral("Something has more than 2 procs!"));
                continue;
            }
            const std::size_t e = static_cast<std::size_t>(k - 1);
            if (listLine(l, header).contains("\"spell\": "))
                p.Spell[e] = intAt(l++, QStringLiteral("\"spell\""));
            if (listLine(l, header).contains("\"magic_type\": "))
                p.MagicType[e] = static_cast<std::uint8_t>(intAt(l++, QStringLiteral("\"magic_type\"")));
            if (listLine(l, header).contains('}'))
                ++k;
        }
    }

    void classList(PrecompBlock& p, qsizetype header)
    {
        for (qsizetype l = header + 1;; ++l) {
            if (listLine(l, header).contains(']'))
                return;
            const ClassBit c = JsonClassIdMap(intAt(l, QStringLiteral("a class id")));
            if (c.Realm == 1)
                p.AlbClasses |= c.Bit;
            else if (c.Realm == 2)
                p.HibClasses |= c.Bit;
            else if (c.Realm == 3)
                p.MidClasses |= c.Bit;
        }
    }

    static void deriveFields(PrecompBlock& p)
    {
        p.Level = p.Absorb == 0 ? p.ArmorFactor : static_cast<std::uint8_t>(p.ArmorFactor >> 1);
        if (p.Dps > 0.0) {
            // Nearest, halves to even (the default rounding mode); only the low 8 bits are kept, which the
            // remainder by 256 gives exactly even for numbers too large for any integer type.
            double r = std::fmod(std::nearbyint((p.Dps - 1.2) / 0.3), 256.0);
            if (r < 0)
                r += 256.0;
            p.Level = static_cast<std::uint8_t>(r);
        }
        p.SlotType = JsonSlotMap(p.JsonSlot);
        switch (p.Category) {
        case 1:
            p.SlotType = 14;
            if (p.LeftHanded == 1)
                p.SlotType = 15;
            if (p.TwoHanded == 1)
                p.SlotType = 17;
            if (p.Ranged == 1)
                p.SlotType = 18;
            break;
        case 3:
            p.SlotType = 16;
            break;
        case 4:
            p.SlotType = 18;
            break;
        case 8:
            if (p.JsonSlot == 1)
                p.SlotType = 9;
            else if (p.JsonSlot == 17)
                p.SlotType = 7;
            else
                p.BonusLevel = 2; // dropped
            break;
        default:
            break;
        }
        if (p.AlbClasses == 0 && p.HibClasses == 0 && p.MidClasses == 0) {
            p.AlbClasses = 0xFFFF;
            p.HibClasses = 0xFFFF;
            p.MidClasses = 0xFFFF;
        }
        if (p.BonusLevel > 50)
            p.BonusLevel = 5;
        if (p.Level == 0)
            p.Level = p.BonusLevel;
    }

    const JsonExport& m_lines;
    QString m_source;
    const ScanHooks& m_hooks;
    const qsizetype m_n;
    std::vector<std::uint8_t> m_kinds;
    std::int32_t m_seq = 0;
    int m_kept = 0;
};
} // namespace

int ScanJsonExport(const JsonExport& lines, const QString& sourceName, const ScanHooks& hooks)
{
    return Scanner(lines, sourceName, hooks).run();
}

int PreconvertToFile(const JsonExport& lines, const QString& sourceName, const QString& path, const ScanHooks& hooks)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    ScanHooks writing = hooks;
    writing.kept = [&](const PrecompBlock& p) {
        if (file.write(reinterpret_cast<const char*>(&p), sizeof p) != static_cast<qint64>(sizeof p))
            throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        if (hooks.kept)
            hooks.kept(p);
    };
    const int kept = ScanJsonExport(lines, sourceName, writing); // an error closes the file with what it holds
    if (!file.flush())
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    file.close();
    return kept;
}

QString ChoiceLine(const PrecompBlock& p)
{
    return QStringLiteral("ID: %1 : %2").arg(p.Id).arg(FromCp1252(p.Name.view()));
}
