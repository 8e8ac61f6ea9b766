#include "compiler/jsonscan.h"

#include "vault/text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// comma, (for text) the first remaining double quote, and the first colon. `take` gets the rest byte by byte
// and may stop early by returning false. Dropping the comma moves no quote or colon, so each byte's fate is
// known when it is reached.
template <typename F> void forEachValueByte(QByteArrayView line, bool dropQuote, F&& take)
{
    const QByteArrayView t = trimmed(line);
    const char* from = t.data();
    const char* const end = from + t.size();
    int quotes = 0;
    for (const char* c = from; c != end && quotes < 3; ++c)
        if (*c == '"')
            from = c + 1, ++quotes;
    bool comma = false;
    bool quote = !dropQuote;
    bool colon = false;
    for (const char* c = from; c != end; ++c) {
        if (*c == ',' && !comma)
            comma = true;
        else if (*c == '"' && !quote)
            quote = true;
        else if (*c == ':' && !colon)
            colon = true;
        else if (!take(*c))
            return;
    }
}

// What JsonLineStr gives, as far as `out` holds it, without building the whole text: an item's name line.
template <int Capacity> void readText(QByteArrayView line, ShortString<Capacity>& out)
{
    char first[Capacity];
    qsizetype taken = 0; // bytes from the first non-blank on
    qsizetype kept = 0;  // of those, the ones through the last non-blank
    forEachValueByte(line, true, [&](char c) {
        if (taken == 0 && isBlank(c))
            return true;
        if (taken < Capacity)
            first[taken] = c;
        ++taken;
        if (!isBlank(c))
            kept = taken;
        return true;
    });
    out.assign(QByteArrayView(first, std::min<qsizetype>(kept, Capacity)));
}

// The usual integer line, `"member": digits` with one comma or nothing after, read in one step. The general
// steps below give the same number for it (two quotes, the colon and the comma dropped, one blank before the
// digits); up to nine digits stay within 32 bits. Any other form returns false and leaves `out` alone.
inline bool readPlainInt(QByteArrayView t, std::int32_t& out)
{
    const char* const end = t.data() + t.size();
    if (t.isEmpty() || t[0] != '"')
        return false;
    const char* close = t.data() + 1; // member names are short: a plain loop beats a call to memchr
    while (close != end && *close != '"')
        ++close;
    if (end - close < 4 || close[1] != ':' || close[2] != ' ')
        return false;
    const char* const digits = close + 3;
    const char* c = digits;
    std::int32_t v = 0;
    while (c != end && c - digits < 9 && *c >= '0' && *c <= '9')
        v = v * 10 + (*c++ - '0');
    if (c == digits || (c != end && !(*c == ',' && c + 1 == end)))
        return false;
    out = v;
    return true;
}

// Leading blanks or tabs, a sign, digits, nothing else; within 32 bits.
// Returns the number through `out`, not as an optional, so the scanner's reads stay in registers.
inline bool readInt(QByteArrayView line, std::int32_t& out)
{
    if (readPlainInt(trimmed(line), out))
        return true;
    enum { Lead, Sign, Digits, Bad } state = Lead;
    bool negative = false;
    std::int64_t v = 0;
    forEachValueByte(line, false, [&](char c) {
        const bool digit = c >= '0' && c <= '9';
        if (state == Lead && (c == ' ' || c == '\t'))
            return true;
        if (state == Lead && (c == '+' || c == '-')) {
            negative = c == '-';
            state = Sign;
            return true;
        }
        if (!digit) {
            state = Bad;
            return false;
        }
        v = v * 10 + (c - '0');
        state = v > std::int64_t{1} << 31 ? Bad : Digits;
        return state == Digits;
    });
    if (state != Digits)
        return false;
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// A plain decimal number: sign, digits with an optional "." part, an optional exponent. No words, no hex.
// A number too small for a double is 0 (with its sign, as rounding gives); one too large is not a number.
std::optional<double> parseFloat(QByteArrayView text)
{
    const QByteArrayView s = trimmed(text);
    qsizetype i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const qsizetype mantissa = i;
    int digits = 0;
    // The power of ten of the first non-zero digit, to tell an underflow from an overflow.
    std::int64_t magnitude = 0;
    bool nonZero = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        nonZero = nonZero || s[i] != '0';
        magnitude += nonZero ? 1 : 0;
        ++i, ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (!nonZero && s[i] == '0')
                --magnitude;
            nonZero = nonZero || s[i] != '0';
            ++i, ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            expNegative = s[i++] == '-';
        int expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            exponent = std::min<std::int64_t>(exponent * 10 + (s[i] - '0'), 1'000'000'000);
            ++i, ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;
    double v = 0.0;
    const auto [end, error] = std::from_chars(s.data() + mantissa, s.data() + s.size(), v);
    if (error == std::errc::result_out_of_range && nonZero && magnitude + exponent < 0)
        return negative ? -0.0 : 0.0;
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return negative ? -v : v;
}
} // namespace

QByteArray JsonLineStr(QByteArrayView line)
{
    QByteArray out;
    out.reserve(line.size());
    forEachValueByte(line, true, [&](char c) {
        out.append(c);
        return true;
    });
    return trimmed(out).toByteArray();
}

std::optional<std::int32_t> JsonLineInt(QByteArrayView line)
{
    std::int32_t v = 0;
    if (!readInt(line, v))
        return std::nullopt;
    return v;
}

std::optional<double> JsonLineFloat(QByteArrayView line)
{
    // Numbers are short; a long value is refused by the grammar all the same, so its bytes go to the heap.
    char small[64];
    std::string big;
    qsizetype n = 0;
    forEachValueByte(line, false, [&](char c) {
        if (n < qsizetype(sizeof small))
            small[n] = c;
        else {
            if (big.empty())
                big.assign(small, sizeof small);
            big.push_back(c);
        }
        ++n;
        return true;
    });
    return parseFloat(big.empty() ? QByteArrayView(small, n) : QByteArrayView(big));
}

namespace
{
// Calls `found(offset)` for each byte of [data, data + size) that is one of the three given bytes, in order.
// Sixteen bytes at a time where the machine has SSE2; `limit` is where reading must stop (the end of the
// file), which may lie past `size`, so a short line is looked at in one step.
template <typename F>
inline void forEachByteOf(const char* data, qsizetype size, const char* limit, char a, char b, char c, F&& found)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    for (; i < size && limit - (data + i) >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc))));
        if (size - i < 16)
            bits &= (1u << (size - i)) - 1;
        while (bits != 0) {
            found(i + std::countr_zero(bits));
            bits &= bits - 1;
        }
    }
#else
    (void)limit;
#endif
    for (; i < size; ++i)
        if (data[i] == a || data[i] == b || data[i] == c)
            found(i);
}
} // namespace

JsonExport::JsonExport(QByteArray bytes) : m_bytes(std::move(bytes))
{
    m_ends.reserve(static_cast<std::size_t>(m_bytes.size() / 16 + 1));
    findBreaks(0, m_bytes.size());
    endLastLine();
}

namespace
{
// The bytes of a 64-byte step that follow an odd run of backslashes, for the step's backslashes. `carry` is 1
// when the step before ended in such a run, and is set for the next step. A run's start at an odd place
// turns the alternating pattern of its escaped bytes around; the sum finds the runs' ends without a loop.
inline std::uint64_t escapedBytes(std::uint64_t backslashes, std::uint64_t& carry)
{
    constexpr std::uint64_t Even = 0x5555555555555555u;
    backslashes &= ~carry; // a backslash escaped by the step before starts no run
    const std::uint64_t followsBackslash = backslashes << 1 | carry;
    const std::uint64_t oddStarts = backslashes & ~Even & ~followsBackslash;
    std::uint64_t evenStartedRuns = 0;
    carry = __builtin_add_overflow(oddStarts, backslashes, &evenStartedRuns) ? 1 : 0;
    return (Even ^ (evenStartedRuns << 1)) & followsBackslash;
}

// Each bit set where an odd number of the bits at or below it is set in `x`: inside a string, for the quotes.
inline std::uint64_t prefixXor(std::uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}
} // namespace

void JsonExport::findBreaks(qsizetype from, qsizetype to)
{
    const char* data = m_bytes.constData();
    // Every CR and LF ends a line but the LF of a CR LF pair.
    auto lineBreak = [&](qsizetype at) {
        if (data[at] == '\r' || at == 0 || data[at - 1] != '\r')
            m_ends.push_back(at);
    };
    qsizetype i = from;
#if defined(__SSE2__)
    // 64 bytes a step: lines are short, so a wider step wastes little and loops less. The same step counts the
    // brackets outside strings from bit masks of the step's quotes, backslashes and brackets, so the count
    // costs no second trip over the bytes. Locals, so that the carried state stays in registers.
    qsizetype open = m_brackets.open;
    std::uint64_t inStringCarry = m_brackets.inString ? 1 : 0;
    std::uint64_t escapeCarry = m_brackets.escaped ? 1 : 0;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i opener = _mm_set1_epi8('{'); // "[" and "{" differ only in the bit 0x20, as "]" and "}" do
    const __m128i closer = _mm_set1_epi8('}');
    struct Marks {
        std::uint64_t breaks = 0, quotes = 0, backslashes = 0, openers = 0, closers = 0;
    };
    auto bits = [](__m128i eq, int shift) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(eq))) << shift;
    };
    for (; to - i >= 64; i += 64) {
        __m128i v[4];
        Marks m;
        for (int k = 0; k < 4; ++k) {
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * k));
            const __m128i folded = _mm_or_si128(v[k], caseBit);
            m.breaks |= bits(_mm_or_si128(_mm_cmpeq_epi8(v[k], lf), _mm_cmpeq_epi8(v[k], cr)), 16 * k);
            m.quotes |= bits(_mm_cmpeq_epi8(v[k], quote), 16 * k);
            m.openers |= bits(_mm_cmpeq_epi8(folded, opener), 16 * k);
            m.closers |= bits(_mm_cmpeq_epi8(folded, closer), 16 * k);
        }
        // Backslashes are rare in an export: one look for the whole step, and their marks only when it has some.
        const __m128i anyBackslash =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v[0], backslash), _mm_cmpeq_epi8(v[1], backslash)),
                         _mm_or_si128(_mm_cmpeq_epi8(v[2], backslash), _mm_cmpeq_epi8(v[3], backslash)));
        if ((_mm_movemask_epi8(anyBackslash) | escapeCarry) != 0) {
            for (int k = 0; k < 4; ++k)
                m.backslashes |= bits(_mm_cmpeq_epi8(v[k], backslash), 16 * k);
            m.quotes &= ~escapedBytes(m.backslashes, escapeCarry);
        }
        std::uint64_t inString = prefixXor(m.quotes) ^ (0 - inStringCarry);
        for (std::uint64_t rest = m.breaks; rest != 0; rest &= rest - 1) {
            const int at = std::countr_zero(rest);
            if ((inString >> at & 1) != 0) // a string left open ends with its line
                inString ^= ~std::uint64_t{0} << at;
            lineBreak(i + at);
        }
        open += std::popcount(m.openers & ~inString) - std::popcount(m.closers & ~inString);
        inStringCarry = inString >> 63;
    }
    m_brackets.open = open;
    m_brackets.inString = inStringCarry != 0;
    m_brackets.escaped = escapeCarry != 0;
#endif
    for (; i < to; ++i) {
        if (data[i] == '\n' || data[i] == '\r') {
            m_brackets.lineBreak();
            lineBreak(i);
        } else {
            m_brackets.byte(data[i]);
        }
    }
}

void JsonExport::endLastLine()
{
    const qsizetype size = m_bytes.size();
    if (size > 0 && (m_ends.empty() || afterBreak(m_ends.back()) < size))
        m_ends.push_back(size);
}

JsonExport LoadJsonFile(const QString& path)
{
    QFile file;
    QString reason;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered, reason))
        throw FileError(QStringLiteral("Cannot open %1: %2").arg(path, reason));
    auto readError = [&] { return FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())); };
    // Read a piece at a time and find its line breaks while its bytes are still in the cache: the export is
    // larger than the cache, and a second trip through memory costs about as much as the read.
    constexpr qsizetype Piece = 256 * 1024;
    JsonExport e;
    const auto size = static_cast<qsizetype>(file.size());
    e.m_bytes = QByteArray(size, Qt::Uninitialized);
    e.m_ends.reserve(static_cast<std::size_t>(size / 16 + 1));
    qsizetype done = 0;
    while (done < size) {
        const qint64 n = file.read(e.m_bytes.data() + done, std::min(Piece, size - done));
        if (n < 0)
            throw readError();
        if (n == 0)
            break; // the file became shorter
        e.findBreaks(done, done + n);
        done += n;
    }
    e.m_bytes.truncate(done);
    // Whatever was added since the size was taken.
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw readError();
    if (!rest.isEmpty()) {
        e.m_bytes += rest;
        e.findBreaks(done, e.m_bytes.size());
    }
    e.endLastLine();
    return e;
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

// What a line holds, found in one look at it: the first member pattern in table order, and whether it holds
// the name pattern, a "]", a "}" and the members that the bonus and ability lists read.
using LineKind = std::uint16_t;
constexpr LineKind MemberMask = 0x1F;
constexpr LineKind HasName = 1 << 5;
constexpr LineKind HasBracket = 1 << 6;
constexpr LineKind HasBrace = 1 << 7;
constexpr LineKind HasType = 1 << 8;
constexpr LineKind HasValue = 1 << 9;
constexpr LineKind HasId = 1 << 10;
constexpr LineKind HasRequirement = 1 << 11;
constexpr LineKind HasSpell = 1 << 12;
constexpr LineKind HasMagicType = 1 << 13;
// The lines a bonus or ability list acts on while it takes entries; it passes over every other line.
constexpr LineKind ListActive =
    HasBracket | HasBrace | HasType | HasValue | HasId | HasRequirement | HasSpell | HasMagicType;
static_assert(UsableBy <= MemberMask);

// What a pattern at this place gives: a member (its table order) or one of the flags.
struct Found {
    std::uint8_t member = NoMember;
    LineKind flag = 0;
};

inline bool at(QByteArrayView rest, QByteArrayView pattern)
{
    return rest.size() >= pattern.size() && std::memcmp(rest.data(), pattern.data(), pattern.size()) == 0;
}

// The patterns that start at a double quote; they differ in their second byte or further on, so at most one
// matches at any place.
Found patternAt(QByteArrayView rest)
{
    auto member = [](Member m) { return Found{m, 0}; };
    switch (rest.size() > 1 ? rest[1] : 0) {
    case 'a':
        if (at(rest, MemberPatterns[Artifact]))
            return member(Artifact);
        if (at(rest, MemberPatterns[Absorption]))
            return member(Absorption);
        if (at(rest, MemberPatterns[Abilities]))
            return member(Abilities);
        break;
    case 'b':
        if (at(rest, MemberPatterns[BonusLevel]))
            return member(BonusLevel);
        if (at(rest, MemberPatterns[BaseQuality]))
            return member(BaseQuality);
        if (at(rest, MemberPatterns[Bonuses]))
            return member(Bonuses);
        break;
    case 'c':
        if (at(rest, MemberPatterns[Category]))
            return member(Category);
        if (at(rest, MemberPatterns[ClampedDps]))
            return member(ClampedDps);
        if (at(rest, MemberPatterns[ClampedArmorFactor]))
            return member(ClampedArmorFactor);
        break;
    case 'd':
        if (at(rest, MemberPatterns[DamageType]))
            return member(DamageType);
        break;
    case 'i':
        if (at(rest, "\"id\": "))
            return {NoMember, HasId};
        break;
    case 'l':
        if (at(rest, MemberPatterns[LeftHanded]))
            return member(LeftHanded);
        break;
    case 'm':
        if (at(rest, "\"magic_type\": "))
            return {NoMember, HasMagicType};
        break;
    case 'n':
        if (at(rest, NamePattern))
            return {NoMember, HasName};
        break;
    case 'r':
        if (at(rest, MemberPatterns[Realm]))
            return member(Realm);
        if (at(rest, MemberPatterns[Range]))
            return member(Range);
        if (at(rest, "\"requirement_id\": "))
            return {NoMember, HasRequirement};
        break;
    case 's':
        if (at(rest, MemberPatterns[Slot]))
            return member(Slot);
        if (at(rest, MemberPatterns[Speed]))
            return member(Speed);
        if (at(rest, MemberPatterns[ShieldSize]))
            return member(ShieldSize);
        if (at(rest, "\"spell\": "))
            return {NoMember, HasSpell};
        break;
    case 't':
        if (at(rest, MemberPatterns[TwoHanded]))
            return member(TwoHanded);
        if (at(rest, "\"type\": "))
            return {NoMember, HasType};
        break;
    case 'u':
        if (at(rest, MemberPatterns[UsableBy]))
            return member(UsableBy);
        break;
    case 'v':
        if (at(rest, "\"value\": "))
            return {NoMember, HasValue};
        break;
    default:
        break;
    }
    return {};
}

// `limit` is the end of the file: the byte search may look past the line's end, never past the file's. Kept
// inline in the loop that classifies every line.
[[gnu::always_inline]] inline LineKind classify(QByteArrayView line, const char* limit)
{
    LineKind kind = 0;
    std::uint8_t best = 0xFF;
    forEachByteOf(line.data(), line.size(), limit, '"', ']', '}', [&](qsizetype i) {
        switch (line[i]) {
        case ']':
            kind |= HasBracket;
            break;
        case '}':
            kind |= HasBrace;
            break;
        default: {
            const Found f = patternAt(line.sliced(i));
            kind |= f.flag;
            if (f.member != NoMember && f.member < best)
                best = f.member;
        }
        }
    });
    return static_cast<LineKind>(kind | (best == 0xFF ? LineKind{NoMember} : LineKind{best}));
}

// A record as each item starts: its pad bytes zero, its fields cleared. Copied, which costs less than clearing.
const PrecompBlock& blankRecord()
{
    static const PrecompBlock blank = [] {
        PrecompBlock p{};
        ClearPrecompBlock(p);
        return p;
    }();
    return blank;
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

    // The checks made before any item is scanned.
    void check() const
    {
        if (m_n == 0)
            fail(0, QStringLiteral("the file is empty; expected a JSON item export"));
        // Any occurrence of the name pattern lies within a line, as it holds no line break.
        if (m_lines.bytes().indexOf(NamePattern) < 0)
            fail(0, QStringLiteral("no line holds an item's name member; expected lines like \"name\": "
                                   "\"Item Name\", (is this a JSON item export?)"));
        checkNotCutOff();
        if (m_lines.line(0).contains(NamePattern)) // as classify finds it: the pattern begins with its quote
            fail(0, QStringLiteral("an item's name is on the first line; expected the item's id on the line "
                                   "before its name"));
    }

    int run()
    {
        check();
        return runChecked();
    }

    // The pass over an export whose checks have run.
    int runChecked()
    {
        m_kinds.resize(static_cast<std::size_t>(m_n));
        for (qsizetype i = 0; i < m_n;)
            i = hasName(i) ? scanItem(i) : i + 1;
        return m_kept;
    }

private:
    bool hasName(qsizetype i) { return (kind(i) & HasName) != 0; }
    std::uint8_t member(qsizetype i) { return static_cast<std::uint8_t>(kind(i) & MemberMask); }
    LineKind kind(qsizetype i)
    {
        if (i >= m_classified)
            classifyTo(i);
        return m_kinds[static_cast<std::size_t>(i)];
    }

    // Lines are classified a block ahead of the scan, so that the scan finds them still in the cache. Out of
    // line, so that each look at a line's kind stays a compare and a load.
    [[gnu::noinline]] void classifyTo(qsizetype i)
    {
        constexpr qsizetype Block = 4096;
        const QByteArrayView all = m_lines.bytes();
        const qsizetype to = std::min(m_n, std::max(i + 1, m_classified + Block));
        for (qsizetype l = m_classified; l < to; ++l)
            m_kinds[static_cast<std::size_t>(l)] = classify(m_lines.line(l), all.data() + all.size());
        m_classified = to;
    }

    // A complete export closes every list and object it opens, whatever its top level holds; one cut off or
    // damaged inside leaves some open, and would otherwise lose items without a word.
    void checkNotCutOff() const
    {
        if (m_lines.openAtEnd() <= 0)
            return;
        qsizetype last = m_n - 1;
        while (last > 0 && trimmed(m_lines.line(last)).isEmpty())
            --last;
        fail(last, QStringLiteral("the export ends at this line, \"%1\", with a list or object still open (cut off or "
                                  "damaged)")
                       .arg(excerpt(m_lines.line(last))));
    }

    // The next line on or after `l` that a bonus or ability list acts on. A list passes over the lines between
    // at once. Long runs of such lines are rare (one "{" per entry is the usual run), so the table of
    // distances that keeps many list headers before one "]" from rescanning the same lines is built only once
    // a long run is met.
    qsizetype nextListLine(qsizetype l)
    {
        constexpr qsizetype ShortRun = 64;
        const qsizetype start = l;
        if (m_toListLine.empty()) {
            while (l < m_n && !(kind(l) & ListActive) && l - start < ShortRun)
                ++l;
            if (l - start < ShortRun)
                return l;
            findListLines();
        }
        while (l < m_n && !(kind(l) & ListActive))
            l += m_toListLine[static_cast<std::size_t>(l)];
        return l;
    }

    // For each line, how far on the next line that a list acts on lies (held at its largest when further).
    void findListLines()
    {
        classifyTo(m_n - 1);
        m_toListLine.resize(static_cast<std::size_t>(m_n));
        qsizetype next = m_n;
        for (qsizetype i = m_n - 1; i >= 0; --i) {
            if (kind(i) & ListActive)
                next = i;
            m_toListLine[static_cast<std::size_t>(i)] =
                static_cast<std::uint32_t>(std::min<qsizetype>(next - i, std::numeric_limits<std::uint32_t>::max()));
        }
    }

    [[noreturn]] void fail(qsizetype index, const QString& what) const
    {
        throw ExportError(QStringLiteral("%1, line %2: %3").arg(m_source, QString::number(index + 1), what));
    }

    // `what` names the value in the message; it is a member or a text, built only when a value is refused.
    template <typename What> std::int32_t intAt(qsizetype index, const What& what) const
    {
        return intIn(m_lines.line(index), index, what);
    }

    // The value in `text`, a part of line `index` (a list's element before its "]"). Inline: the list readers
    // call it for every member they read.
    template <typename What>
    [[gnu::always_inline]] std::int32_t intIn(QByteArrayView text, qsizetype index, const What& what) const
    {
        std::int32_t v = 0;
        if (!readInt(text, v))
            fail(index, QStringLiteral("expected %1 (a whole number), found \"%2\"")
                            .arg(nameOf(what), excerpt(m_lines.line(index))));
        return v;
    }

    double floatAt(qsizetype index, Member m) const
    {
        const auto v = JsonLineFloat(m_lines.line(index));
        if (!v)
            fail(index, QStringLiteral("expected %1 (a decimal number), found \"%2\"")
                            .arg(memberName(m), excerpt(m_lines.line(index))));
        return *v;
    }

    std::uint8_t byteAt(qsizetype index, Member m) const { return static_cast<std::uint8_t>(intAt(index, m)); }

    static QString nameOf(Member m) { return memberName(m); }
    static const QString& nameOf(const QString& text) { return text; }
    static QString nameOf(const char* text) { return QString::fromLatin1(text); }

    static QString memberName(Member m)
    {
        const QByteArrayView p = MemberPatterns[m];
        return QString::fromLatin1(p.sliced(0, p.indexOf(':')));
    }

    // The kind of a list's line; a list that runs past the last line was never closed.
    LineKind listLine(qsizetype index, qsizetype header)
    {
        if (index >= m_n)
            fail(header, QStringLiteral("the list %1 opened here is not closed; expected a line with \"]\" "
                                        "before the end of the file")
                             .arg(excerpt(m_lines.line(header))));
        return kind(index);
    }

    // A list ends at its first line holding "]". When that line has an element before its "]" (a class id, an
    // entry's member), the element is handled first, as the line's only content; the blanks, "}" and "," that
    // close an entry around the "]" are no element. Empty when the line holds none, or when a "[" before the
    // "]" shows that it closes a list of its own ("abilities": [],).
    QByteArrayView closingElement(qsizetype index) const
    {
        const QByteArrayView line = m_lines.line(index);
        return elementOf(line.first(line.indexOf(']')));
    }

    static QByteArrayView elementOf(QByteArrayView beforeBracket)
    {
        qsizetype end = beforeBracket.size();
        while (end > 0 && (isBlank(beforeBracket[end - 1]) || beforeBracket[end - 1] == '}' ||
                           beforeBracket[end - 1] == ','))
            --end;
        const QByteArrayView element = trimmed(beforeBracket.first(end));
        return element.contains('[') ? QByteArrayView() : element;
    }

    // A list that closes on its own header line ("bonuses": [], "usable_by": [2],) ends there, its element read:
    // the lines after it are the item's, not the list's. False for a list that runs on to later lines.
    bool oneLineList(PrecompBlock& p, qsizetype header, Member m)
    {
        if (!(kind(header) & HasBracket))
            return false;
        const QByteArrayView line = m_lines.line(header);
        const qsizetype open = line.indexOf(MemberPatterns[m]) + MemberPatterns[m].size();
        const qsizetype close = line.indexOf(']', open);
        if (close < 0)
            return false;
        const QByteArrayView element = elementOf(line.sliced(open, close - open));
        if (element.isEmpty())
            return true;
        std::int32_t value = 0;
        if (m == UsableBy) {
            setClass(p, intIn(element, header, QStringLiteral("a class id")));
        } else if (m == Bonuses) {
            const int k = memberOf(element, header, BonusMembers, 0, value);
            if (k >= 0)
                storeBonus(p, 0, static_cast<std::size_t>(k), value);
        } else {
            const int k = memberOf(element, header, AbilityMembers, 0, value);
            if (k >= 0)
                storeAbility(p, 0, static_cast<std::size_t>(k), value);
        }
        return true;
    }

    // Member m of entry e.
    static void storeBonus(PrecompBlock& p, std::size_t e, std::size_t m, std::int32_t value)
    {
        (m == 0 ? p.BonusType : m == 1 ? p.BonusValue : m == 2 ? p.BonusId : p.BonusReq)[e] = value;
    }

    static void storeAbility(PrecompBlock& p, std::size_t e, std::size_t m, std::int32_t value)
    {
        if (m == 0)
            p.Spell[e] = value;
        else
            p.MagicType[e] = static_cast<std::uint8_t>(value); // the low 8 bits
    }

    LineKind kindOf(QByteArrayView element) const
    {
        const QByteArrayView all = m_lines.bytes();
        return classify(element, all.data() + all.size());
    }

    // Returns the line where the item's members end: the next name line, or the last line.
    qsizetype scanItem(qsizetype i)
    {
        PrecompBlock p = blankRecord();
        ++m_seq;
        m_dpsLine = -1;
        p.Id = intAt(i - 1, QStringLiteral("the item's id on the line before its name"));
        readText(m_lines.line(i), p.Name);
        p.Seq = m_seq;

        // The last line of the file never takes part.
        qsizetype j = i + 1;
        for (; j < m_n - 1 && !hasName(j); ++j)
            if (member(j) != NoMember) // most lines; a test here costs less than the jump through the switch
                applyMember(p, j);

        deriveFields(p);
        if (m_hooks.pumpEvents)
            m_hooks.pumpEvents();
        if (p.BonusLevel >= 5) {
            ++m_kept;
            if (m_hooks.kept)
                m_hooks.kept(p);
        }
        return j;
    }

    void applyMember(PrecompBlock& p, qsizetype j)
    {
        const auto m = static_cast<Member>(member(j));
        switch (m) {
        case NoMember:
            break;
        case Category:
            p.Category = intAt(j, m);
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
            p.Dps = floatAt(j, m);
            m_dpsLine = j;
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
            p.Speed = floatAt(j, m);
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
            if (!oneLineList(p, j, m))
                bonusList(p, j);
            break;
        case Abilities:
            if (!oneLineList(p, j, m))
                abilityList(p, j);
            break;
        case UsableBy:
            if (!oneLineList(p, j, m))
                classList(p, j);
            break;
        }
    }

    void warn(const QString& caption, const QString& text) const
    {
        if (m_hooks.warning)
            m_hooks.warning(caption, text);
    }

    // An entry's members, in the order a list reads them, each on the line after the one before.
    struct EntryMember {
        LineKind flag;
        const char* name;
    };
    static constexpr EntryMember BonusMembers[] = {
        {HasType, "\"type\""}, {HasValue, "\"value\""}, {HasId, "\"id\""}, {HasRequirement, "\"requirement_id\""}};
    static constexpr EntryMember AbilityMembers[] = {{HasSpell, "\"spell\""}, {HasMagicType, "\"magic_type\""}};

    // The index of the first of members[from..] that `element`, of line `l`, holds, its value read into `value`;
    // -1 for none. Out of line, as few lists close on a member.
    template <std::size_t N>
    [[gnu::noinline]] int memberOf(QByteArrayView element, qsizetype l, const EntryMember (&members)[N],
                                   std::size_t from, std::int32_t& value)
    {
        if (element.isEmpty())
            return -1;
        const LineKind k = kindOf(element);
        for (std::size_t m = from; m < N; ++m)
            if (k & members[m].flag) {
                value = intIn(element, l, members[m].name);
                return static_cast<int>(m);
            }
        return -1;
    }

    // The list has reached closing line `l` within an entry, members[from] the next member to look for.
    template <std::size_t N>
    int closingMember(qsizetype l, const EntryMember (&members)[N], std::size_t from, std::int32_t& value)
    {
        return memberOf(closingElement(l), l, members, from, value);
    }

    // Reads entry e of a list from line l on: its members, each on the line after the one before, handed to
    // `store` with their index, and the "}" that ends it, which counts k on. Returns false once the list has
    // ended.
    template <std::size_t N, typename Store>
    bool readEntry(qsizetype& l, qsizetype header, const EntryMember (&members)[N], std::size_t e, int& k,
                   const Store& store)
    {
        LineKind kd = listLine(l, header);
        for (std::size_t m = 0; m < N; ++m) {
            if (kd & HasBracket) {
                std::int32_t value = 0;
                const int found = closingMember(l, members, m, value);
                if (found >= 0)
                    store(e, static_cast<std::size_t>(found), value);
                return false;
            }
            if (kd & members[m].flag) {
                store(e, m, intAt(l, members[m].name));
                kd = listLine(++l, header);
            }
        }
        if (kd & HasBracket) // the element, if any, holds none of the members: the last was read already
            return false;
        if (kd & HasBrace)
            ++k;
        return true;
    }

    // Past its limit a list warns once for each line it would handle: a closing line only when it holds an
    // element. Returns false once the list has ended.
    bool warnPastLimit(qsizetype l, LineKind kd, const QString& caption, const QString& text)
    {
        if ((kd & HasBracket) && closingElement(l).isEmpty())
            return false;
        warn(caption, text);
        return !(kd & HasBracket);
    }

    // A bonus or ability list: up to `limit` entries, a warning for each line past them.
    template <std::size_t N, typename Store>
    void entryList(qsizetype header, const EntryMember (&members)[N], int limit, const QString& caption,
                   const QString& text, const Store& store)
    {
        int k = 1;
        for (qsizetype l = header + 1;; ++l) {
            if (k > limit) {
                if (!warnPastLimit(l, listLine(l, header), caption, text))
                    return;
                continue;
            }
            l = nextListLine(l); // the lines between change nothing
            if (!readEntry(l, header, members, static_cast<std::size_t>(k - 1), k, store))
                return;
        }
    }

    void bonusList(PrecompBlock& p, qsizetype header)
    {
        entryList(header, BonusMembers, BonusCount, QStringLiteral("12 Stat warning"),
                  QStringLiteral("Something has more than 12 stats!"),
                  [&p](std::size_t e, std::size_t m, std::int32_t value) { storeBonus(p, e, m, value); });
    }

    void abilityList(PrecompBlock& p, qsizetype header)
    {
        entryList(header, AbilityMembers, AbilityCount, QStringLiteral("2 proc warning"),
                  QStringLiteral("Something has more than 2 procs!"),
                  [&p](std::size_t e, std::size_t m, std::int32_t value) { storeAbility(p, e, m, value); });
    }

    void classList(PrecompBlock& p, qsizetype header)
    {
        for (qsizetype l = header + 1;; ++l) {
            const bool closing = listLine(l, header) & HasBracket;
            const QByteArrayView text = closing ? closingElement(l) : m_lines.line(l);
            if (closing && text.isEmpty())
                return;
            setClass(p, intIn(text, l, QStringLiteral("a class id")));
            if (closing)
                return;
        }
    }

    static void setClass(PrecompBlock& p, std::int32_t id)
    {
        const ClassBit c = JsonClassIdMap(id);
        if (c.Realm == 1)
            p.AlbClasses |= c.Bit;
        else if (c.Realm == 2)
            p.HibClasses |= c.Bit;
        else if (c.Realm == 3)
            p.MidClasses |= c.Bit;
    }

    void deriveFields(PrecompBlock& p) const
    {
        p.Level = p.Absorb == 0 ? p.ArmorFactor : static_cast<std::uint8_t>(p.ArmorFactor >> 1);
        if (p.Dps > 0.0) {
            // Nearest, halves to even (the default rounding mode); only the low 8 bits are kept, which the
            // remainder by 256 gives exactly even for numbers too large for any integer type. From about
            // 5.4e307 on the quotient overflows, and an infinite level has no low bits: such a value is refused.
            const double level = std::nearbyint((p.Dps - 1.2) / 0.3);
            if (!std::isfinite(level))
                fail(m_dpsLine, QStringLiteral("expected %1 (a decimal number whose item level, (dps - 1.2) / 0.3, "
                                               "is finite), found \"%2\"")
                                    .arg(memberName(ClampedDps), excerpt(m_lines.line(m_dpsLine))));
            double r = std::fmod(level, 256.0);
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
    std::vector<LineKind> m_kinds;
    qsizetype m_classified = 0; // lines before it have their kind
    std::vector<std::uint32_t> m_toListLine;
    qsizetype m_dpsLine = -1; // the line of the item's last "clamped_dps"
    std::int32_t m_seq = 0;
    int m_kept = 0;
};
} // namespace

int ScanJsonExport(const JsonExport& lines, const QString& sourceName, const ScanHooks& hooks)
{
    return Scanner(lines, sourceName, hooks).run();
}

PrecompOutput::PrecompOutput(const JsonExport& lines, const QString& sourceName, const QString& path)
    : m_lines(lines), m_source(sourceName), m_path(path)
{
    Scanner(lines, sourceName, {}).check(); // before the output is opened, which empties it
    // Opening a named pipe for writing waits for a reader that never comes, as a read waits for a writer.
    QString reason;
    if (!OpenRegularFile(m_file, path, QIODevice::WriteOnly | QIODevice::Unbuffered, reason))
        throw FileError(QStringLiteral("Cannot create %1: %2").arg(path, reason));
}

int PreconvertToFile(PrecompOutput& output, const ScanHooks& hooks)
{
    QFile& file = output.m_file;
    // Records go out in pieces of about 256 KB: each write to the file costs about as much as copying 16 KB,
    // which made the writes of a record at a time (buffered in 16 KB) cost half as much as the whole scan.
    constexpr std::size_t Piece = 256 * 1024 / sizeof(PrecompBlock) * sizeof(PrecompBlock);
    std::vector<char> pending;
    pending.reserve(Piece);
    auto writePending = [&] {
        const bool written =
            file.write(pending.data(), static_cast<qint64>(pending.size())) == static_cast<qint64>(pending.size());
        pending.clear();
        return written;
    };
    auto writeError = [&] {
        return FileError(QStringLiteral("Cannot write %1: %2").arg(output.m_path, file.errorString()));
    };
    ScanHooks writing = hooks;
    writing.kept = [&](const PrecompBlock& p) {
        const auto* bytes = reinterpret_cast<const char*>(&p);
        pending.insert(pending.end(), bytes, bytes + sizeof p);
        if (pending.size() >= Piece && !writePending())
            throw writeError();
        if (hooks.kept)
            hooks.kept(p);
    };
    int kept = 0;
    try {
        kept = Scanner(output.m_lines, output.m_source, writing).runChecked(); // the output's making checked it
    } catch (...) {
        writePending(); // an error closes the file with what it holds; the first error is the one to report
        throw;
    }
    if (!writePending())
        throw writeError();
    file.close();
    return kept;
}

int PreconvertToFile(const JsonExport& lines, const QString& sourceName, const QString& path, const ScanHooks& hooks)
{
    PrecompOutput output(lines, sourceName, path);
    return PreconvertToFile(output, hooks);
}

QString ChoiceLine(const PrecompBlock& p)
{
    return QStringLiteral("ID: %1 : %2").arg(p.Id).arg(FromCp1252(p.Name.view()));
}
