#include "compiler/jsonscan.h"

#include "vault/text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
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

// The first byte from `i` on that is not a blank, or the end.
qsizetype blanksFrom(QByteArrayView s, qsizetype i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return i;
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

// Four hexadecimal digits from raw[at] on, as a "\u" escape holds them.
bool hex4(QByteArrayView raw, qsizetype at, char32_t& out)
{
    if (raw.size() - at < 4)
        return false;
    out = 0;
    for (qsizetype h = at; h < at + 4; ++h) {
        const char x = raw[h];
        const int digit = x >= '0' && x <= '9'   ? x - '0'
                          : x >= 'a' && x <= 'f' ? x - 'a' + 10
                          : x >= 'A' && x <= 'F' ? x - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        out = out * 16 + static_cast<char32_t>(digit);
    }
    return true;
}

// The byte a name holds for a character that an escape names: Windows-1252's, the code page of the records, or '?'
// where it has none; -1 for a control character, which a name drops.
int nameByteOf(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return -1;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    if (c > 0xFFFF)
        return '?';
    const auto u = static_cast<char16_t>(c);
    return static_cast<unsigned char>(ToCp1252(QStringView(&u, 1)).at(0));
}

// An item's name from its JSON text `raw`, the bytes between its quotes, as a JSON reading gives it: an escape is
// its character ("\u" ones in Windows-1252, a pair of them one character), control characters, escaped or not,
// are dropped, and every other byte stays as stored (the export's own single-byte characters). The five bytes
// Windows-1252 leaves undefined stand for the C1 control characters of their number, as the program shows them,
// and go too. Leading and trailing blanks go and the rest is cut to what `out` holds. False for an escape that is
// not JSON's.
template <int Capacity> bool readNameText(QByteArrayView raw, ShortString<Capacity>& out)
{
    char first[Capacity];
    qsizetype taken = 0; // bytes from the first non-blank on
    qsizetype kept = 0;  // of those, the ones through the last non-blank
    auto put = [&](int b) {
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D ||
            (taken == 0 && b == ' '))
            return;
        if (taken < Capacity)
            first[taken] = static_cast<char>(b);
        ++taken;
        if (b != ' ')
            kept = taken;
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            put(static_cast<unsigned char>(raw[i]));
            continue;
        }
        if (++i == raw.size())
            return false;
        switch (raw[i]) {
        case '"':
        case '\\':
        case '/':
            put(raw[i]);
            break;
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            break; // control characters
        case 'u': {
            char32_t c = 0;
            if (!hex4(raw, i + 1, c))
                return false;
            i += 4;
            char32_t low = 0;
            if (c >= 0xD800 && c <= 0xDBFF && raw.size() - i > 6 && raw[i + 1] == '\\' && raw[i + 2] == 'u' &&
                hex4(raw, i + 3, low) && low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            const int b = nameByteOf(c);
            if (b >= 0)
                put(b);
            break;
        }
        default:
            return false;
        }
    }
    out.assign(QByteArrayView(first, std::min<qsizetype>(kept, Capacity)));
    return true;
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
// Calls `found(offset)` for each double quote, backslash, bracket and brace in [data, data + size), in order.
// Sixteen bytes at a time where the machine has SSE2; `limit` is where reading must stop (the end of the file),
// which may lie past `size`, so a short line is looked at in one step.
template <typename F> inline void forEachStructural(const char* data, qsizetype size, const char* limit, F&& found)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i opener = _mm_set1_epi8('{'); // "[" and "{" differ only in the bit 0x20, as "]" and "}" do
    const __m128i closer = _mm_set1_epi8('}');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i < size && limit - (data + i) >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i folded = _mm_or_si128(v, caseBit);
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_or_si128(_mm_cmpeq_epi8(folded, opener), _mm_cmpeq_epi8(folded, closer)))));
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
        if (data[i] == '"' || data[i] == '\\' || data[i] == '[' || data[i] == ']' || data[i] == '{' || data[i] == '}')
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
        // Brackets are sparse: counting their bits one by one costs less than a popcount without the instruction.
        for (std::uint64_t b = m.openers & ~inString; b != 0; b &= b - 1)
            ++open;
        for (std::uint64_t b = m.closers & ~inString; b != 0; b &= b - 1)
            --open;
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

// What a piece of a line (the whole line, or what follows a list's "]") holds for the item being read, found in
// one look at it. The piece starts `level` brackets below the item's own level (outside texts), the item perhaps
// closed already: a member counts as the item's where it stands at the item's level while the item is open.
// Members inside the item's values are the values', members outside any item (an enclosing object's) are passed
// over; what stands at the item's level after it closed belongs to the next item, before its name.
struct LineKind {
    static constexpr std::uint16_t MemberMask = 0x1F; // the first of the item's members on the piece
    // The name pattern first on the piece, at the item's level or outside the item: the next item starts here.
    static constexpr std::uint16_t HasName = 1 << 5;
    static constexpr std::uint16_t TwoMembers = 1 << 6; // another of the item's members after the first
    // A member, or the name member, at the item's level but written with other blanks around its colon
    // ("realm":3, "usable_by":  [2], a value on the next line): a JSON reading takes it, the patterns pass it over.
    static constexpr std::uint16_t OtherSpacing = 1 << 7;
    // A member's or the name member's name ending the line at the item's level: spaced otherwise when the next
    // line goes on with its colon, else a text.
    static constexpr std::uint16_t NameEndsLine = 1 << 8;
    static constexpr std::uint16_t AfterClose = 1 << 9; // a member at the item's level after the item closed
    static constexpr std::uint16_t OtherName = 1 << 10; // the name pattern that cannot be told from another object's
    // A member name with escapes at the item's level that stands for the name member or one of the table's.
    static constexpr std::uint16_t EscapedName = 1 << 11;
    // With the member: a flag or a list whose value is not the 1 or "[" its pattern ends in (a later "two_handed":
    // 0 clears the flag; a list given so is given all the same).
    static constexpr std::uint16_t OtherValue = 1 << 12;
    static constexpr std::uint16_t IdMember = 1 << 13; // an "id" member at the item's level while the item is open
    // A member's name at the level of the list that holds the item (between items), where JSON has no member.
    static constexpr std::uint16_t MemberInList = 1 << 14;
    // A "]" closing the item or a "}" closing the item list: the brackets around it were lost or doubled.
    static constexpr std::uint16_t WrongCloser = 1 << 15;
    // A text at the item's level that does not end on its line, or is followed by something other than a colon,
    // a comma or a closing bracket: a damaged line, whose member would be lost.
    static constexpr std::uint32_t DamagedText = 1u << 16;
    std::uint32_t bits = 0;
    std::int32_t depth = 0;     // brackets opened minus closed, outside texts
    std::int32_t lowest = 0;    // the lowest depth reached, 0 or below
    qsizetype memberAt = 0;     // where the first of the item's members starts
    qsizetype closeAt = -1;     // the first bracket that closes the item
    qsizetype listCloseAt = -1; // the first bracket that goes further out than the item's list: it closes it
    std::int32_t listOpens = 0; // objects and lists opened in the item's list, since the piece last left it

    std::uint8_t member() const { return static_cast<std::uint8_t>(bits & MemberMask); }
    bool has(std::uint32_t flags) const { return (bits & flags) != 0; }
};
static_assert(UsableBy <= LineKind::MemberMask);

[[gnu::always_inline]] inline bool at(QByteArrayView rest, QByteArrayView pattern)
{
    return rest.size() >= pattern.size() && std::memcmp(rest.data(), pattern.data(), pattern.size()) == 0;
}

// A member name written with escapes ("re\u0061lm"), as a JSON reading takes it, into `out`; false when an escape
// is not JSON's, or when the name is too long or holds a character beyond ASCII: then it is none of the names the
// scan knows.
using NameBuffer = std::array<char, 24>;
bool decodeName(QByteArrayView raw, NameBuffer& out, qsizetype& size)
{
    size = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\\') {
            if (++i == raw.size())
                return false;
            switch (raw[i]) {
            case '"':
            case '\\':
            case '/':
                c = raw[i];
                break;
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                c = ' '; // a control character: in none of the names
                break;
            case 'u': {
                if (raw.size() - i <= 4)
                    return false;
                unsigned code = 0;
                for (int h = 1; h <= 4; ++h) {
                    const char x = raw[i + h];
                    const int digit = x >= '0' && x <= '9'   ? x - '0'
                                      : x >= 'a' && x <= 'f' ? x - 'a' + 10
                                      : x >= 'A' && x <= 'F' ? x - 'A' + 10
                                                             : -1;
                    if (digit < 0)
                        return false;
                    code = code * 16 + static_cast<unsigned>(digit);
                }
                if (code > 0x7F)
                    return false;
                c = static_cast<char>(code);
                i += 4;
                break;
            }
            default:
                return false;
            }
        }
        if (size == static_cast<qsizetype>(out.size()))
            return false;
        out[static_cast<std::size_t>(size++)] = c;
    }
    return true;
}

// Whether a member name, written with escapes, stands for the name member or one of the table's.
bool standsForKnownName(QByteArrayView raw)
{
    NameBuffer buffer;
    qsizetype size = 0;
    if (!decodeName(raw, buffer, size))
        return false;
    const QByteArrayView name(buffer.data(), size);
    if (name == "name")
        return true;
    for (const QByteArrayView p : MemberPatterns)
        if (p.size() > size + 2 && p[size + 1] == '"' && p.sliced(1, size) == name)
            return true;
    return false;
}

// Whether `rest` starts with the name of a member or of the name member written otherwise than its pattern:
// OtherSpacing for other blanks around its colon or nothing after it, NameEndsLine for nothing after the name, or
// 0. Looked at only where a quote is followed by such a name's first letter and no pattern matched.
[[gnu::noinline]] std::uint16_t otherSpacing(QByteArrayView rest)
{
    qsizetype close = 1;
    while (close < rest.size() && rest[close] != '"')
        ++close;
    if (close == rest.size())
        return 0;
    const QByteArrayView name = rest.first(close + 1); // with its quotes
    QByteArrayView pattern;
    std::uint16_t member = NoMember;
    if (name == "\"name\"") {
        pattern = NamePattern;
    } else {
        for (std::uint16_t m = Category; m <= UsableBy; ++m) {
            const QByteArrayView p = MemberPatterns[m];
            if (p.size() > name.size() && p[name.size() - 1] == '"' && at(p, name))
                pattern = p, member = m;
        }
        if (pattern.isEmpty())
            return 0;
    }
    const qsizetype colon = blanksFrom(rest, close + 1);
    if (colon == rest.size())
        return LineKind::NameEndsLine;
    if (rest[colon] != ':')
        return 0; // a text, not a member's name
    if (pattern == NamePattern)
        return LineKind::OtherSpacing; // its pattern did not match: other blanks before the colon
    const qsizetype value = blanksFrom(rest, colon + 1);
    if (value == rest.size())
        return LineKind::OtherSpacing; // its value on a later line
    // A flag's or a list's other value (a flag's 0, a list's null), spaced as the patterns or not, is the member's
    // value all the same.
    if (colon == close + 1 && rest[colon + 1] == ' ' && value == colon + 2)
        return LineKind::OtherValue | member;
    // Other blanks: a value the pattern reads, or a flag's 1 or a list, is one the pattern would pass over.
    const char wanted = pattern.back();
    return wanted == ' ' || rest[value] == wanted ? LineKind::OtherSpacing : LineKind::OtherValue | member;
}

// The member that starts at this double quote, if any, or one of the flags HasName, OtherSpacing and
// OtherlySpacedName. The patterns differ in their second byte or further on, so at most one matches at any place.
[[gnu::always_inline]] inline std::uint16_t patternAt(QByteArrayView rest)
{
    switch (rest.size() > 1 ? rest[1] : 0) {
    case 'a':
        if (at(rest, MemberPatterns[Artifact]))
            return Artifact;
        if (at(rest, MemberPatterns[Absorption]))
            return Absorption;
        if (at(rest, MemberPatterns[Abilities]))
            return Abilities;
        break;
    case 'b':
        if (at(rest, MemberPatterns[BonusLevel]))
            return BonusLevel;
        if (at(rest, MemberPatterns[BaseQuality]))
            return BaseQuality;
        if (at(rest, MemberPatterns[Bonuses]))
            return Bonuses;
        break;
    case 'c':
        if (at(rest, MemberPatterns[Category]))
            return Category;
        if (at(rest, MemberPatterns[ClampedDps]))
            return ClampedDps;
        if (at(rest, MemberPatterns[ClampedArmorFactor]))
            return ClampedArmorFactor;
        break;
    case 'd':
        if (at(rest, MemberPatterns[DamageType]))
            return DamageType;
        break;
    case 'i':
        // The id's own line is the one before the name; an "id" among the item's members would be a second.
        if (rest.size() > 3 && rest[2] == 'd' && rest[3] == '"' && blanksFrom(rest, 4) < rest.size() &&
            rest[blanksFrom(rest, 4)] == ':')
            return LineKind::IdMember;
        return NoMember;
    case 'l':
        if (at(rest, MemberPatterns[LeftHanded]))
            return LeftHanded;
        break;
    case 'n':
        if (at(rest, NamePattern))
            return LineKind::HasName;
        break;
    case 'r':
        if (at(rest, MemberPatterns[Realm]))
            return Realm;
        if (at(rest, MemberPatterns[Range]))
            return Range;
        break;
    case 's':
        if (at(rest, MemberPatterns[Slot]))
            return Slot;
        if (at(rest, MemberPatterns[Speed]))
            return Speed;
        if (at(rest, MemberPatterns[ShieldSize]))
            return ShieldSize;
        break;
    case 't':
        if (at(rest, MemberPatterns[TwoHanded]))
            return TwoHanded;
        break;
    case 'u':
        if (at(rest, MemberPatterns[UsableBy]))
            return UsableBy;
        break;
    default:
        return NoMember;
    }
    return otherSpacing(rest);
}

// Whether the text that starts at `quote` follows a colon on its line: then it is a value.
bool followsColon(QByteArrayView piece, qsizetype quote)
{
    while (quote > 0 && isBlank(piece[quote - 1]))
        --quote;
    return quote > 0 && piece[quote - 1] == ':';
}

// `limit` is the end of the file: the byte search may look past the piece's end, never past the file's. Kept
// inline in the loop that classifies every line. A text runs from a double quote to the next one that no odd run
// of backslashes escapes, and ends with its line at the latest; only the quote that opens a text can start a
// pattern.
[[gnu::always_inline]] inline LineKind classify(QByteArrayView piece, const char* limit, std::int32_t level,
                                                bool closed)
{
    LineKind kind;
    qsizetype textAt = -1; // where the open text starts
    bool textAtItemLevel = false;
    bool textAtListLevel = false; // in the list that holds the item
    bool escapes = false;         // the open text holds a backslash
    // Whether `i` is the piece's first byte that is not a blank; asked only where the name pattern stands. That
    // byte is found once: a line of many names must not walk its start again for each.
    qsizetype first = -1;
    auto isFirst = [&](qsizetype i) {
        if (first < 0)
            first = blanksFrom(piece, 0);
        return i == first;
    };
    forEachStructural(piece.data(), piece.size(), limit, [&](qsizetype i) {
        const char c = piece[i];
        if (textAt >= 0) {
            escapes = escapes || c == '\\';
            if (c != '"')
                return;
            qsizetype b = i;
            while (b > textAt + 1 && piece[b - 1] == '\\')
                --b;
            if ((i - b) % 2 != 0)
                return;                       // an escaped quote
            if (textAtItemLevel && escapes) { // a member name with escapes could stand for one of the table
                const qsizetype after = blanksFrom(piece, i + 1);
                if (after < piece.size() && piece[after] == ':' &&
                    standsForKnownName(piece.sliced(textAt + 1, i - textAt - 1)))
                    kind.bits |= LineKind::EscapedName;
                // Ending the line, it is such a name when a later line goes on with its colon.
                else if (after == piece.size() && !followsColon(piece, textAt) &&
                         standsForKnownName(piece.sliced(textAt + 1, i - textAt - 1)))
                    kind.bits |= LineKind::NameEndsLine;
            }
            if (textAtListLevel) {
                const qsizetype after = blanksFrom(piece, i + 1);
                if (after < piece.size() && piece[after] == ':')
                    kind.bits |= LineKind::MemberInList;
            }
            if (textAtItemLevel && i + 1 < piece.size() && piece[i + 1] != ':' && piece[i + 1] != ',') {
                const qsizetype after = blanksFrom(piece, i + 1);
                if (after < piece.size() && piece[after] != ':' && piece[after] != ',' && piece[after] != '}' &&
                    piece[after] != ']')
                    kind.bits |= LineKind::DamagedText;
            }
            textAt = -1;
            return;
        }
        if (c == '\\')
            return; // outside a text: nothing the patterns read
        if (c != '"') {
            const std::int32_t here = level + kind.depth;
            if (c == '[' || c == '{') {
                kind.listOpens += here == -1 ? 1 : 0;
                ++kind.depth;
                return;
            }
            --kind.depth;
            if ((here == 0 && c != '}') || (here == -1 && c != ']'))
                kind.bits |= LineKind::WrongCloser;
            if (here <= 0 && kind.closeAt < 0)
                kind.closeAt = i;
            if (here <= -1) {
                kind.listOpens = 0; // out of the item's list: what opened there was in it
                if (kind.listCloseAt < 0)
                    kind.listCloseAt = i;
            }
            kind.lowest = std::min(kind.lowest, kind.depth);
            return;
        }
        escapes = false;
        textAt = i;
        const std::int32_t here = level + kind.depth;
        const bool open = !closed && level + kind.lowest >= 0;
        textAtItemLevel = here == 0;
        textAtListLevel = here == -1;
        if (here > 0 && open)
            return; // inside one of the item's values: a value's member or name
        if (here != 0) {
            if (at(piece.sliced(i), NamePattern))
                kind.bits |= here < 0 && isFirst(i) ? LineKind::HasName : LineKind::OtherName;
            return; // another object's member
        }
        std::uint16_t found = patternAt(piece.sliced(i));
        if ((found & (LineKind::OtherSpacing | LineKind::NameEndsLine)) && followsColon(piece, i))
            found = 0; // a text after a colon is a value, whatever it says
        if (found == NoMember)
            return;
        if (found == LineKind::HasName) {
            kind.bits |= isFirst(i) ? LineKind::HasName : LineKind::OtherName;
        } else if (found == LineKind::IdMember) {
            if (open)
                kind.bits |= LineKind::IdMember;
        } else if (found & ~(LineKind::MemberMask | LineKind::OtherValue)) {
            kind.bits |= found;
        } else if (!open) {
            kind.bits |= LineKind::AfterClose;
        } else if (kind.member() != NoMember) {
            kind.bits |= LineKind::TwoMembers;
        } else {
            kind.bits |= found;
            kind.memberAt = i;
        }
    });
    if (textAt >= 0 && textAtItemLevel)
        kind.bits |= LineKind::DamagedText;
    return kind;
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

// A whole number as a list holds it, one token: a sign, then digits, within 32 bits.
bool readIntToken(QByteArrayView t, std::int32_t& out)
{
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == '-';
    if (!t.isEmpty() && (t[0] == '-' || t[0] == '+'))
        ++i;
    if (i == t.size())
        return false;
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
        if (v > std::int64_t{1} << 31)
            return false;
    }
    v = negative ? -v : v;
    if (v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// Up to nine digits and nothing else: the usual class id and entry member value, read in one step.
inline bool readDigits(QByteArrayView t, std::int32_t& out)
{
    if (t.isEmpty() || t.size() > 9)
        return false;
    std::int32_t v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Where the text that opens with the double quote at `open` ends: its closing quote, or -1 when the line ends
// first (JSON keeps no line break in a text).
qsizetype textEnd(QByteArrayView line, qsizetype open)
{
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            return i;
    }
    return -1;
}

bool isDelimiter(char c)
{
    return c == ',' || c == ':' || c == '"' || c == '[' || c == ']' || c == '{' || c == '}';
}

// Where the word or number that starts at `i` ends: at a blank, a delimiter or the end.
qsizetype wordEnd(QByteArrayView s, qsizetype i)
{
    while (i < s.size() && !isBlank(s[i]) && !isDelimiter(s[i]))
        ++i;
    return i;
}

// The entry members that a bonus or ability list stores, in record order.
constexpr QByteArrayView BonusMembers[] = {"type", "value", "id", "requirement_id"};
constexpr QByteArrayView AbilityMembers[] = {"spell", "magic_type"};

// The index of `name` in `members`, or -1. Told apart by length first, then compared in full: this runs for
// most lines of an export.
template <std::size_t N> int memberIndex(QByteArrayView name, const QByteArrayView (&members)[N])
{
    for (std::size_t m = 0; m < N; ++m)
        if (name.size() == members[m].size() && std::memcmp(name.data(), members[m].data(), name.size()) == 0)
            return static_cast<int>(m);
    return -1;
}

// The line from its first byte that is not a blank: most of a list's lines are their indent. Sixteen bytes a look
// where the file has them (`limit` is its end).
inline QByteArrayView withoutIndent(QByteArrayView line, const char* limit)
{
    const char* p = line.data();
    const char* const end = p + line.size();
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(0x20);
    for (; p < end && limit - p >= 16; p += 16) {
        // A byte above 0x20 stays above 0 when 0x20 is taken from it, saturating at 0.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto blanks =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(v, blank), _mm_setzero_si128())));
        if (blanks != 0xFFFF) {
            p = std::min(end, p + std::countr_one(blanks));
            return QByteArrayView(p, end - p);
        }
    }
    p = std::min(p, end); // a line of blanks alone
#else
    (void)limit;
#endif
    while (p < end && isBlank(*p))
        ++p;
    return QByteArrayView(p, end - p);
}

// Where a list's reading stands: in the list itself, in one of its entries, or inside a value of an entry's
// member that the record does not hold.
struct ListState {
    Member list = NoMember;
    qsizetype header = 0;
    bool inEntry = false;
    enum : std::uint8_t { Key, Colon, Value } expect = Key; // in an entry
    int member = -1;                                        // whose value comes next; -1 for one not stored
    int entries = 0;                                        // entries begun
    qsizetype limitLine = -1;                               // where the last entry within the limit ended
    std::string nest;                                       // the brackets open inside a member's value
    qsizetype closeLine = -1;
    qsizetype closeAt = -1; // the list's "]" on its closing line
};

constexpr QLatin1String IdBeforeName("the item's \"id\" on the line before its name");
constexpr QLatin1String NameInEachObject("a name in each object of the item list (an object without one is no item)");
constexpr QLatin1String NameOnItsOwnLine("an item's name on a line of its own, after the line with its id");
constexpr QLatin1String
    SpacedAsThePatterns("a member's name in double quotes, a colon and one blank before its value, as in \"realm\": 1");

class Scanner
{
public:
    Scanner(const JsonExport& lines, const QString& sourceName, const ScanHooks& hooks)
        : m_lines(lines), m_source(QFileInfo(sourceName).fileName()), m_hooks(hooks), m_n(lines.lineCount()),
          m_limit(lines.bytes().data() + lines.bytes().size())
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
        if (m_lines.bytes().indexOf(NamePattern) < 0) {
            // Names written otherwise than the pattern are refused where they stand.
            std::string open;
            for (qsizetype j = 0; j < m_n; ++j)
                walkOutside(j, 0, open, nullptr);
            fail(0, noNameMember());
        }
        checkNotCutOff();
    }

    int run()
    {
        check();
        return runChecked();
    }

    // The pass over an export whose checks have run. Each line is looked at once: an item's scan ends at the
    // next item's name line and hands it on.
    int runChecked()
    {
        // The first item's name. Items are the objects of the item list: a name of an object that is no list's
        // element (the object that holds the item list, one in another object's value) is no item's, and the item
        // list is the list of the first object with a name that is.
        qsizetype i = 0;
        LineKind k;
        std::int32_t nameLevel = 0;
        std::string open;               // the brackets open, outside texts
        qsizetype otherObjectName = -1; // the first name of an object that is no list's element
        for (; i < m_n; ++i) {
            k = kind(i, 0, true);
            // At whatever level: an escaped name of an item would leave its item unfound, and a nested one read
            // as the item.
            if (k.has(LineKind::EscapedName))
                refuse(i, QStringLiteral("a member name without escapes"));
            std::string atName;
            const qsizetype at = walkOutside(i, 0, open, &atName);
            if (at >= 0) {
                // A name that shares its line could not be told from another object's.
                if (at != blanksFrom(m_lines.line(i), 0))
                    refuse(i, NameOnItsOwnLine);
                m_outer = atName.substr(0, atName.size() - 2); // without the item list's "[" and the item's "{"
                break;
            }
            if (otherObjectName < 0 && k.has(LineKind::HasName | LineKind::OtherName))
                otherObjectName = i;
            nameLevel += k.depth;
        }
        // Items whose names are all passed over would be lost without a word.
        if (i == m_n && otherObjectName >= 0)
            refuse(otherObjectName, QStringLiteral("an item's name in an object of a list (the export's item list)"));
        if (i == m_n)
            fail(0, noNameMember()); // the name pattern stands only inside texts
        m_firstName = i;
        // The lines before it, counted from the item's own level: a member at that level is the item's, written
        // before its name; members further out belong to an enclosing object, and names there are no items'.
        // An object in the item list before it has no name: it would be lost.
        std::int32_t level = -nameLevel;
        std::int32_t opens = 0; // objects opened in the item's list so far
        qsizetype firstOpen = -1;
        for (qsizetype j = 0; j < i; ++j) {
            LineKind before = kind(j, level, false);
            before.bits &= ~LineKind::OtherName;
            refuseStrays(j, before);
            if (before.member() != NoMember)
                refuse(j, QStringLiteral("an item's members after its name"));
            if (level + before.lowest <= -2) // out of a list at the item list's level: the count starts anew
                opens = 0, firstOpen = -1;
            if (opens == 0 && before.listOpens > 0)
                firstOpen = j;
            opens += before.listOpens;
            level += before.depth;
        }
        if (opens > 1)
            refuse(firstOpen, NameInEachObject);
        while (i < m_n)
            i = scanItem(i, k);
        // Last: a bracket that closes the item or its list early is refused by the scan where it stands.
        checkNotOverClosed();
        return m_kept;
    }

private:
    LineKind kind(qsizetype i, std::int32_t level, bool closed) const
    {
        return classify(m_lines.line(i), m_limit, level, closed);
    }

    // Follows line j from byte `from` on where no item is read (before the first item, after the item list): its
    // brackets outside texts on `open`, the "[" and "{" still open. Refuses a "name" member written otherwise than
    // its pattern (other blanks before its colon, its colon on a later line, escapes), which a JSON reading takes
    // and the patterns would pass over. Returns where the first name member of an object that is a list's element
    // starts, with the brackets open there in `atName`, or -1: such an object is an item.
    qsizetype walkOutside(qsizetype j, qsizetype from, std::string& open, std::string* atName) const
    {
        const QByteArrayView line = m_lines.line(j);
        qsizetype found = -1;
        for (qsizetype i = from; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                const qsizetype end = textEnd(line, i);
                if (end < 0)
                    break; // a text ends with its line at the latest
                if (isNameMember(j, line, i, end) && found < 0 && open.size() >= 2 && open.back() == '{' &&
                    open[open.size() - 2] == '[') {
                    found = i;
                    if (atName)
                        *atName = open;
                }
                i = end;
            } else if (c == '[' || c == '{') {
                open.push_back(c);
            } else if ((c == ']' || c == '}') && !open.empty()) {
                if (open.back() != (c == ']' ? '[' : '{'))
                    refuse(j, open.back() == '[' ? QStringLiteral("\"]\" closing the list opened before it")
                                                 : QStringLiteral("\"}\" closing the object opened before it"));
                open.pop_back();
            }
        }
        return found;
    }

    // Whether the text from `quote` to `end` on line j is a "name" member's name, spaced as its pattern; refuses it
    // written otherwise.
    bool isNameMember(qsizetype j, QByteArrayView line, qsizetype quote, qsizetype end) const
    {
        const QByteArrayView raw = line.sliced(quote + 1, end - quote - 1);
        bool escaped = false;
        if (raw != "name") {
            NameBuffer name;
            qsizetype size = 0;
            if (!raw.contains('\\') || !decodeName(raw, name, size) || QByteArrayView(name.data(), size) != "name")
                return false;
            escaped = true;
        }
        const qsizetype after = blanksFrom(line, end + 1);
        if (after == line.size()) { // a member's name when the next line goes on with its colon, else a text
            if (colonStartsLine(j + 1))
                refuse(j, SpacedAsThePatterns);
            return false;
        }
        if (line[after] != ':')
            return false; // a text
        if (escaped)
            refuse(j, QStringLiteral("a member name without escapes"));
        if (after != end + 1)
            refuse(j, SpacedAsThePatterns);
        return true;
    }

    // The rest of the file after the item list closed at byte `at` of line j: it holds no item. An object with a
    // name in a list there is refused, as it would be lost; other names and members belong to other objects and
    // are passed over.
    void afterItems(qsizetype j, qsizetype at, qsizetype opens, qsizetype firstOpen) const
    {
        // Objects opened in the item list after the last item: they have no name, and would be lost.
        if (opens > 0)
            refuse(firstOpen, NameInEachObject);
        std::string open = m_outer;
        for (qsizetype from = at + 1; j < m_n; ++j, from = 0) {
            std::string atName;
            if (walkOutside(j, from, open, &atName) < 0)
                continue;
            if (atName.size() == m_outer.size() + 2)
                refuse(j, QStringLiteral("the next item in the same list as the items before it"));
            refuse(j, QStringLiteral("an item's name as far in as the names of the items before it, the first at line "
                                     "%1")
                          .arg(m_firstName + 1));
        }
    }

    // Piece `piece` of line j, which starts `level` below the item's own level, closes the item with "]" or the item
    // list with "}": says which.
    [[noreturn]] void refuseWrongCloser(qsizetype j, QByteArrayView piece, std::int32_t level) const
    {
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            if (c == '"') {
                i = textEnd(piece, i);
                if (i < 0)
                    break;
            } else if (c == '[' || c == '{') {
                ++level;
            } else if (c == ']' || c == '}') {
                if (level == 0 && c != '}')
                    refuse(j, QStringLiteral("\"}\" closing the item"));
                if (level == -1 && c != ']')
                    refuse(j, QStringLiteral("\"]\" closing the item list"));
                --level;
            }
        }
        refuse(j, QStringLiteral("\"}\" closing the item"));
    }

    // Refuses what piece k of line j holds that a JSON reading would take and the patterns would pass over or
    // give to another item.
    void refuseStrays(qsizetype j, const LineKind& k) const
    {
        if (k.has(LineKind::OtherSpacing) || (k.has(LineKind::NameEndsLine) && colonStartsLine(j + 1)))
            refuse(j, SpacedAsThePatterns);
        if (k.has(LineKind::EscapedName))
            refuse(j, QStringLiteral("a member name without escapes"));
        if (k.has(LineKind::OtherName))
            refuse(j, NameOnItsOwnLine);
        if (k.has(LineKind::AfterClose))
            refuse(j, QStringLiteral("an item's members after its name"));
    }

    // Whether the next line that is not blank starts with a colon: the name before it is a member's.
    bool colonStartsLine(qsizetype j) const
    {
        for (; j < m_n; ++j) {
            const QByteArrayView t = trimmed(m_lines.line(j));
            if (!t.isEmpty())
                return t[0] == ':';
        }
        return false;
    }

    static QString noNameMember()
    {
        return QStringLiteral("no line holds an item's name member; expected lines like \"name\": \"Item Name\", "
                              "(is this a JSON item export?)");
    }

    // A "]" or "}" that closes what was never opened: a damaged export (a line doubled, a bracket astray). Refused
    // at the first line where more has closed than opened, counted as the load counts.
    void checkNotOverClosed() const
    {
        if (m_lines.openAtEnd() >= 0)
            return;
        qsizetype open = 0;
        for (qsizetype j = 0; j < m_n; ++j) {
            bool inString = false;
            bool escaped = false;
            for (const char c : m_lines.line(j)) {
                if (c == '"' && !escaped)
                    inString = !inString;
                else if (!inString && (c == '[' || c == '{'))
                    ++open;
                else if (!inString && (c == ']' || c == '}') && --open < 0)
                    fail(j, QStringLiteral("this line's \"%1\" closes no list or object opened before it, found \"%2\" "
                                           "(the export is damaged)")
                                .arg(QString(QLatin1Char(c)), excerpt(m_lines.line(j))));
                escaped = c == '\\' && !escaped;
            }
        }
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

    [[noreturn]] void fail(qsizetype index, const QString& what) const
    {
        throw ExportError(QStringLiteral("%1, line %2: %3").arg(m_source, QString::number(index + 1), what));
    }

    // Line `index` is not what the export's layout lets it be: says what was expected there.
    [[noreturn]] void refuse(qsizetype index, const QString& expected) const
    {
        fail(index, QStringLiteral("expected %1, found \"%2\"").arg(expected, excerpt(m_lines.line(index))));
    }

    // The value in `text`, line `index` or a piece of it. `what` names the value in the message; it is a member or
    // a text, built only when a value is refused.
    template <typename What> std::int32_t intIn(QByteArrayView text, qsizetype index, const What& what) const
    {
        std::int32_t v = 0;
        if (!readInt(text, v))
            refuse(index, wholeNumber(what));
        return v;
    }

    template <typename What> std::int32_t intAt(qsizetype index, const What& what) const
    {
        return intIn(m_lines.line(index), index, what);
    }

    double floatIn(QByteArrayView text, qsizetype index, Member m) const
    {
        const auto v = JsonLineFloat(text);
        if (!v)
            refuse(index, QStringLiteral("%1 (a decimal number)").arg(memberName(m)));
        return *v;
    }

    std::uint8_t byteIn(QByteArrayView text, qsizetype index, Member m) const
    {
        return static_cast<std::uint8_t>(intIn(text, index, m));
    }

    static QString wholeNumber(Member m) { return wholeNumber(memberName(m)); }
    static QString wholeNumber(const QString& what) { return what + QStringLiteral(" (a whole number)"); }

    static QString memberName(Member m)
    {
        const QByteArrayView p = MemberPatterns[m];
        return QString::fromLatin1(p.sliced(0, p.indexOf(':')));
    }

    // The item whose name is on line i, of kind `nameKind`. Returns the next item's name line, its kind in
    // `nameKind`, or the line count when no item follows.
    qsizetype scanItem(qsizetype i, LineKind& nameKind)
    {
        PrecompBlock p = blankRecord();
        ++m_seq;
        m_dpsLine = -1;
        p.Id = intAt(idLine(i - 1), QStringLiteral("the item's id on the line before its name"));
        // Up to where the item list closes, when it closes on the name's line.
        if (nameKind.listCloseAt >= 0) {
            const qsizetype at = nameKind.listCloseAt;
            if (m_lines.line(i)[at] != ']')
                refuse(i, QStringLiteral("\"]\" closing the item list"));
            nameKind = classify(m_lines.line(i).first(at), m_limit, 0, true);
            nameKind.listCloseAt = at;
        }
        if (nameKind.has(LineKind::WrongCloser))
            refuseWrongCloser(i, m_lines.line(i), 0);
        // The name line is read for the name alone: a member beside it would be passed over.
        if (nameKind.member() != NoMember || nameKind.has(LineKind::AfterClose))
            refuse(i, QStringLiteral("one member per line"));
        refuseStrays(i, nameKind);
        readName(i, p.Name);
        p.Seq = m_seq;

        // The item's brackets are counted from its name on, which stands first on its line: `level` is where each
        // piece of a line starts below the item's own level, `closed` whether the item has closed.
        std::int32_t level = nameKind.depth;
        bool closed = nameKind.lowest < 0;
        std::int32_t opens = nameKind.listOpens; // objects opened in the item list since the item closed
        qsizetype firstOpen = opens > 0 ? i : -1;
        unsigned listsRead = 0;
        qsizetype next = m_n;
        // Where the item list closes, when it does: no item follows.
        qsizetype listEndLine = nameKind.listCloseAt >= 0 ? i : -1;
        qsizetype listEndAt = nameKind.listCloseAt;
        for (qsizetype j = i + 1; j < m_n && next == m_n && listEndLine < 0; ++j) {
            // A line is one piece, or more when a list closes on it: what follows the list's "]" is another.
            for (qsizetype from = 0; from >= 0;) {
                QByteArrayView piece = m_lines.line(j).sliced(from);
                LineKind k = classify(piece, m_limit, level, closed);
                if (k.has(LineKind::HasName) && from == 0) {
                    // Items stand side by side: a name further in or out than this one's is another object's.
                    if (level != 0)
                        refuse(j, QStringLiteral("an item's name as far in as the names of the items before it, the "
                                                 "first at line %1")
                                      .arg(m_firstName + 1));
                    // JSON keeps one value of a member: a second name is no second item.
                    if (!closed)
                        refuse(j, QStringLiteral("one name in an item"));
                    // Each object of the item list is an item, with a name.
                    if (opens > 1)
                        refuse(firstOpen, NameInEachObject);
                    next = j;
                    nameKind = k;
                    break;
                }
                if (k.listCloseAt >= 0) {
                    // The item list closes on this piece: what follows it is read as the rest of the file.
                    if (piece[k.listCloseAt] != ']')
                        refuse(j, QStringLiteral("\"]\" closing the item list"));
                    listEndLine = j;
                    listEndAt = from + k.listCloseAt;
                    piece = piece.first(k.listCloseAt);
                    k = classify(piece, m_limit, level, closed);
                }
                refuseStrays(j, k);
                if (k.has(LineKind::HasName))
                    refuse(j, NameOnItsOwnLine);
                if (k.has(LineKind::IdMember)) // its value would be passed over for the one before the name
                    refuse(j, QStringLiteral("one \"id\" in an item, on the line before its name"));
                if (k.has(LineKind::MemberInList))
                    refuse(j, QStringLiteral("an item's members inside its braces"));
                if (k.has(LineKind::WrongCloser))
                    refuseWrongCloser(j, piece, level);
                if (k.has(LineKind::DamagedText))
                    refuse(j, QStringLiteral("a text that ends on its line, followed by a colon, a comma or a "
                                             "closing bracket"));
                if (k.member() != NoMember) {
                    if (j == m_n - 1) // the file's last line never takes part
                        refuse(j, QStringLiteral("no member on the file's last line"));
                    const auto m = static_cast<Member>(k.member());
                    if (m == Bonuses || m == Abilities || m == UsableBy) {
                        // A second list of the same name would be mixed into the first, or lost to its other value.
                        const unsigned bit = 1u << (m - Bonuses);
                        if (listsRead & bit)
                            refuse(j, QStringLiteral("each list once in an item"));
                        listsRead |= bit;
                        if (!k.has(LineKind::OtherValue)) {
                            // What stands before the list leaves the piece at the item's level; the list is balanced.
                            // What follows it is a piece of its own, looked at again.
                            const ListEnd end = readList(p, j, from + k.memberAt, m);
                            j = end.line;
                            from = end.at + 1;
                            level = 0;
                            continue;
                        }
                    }
                    // A scalar is read from its member on, up to a bracket that closes the item after it: a member
                    // after it would be lost.
                    if (k.has(LineKind::TwoMembers))
                        refuse(j, QStringLiteral("one member per line"));
                    const qsizetype end = k.closeAt > k.memberAt ? k.closeAt : piece.size();
                    const QByteArrayView member = piece.sliced(k.memberAt, end - k.memberAt);
                    // A value on a later line, after the pattern's blank: a JSON reading takes it, the line has none.
                    if (m != TwoHanded && m != LeftHanded && !k.has(LineKind::OtherValue) &&
                        blanksFrom(member, MemberPatterns[m].size()) == member.size())
                        refuse(j, SpacedAsThePatterns);
                    if (k.has(LineKind::OtherValue)) {
                        if (m == TwoHanded)
                            p.TwoHanded = 0; // its last value is not 1
                        else if (m == LeftHanded)
                            p.LeftHanded = 0;
                    } else {
                        applyMember(p, j, member, m);
                    }
                }
                if (opens == 0 && k.listOpens > 0)
                    firstOpen = j;
                opens += k.listOpens;
                closed = closed || level + k.lowest < 0;
                level += k.depth;
                from = -1;
            }
        }

        deriveFields(p);
        if (m_hooks.pumpEvents)
            m_hooks.pumpEvents();
        if (p.BonusLevel >= 5) {
            ++m_kept;
            if (m_hooks.kept)
                m_hooks.kept(p);
        }
        if (listEndLine >= 0) {
            afterItems(listEndLine, listEndAt, opens, firstOpen);
            return m_n;
        }
        return next;
    }

    // Line j, the one before an item's name: refused when it is another member than the id, whose value would be
    // taken for the id. A value alone there is the value of the member whose colon ends the line before it, or
    // stands first on it; that member's name is the text before the colon. Looks back no further than the lines
    // that hold that name and colon.
    [[gnu::noinline]] qsizetype idLine(qsizetype j) const
    {
        const QByteArrayView line = m_lines.line(j);
        qsizetype quote = 0;
        while (quote < line.size() && line[quote] != '"')
            ++quote;
        if (quote == line.size()) {
            const qsizetype before = lineBefore(j);
            if (before < 0)
                return j;
            const QByteArrayView t = trimmed(m_lines.line(before));
            if (trimmed(line).startsWith(':')) { // the line before holds the member's name alone
                if (!isIdText(t))
                    refuse(j, IdBeforeName);
            } else if (t == ":") { // a colon alone: the name on the line before it
                const qsizetype name = lineBefore(before);
                if (name < 0 || !isIdText(trimmed(m_lines.line(name))))
                    refuse(before, IdBeforeName);
            } else if (t.endsWith(':')) { // the name before the colon that ends the line
                const QByteArrayView name = trimmed(t.chopped(1));
                const qsizetype open = name.endsWith('"') ? lastTextAt(name) : -1;
                if (open < 0 || !isIdText(name.sliced(open)))
                    refuse(before, IdBeforeName);
            }
            return j;
        }
        const qsizetype close = textEnd(line, quote);
        if (close < 0)
            return j;
        const qsizetype colon = blanksFrom(line, close + 1);
        if (colon >= line.size() || line[colon] != ':')
            return j; // no member's name: the line reads as a number or not at all
        if (!isIdName(line.sliced(quote + 1, close - quote - 1)))
            refuse(j, IdBeforeName);
        return j;
    }

    // The last line before line j that is not blank, or -1.
    qsizetype lineBefore(qsizetype j) const
    {
        for (--j; j >= 0; --j)
            if (!trimmed(m_lines.line(j)).isEmpty())
                return j;
        return -1;
    }

    // Where the text that ends `s` opens, read from the start of `s` (a quote inside a text is no text's end); -1
    // when `s` does not end with a whole text.
    static qsizetype lastTextAt(QByteArrayView s)
    {
        for (qsizetype q = 0; q < s.size(); ++q) {
            if (s[q] != '"')
                continue;
            const qsizetype end = textEnd(s, q);
            if (end < 0)
                return -1;
            if (end == s.size() - 1)
                return q;
            q = end;
        }
        return -1;
    }

    // Whether `t` is a text alone that says "id".
    static bool isIdText(QByteArrayView t)
    {
        return t.size() >= 2 && t[0] == '"' && textEnd(t, 0) == t.size() - 1 && isIdName(t.sliced(1, t.size() - 2));
    }

    // Whether a member name, as written between its quotes, is "id".
    static bool isIdName(QByteArrayView raw)
    {
        if (raw == "id")
            return true;
        NameBuffer name;
        qsizetype size = 0;
        return decodeName(raw, name, size) && QByteArrayView(name.data(), size) == "id";
    }

    // Line i, an item's name line: the name is its text's value. Refuses a name whose value is on a later line or
    // is not a text, a text that does not end on its line or holds an escape that is not JSON's, and anything after
    // it but a comma or a bracket that closes the item (a text beside it is another member, which would be passed
    // over).
    [[gnu::noinline]] void readName(qsizetype i, Name76& out) const
    {
        const QByteArrayView line = m_lines.line(i);
        // The name pattern stands first on its line.
        const qsizetype v = blanksFrom(line, blanksFrom(line, 0) + NamePattern.size());
        if (v == line.size())
            refuse(i, SpacedAsThePatterns);
        if (line[v] != '"')
            refuse(i, QStringLiteral("the item's name as a text in double quotes"));
        // The usual name, printable ASCII without escapes, is seen to be one while its end is looked for.
        qsizetype close = v + 1;
        bool plain = true;
        while (close < line.size() && line[close] != '"' && line[close] != '\\') {
            plain = plain && line[close] >= 0x20 && line[close] < 0x7F;
            ++close;
        }
        if (close < line.size() && line[close] == '\\')
            plain = false, close = textEnd(line, v);
        if (close < 0 || close == line.size())
            refuse(i, QStringLiteral("a text that ends on its line"));
        qsizetype a = blanksFrom(line, close + 1);
        if (a < line.size() && line[a] == ',') {
            if (blanksFrom(line, a + 1) < line.size())
                refuse(i, QStringLiteral("one member per line"));
        } else if (a < line.size() && line[a] != '}' && line[a] != ']') {
            refuse(i, QStringLiteral("the item's name as a text in double quotes"));
        }
        if (plain) { // trimmed of its blanks, and cut to what the record holds
            qsizetype b = v + 1;
            qsizetype e = close;
            while (b < e && line[b] == ' ')
                ++b;
            while (e > b && line[e - 1] == ' ')
                --e;
            out.assign(line.sliced(b, e - b));
            return;
        }
        if (!readNameText(line.sliced(v + 1, close - v - 1), out))
            refuse(i, QStringLiteral(
                          "a text whose escapes are JSON's (\\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t, \\uXXXX)"));
    }

    // Applies member m of `piece`, line j or its end after a list: one of the scalars and flags.
    void applyMember(PrecompBlock& p, qsizetype j, QByteArrayView piece, Member m)
    {
        switch (m) {
        case Category:
            p.Category = intIn(piece, j, m);
            break;
        case Realm:
            p.Realm = byteIn(piece, j, m);
            break;
        case Slot:
            p.JsonSlot = byteIn(piece, j, m);
            break;
        case Artifact: {
            // Set by the value true alone: a member after another value could hold a "true" of its own.
            QByteArrayView v = trimmed(piece.sliced(MemberPatterns[m].size()));
            if (v.endsWith(','))
                v = trimmed(v.chopped(1));
            if (!v.isEmpty() && v[0] != '[' && v[0] != '{') {
                // The value's first token: a text, a word or a number.
                const qsizetype after = v[0] == '"' ? textEnd(v, 0) + 1 : wordEnd(v, 0);
                if (after <= 0 || after < v.size())
                    refuse(j, QStringLiteral("one member per line"));
            }
            p.Artifact = v == "true";
            break;
        }
        case BonusLevel:
            p.BonusLevel = byteIn(piece, j, m);
            break;
        case ClampedDps:
            p.Dps = floatIn(piece, j, m);
            m_dpsLine = j;
            break;
        case BaseQuality:
            p.Quality = byteIn(piece, j, m);
            break;
        case ClampedArmorFactor:
            p.ArmorFactor = byteIn(piece, j, m);
            break;
        case Absorption:
            p.Absorb = byteIn(piece, j, m);
            break;
        case Speed:
            p.Speed = floatIn(piece, j, m);
            break;
        case ShieldSize:
            p.ShieldSize = byteIn(piece, j, m);
            break;
        case DamageType:
            p.DamageType = byteIn(piece, j, m);
            break;
        case Range:
            p.Ranged = 1;
            break;
        case TwoHanded:
            p.TwoHanded = holdsOne(piece, j, m);
            break;
        case LeftHanded:
            p.LeftHanded = holdsOne(piece, j, m);
            break;
        case NoMember:
        case Bonuses:
        case Abilities:
        case UsableBy:
            break;
        }
    }

    // Whether a flag's value, which its pattern starts with 1, is 1 and not a longer number.
    std::uint8_t holdsOne(QByteArrayView piece, qsizetype j, Member m) const
    {
        const qsizetype after = MemberPatterns[m].size();
        const char c = after < piece.size() ? piece[after] : ' ';
        if (c == '.' || c == 'e' || c == 'E')
            refuse(j, wholeNumber(m));
        return c >= '0' && c <= '9' ? 0 : 1;
    }

    void warn(const QString& caption, const QString& text) const
    {
        if (m_hooks.warning)
            m_hooks.warning(caption, text);
    }

    // Lists. A list is read by its structure, from the "[" of its header to the "]" that closes it: class ids,
    // or entries whose members are taken by name. Brackets and braces inside a text are no structure, and
    // members that the record does not hold are passed over whole, whatever they hold. What the structure
    // cannot be read as is refused at its line. Lines in the usual layout (one element or member a line) are
    // read in one step each; any other line is read token by token.
    struct ListEnd {
        qsizetype line; // where the list's "]" stands
        qsizetype at;
    };

    // The list whose header starts at `at` on line `header`.
    [[gnu::noinline]] ListEnd readList(PrecompBlock& p, qsizetype header, qsizetype at, Member m)
    {
        ListState s;
        s.list = m;
        s.header = header;
        const QByteArrayView first = m_lines.line(header);
        const qsizetype open = at + MemberPatterns[m].size();
        if (!listPart(p, s, header, first, open)) {
            for (qsizetype l = header + 1;; ++l) {
                if (l >= m_n)
                    fail(header, QStringLiteral("the list %1 opened here is not closed; expected a line with \"]\" "
                                                "before the end of the file")
                                     .arg(excerpt(first)));
                if (listLine(p, s, l))
                    break;
            }
        }
        endList(s);
        return {s.closeLine, s.closeAt};
    }

    int limitOf(const ListState& s) const
    {
        return s.list == Bonuses ? BonusCount : s.list == Abilities ? AbilityCount : 0;
    }

    // Reads line l of a list; true when the list closed on it.
    bool listLine(PrecompBlock& p, ListState& s, qsizetype l)
    {
        const QByteArrayView line = m_lines.line(l);
        const QByteArrayView t = trimmed(withoutIndent(line, m_limit));
        if (t.isEmpty())
            return false;
        const QByteArrayView u = t.size() > 1 && t.back() == ',' ? t.chopped(1) : t; // a separator changes nothing
        if (s.nest.empty()) {
            if (u.size() == 1) {
                if (u[0] == ']' && !s.inEntry) {
                    s.closeLine = l;
                    s.closeAt = u.data() - line.data();
                    return true;
                }
                if (u[0] == '{' && !s.inEntry && s.list != UsableBy) {
                    beginEntry(s);
                    return false;
                }
                if (u[0] == '}' && s.inEntry && s.expect == ListState::Key) {
                    endEntry(s, l);
                    return false;
                }
            }
            std::int32_t v = 0;
            if (!s.inEntry && s.list == UsableBy && readDigits(u, v)) {
                setClass(p, v);
                return false;
            }
            if (s.inEntry && s.expect == ListState::Key && plainMember(p, s, u))
                return false;
        }
        return listPart(p, s, l, line, 0);
    }

    // An entry's member line in the usual form, "name": digits; false for any other form.
    bool plainMember(PrecompBlock& p, ListState& s, QByteArrayView u)
    {
        if (u[0] != '"')
            return false;
        qsizetype close = 1; // member names are short: a plain loop beats a call
        while (close < u.size() && u[close] != '"')
            ++close;
        std::int32_t v = 0;
        if (close == u.size() || u.size() < close + 4 || u[close + 1] != ':' || u[close + 2] != ' ' ||
            !readDigits(u.sliced(close + 3), v))
            return false;
        memberName(s, u.sliced(1, close - 1));
        storeMember(p, s, v);
        return true;
    }

    // Bytes [from, end) of line l, token by token; true when the list closed on them.
    bool listPart(PrecompBlock& p, ListState& s, qsizetype l, QByteArrayView line, qsizetype from)
    {
        const qsizetype n = line.size();
        for (qsizetype q = from; q < n;) {
            const char c = line[q];
            if (isBlank(c)) {
                ++q;
                continue;
            }
            switch (c) {
            case ',':
                if (s.nest.empty() && s.inEntry && s.expect != ListState::Key)
                    expectedNext(s, l);
                ++q;
                break;
            case ':':
                if (s.nest.empty()) {
                    if (!s.inEntry || s.expect != ListState::Colon)
                        expectedNext(s, l);
                    s.expect = ListState::Value;
                }
                ++q;
                break;
            case '"': {
                const qsizetype end = textEnd(line, q);
                if (end < 0)
                    refuse(l, QStringLiteral("a text that ends on its line"));
                const QByteArrayView text = line.sliced(q + 1, end - q - 1);
                if (s.nest.empty()) {
                    if (s.inEntry && s.expect == ListState::Key)
                        memberName(s, text);
                    else if (s.inEntry && s.expect == ListState::Value && !stored(s))
                        s.expect = ListState::Key;
                    else
                        expectedNext(s, l);
                }
                q = end + 1;
                break;
            }
            case '{':
            case '[':
                if (!s.nest.empty())
                    s.nest.push_back(c);
                else if (!s.inEntry && c == '{' && s.list != UsableBy)
                    beginEntry(s);
                else if (s.inEntry && s.expect == ListState::Value && !stored(s))
                    s.nest.push_back(c);
                else
                    expectedNext(s, l);
                ++q;
                break;
            case '}':
            case ']':
                if (!s.nest.empty()) {
                    if ((s.nest.back() == '{') != (c == '}'))
                        refuse(l, s.nest.back() == '{' ? QStringLiteral("\"}\"") : QStringLiteral("\"]\""));
                    s.nest.pop_back();
                    if (s.nest.empty())
                        s.expect = ListState::Key; // the member's value ended
                } else if (s.inEntry) {
                    if (c != '}' || s.expect != ListState::Key)
                        expectedNext(s, l);
                    endEntry(s, l);
                } else {
                    if (c != ']')
                        refuse(l, QStringLiteral("\"]\" closing the list %1 opened at line %2")
                                      .arg(excerpt(m_lines.line(s.header)))
                                      .arg(s.header + 1));
                    s.closeLine = l;
                    s.closeAt = q;
                    return true;
                }
                ++q;
                break;
            default: {
                const qsizetype end = wordEnd(line, q);
                if (s.nest.empty())
                    listToken(p, s, l, line.sliced(q, end - q));
                q = end;
            }
            }
        }
        return false;
    }

    // A number, a literal or a word, outside any value passed over.
    void listToken(PrecompBlock& p, ListState& s, qsizetype l, QByteArrayView token)
    {
        std::int32_t v = 0;
        if (!s.inEntry && s.list == UsableBy) {
            if (!readIntToken(token, v))
                refuse(l, QStringLiteral("a class id (a whole number)"));
            setClass(p, v);
        } else if (s.inEntry && s.expect == ListState::Value) {
            if (stored(s)) {
                if (!readIntToken(token, v))
                    refuse(l, wholeNumber(entryMemberName(s)));
                storeMember(p, s, v);
            }
            s.expect = ListState::Key;
        } else {
            expectedNext(s, l);
        }
    }

    // An entry's member name: its ":" comes next, then its value. A name written with escapes is taken as a JSON
    // reading takes it.
    void memberName(ListState& s, QByteArrayView name)
    {
        NameBuffer buffer;
        qsizetype size = name.size();
        if (std::find(name.begin(), name.end(), '\\') != name.end()) {
            if (!decodeName(name, buffer, size)) {
                s.member = -1; // none of the stored members, whatever it says
                s.expect = ListState::Colon;
                return;
            }
            name = QByteArrayView(buffer.data(), size);
        }
        s.member = s.list == Bonuses ? memberIndex(name, BonusMembers) : memberIndex(name, AbilityMembers);
        s.expect = ListState::Colon;
    }

    // Whether the value that comes next is one the record stores.
    bool stored(const ListState& s) const { return s.member >= 0 && s.entries <= limitOf(s); }

    void storeMember(PrecompBlock& p, ListState& s, std::int32_t value)
    {
        if (stored(s)) {
            const auto e = static_cast<std::size_t>(s.entries - 1);
            if (s.list == Bonuses)
                (s.member == 0   ? p.BonusType
                 : s.member == 1 ? p.BonusValue
                 : s.member == 2 ? p.BonusId
                                 : p.BonusReq)[e] = value;
            else if (s.member == 0)
                p.Spell[e] = value;
            else
                p.MagicType[e] = static_cast<std::uint8_t>(value); // the low 8 bits
        }
        s.expect = ListState::Key;
    }

    QString entryMemberName(const ListState& s) const
    {
        const auto* const members = s.list == Bonuses ? BonusMembers : AbilityMembers;
        return QLatin1Char('"') + QString::fromLatin1(members[s.member]) + QLatin1Char('"');
    }

    static void beginEntry(ListState& s)
    {
        ++s.entries;
        s.inEntry = true;
        s.expect = ListState::Key;
        s.member = -1;
    }

    void endEntry(ListState& s, qsizetype l) const
    {
        s.inEntry = false;
        if (s.entries == limitOf(s))
            s.limitLine = l;
    }

    // Line l holds something other than what may come next in the list: says what that is.
    [[noreturn]] void expectedNext(const ListState& s, qsizetype l) const
    {
        if (s.inEntry) {
            if (s.expect == ListState::Key)
                refuse(l, QStringLiteral("a member name in double quotes or \"}\" closing the entry"));
            if (s.expect == ListState::Colon)
                refuse(l, QStringLiteral("\":\" after the member name"));
            refuse(l, stored(s) ? wholeNumber(entryMemberName(s)) : QStringLiteral("a value after \":\""));
        }
        if (s.list == UsableBy)
            refuse(l, QStringLiteral("a class id (a whole number) or \"]\" closing the list"));
        refuse(l, QStringLiteral("%1 entry (\"{\") or \"]\" closing the list")
                      .arg(s.list == Bonuses ? QStringLiteral("a bonus") : QStringLiteral("an ability")));
    }

    // After the list's "]": a list of more entries than the record holds warns once for each line of the entries
    // past the limit.
    void endList(const ListState& s)
    {
        const QByteArrayView line = m_lines.line(s.closeLine);
        if (s.entries <= limitOf(s))
            return;
        // Each line after the one where the last entry within the limit ended; the closing line counts when it
        // holds more of an entry than its "}".
        const QByteArrayView before = line.first(s.closeAt);
        const bool element =
            std::any_of(before.begin(), before.end(), [](char c) { return !isBlank(c) && c != '}' && c != ','; });
        const qsizetype lines =
            std::max<qsizetype>(1, s.closeLine - s.limitLine - 1 + (s.closeLine > s.limitLine && element ? 1 : 0));
        const bool bonuses = s.list == Bonuses;
        for (qsizetype w = 0; w < lines; ++w)
            warn(bonuses ? QStringLiteral("12 Stat warning") : QStringLiteral("2 proc warning"),
                 bonuses ? QStringLiteral("Something has more than 12 stats!")
                         : QStringLiteral("Something has more than 2 procs!"));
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
    const char* const m_limit; // the end of the file's bytes
    qsizetype m_dpsLine = -1;  // the line of the item's last "clamped_dps"
    qsizetype m_firstName = 0; // the first item's name line
    std::string m_outer;       // the brackets open around the item list
    std::int32_t m_seq = 0;
    int m_kept = 0;
};
} // namespace

int ScanJsonExport(const JsonExport& lines, const QString& sourceName, const ScanHooks& hooks)
{
    return Scanner(lines, sourceName, hooks).run();
}

namespace
{
// The output's path, once the export's checks have passed: its save file is made only after them, so that an
// export refused by them leaves nothing beside the path.
const QString& AfterExportChecks(const JsonExport& lines, const QString& sourceName, const QString& path)
{
    Scanner(lines, sourceName, {}).check();
    return path;
}
} // namespace

PrecompOutput::PrecompOutput(const JsonExport& lines, const QString& sourceName, const QString& path)
    : m_lines(lines), m_source(sourceName),
      m_file(AfterExportChecks(lines, sourceName, path), QStringLiteral("pre-compiled file"))
{
}

int PreconvertToFile(PrecompOutput& output, const ScanHooks& hooks)
{
    // Records go out in pieces of about 256 KB: each write to the file costs about as much as copying 16 KB,
    // which made the writes of a record at a time (buffered in 16 KB) cost half as much as the whole scan.
    constexpr std::size_t Piece = 256 * 1024 / sizeof(PrecompBlock) * sizeof(PrecompBlock);
    std::vector<char> pending;
    pending.reserve(Piece);
    auto writePending = [&] {
        output.m_file.append(QByteArrayView(pending.data(), static_cast<qsizetype>(pending.size())));
        pending.clear();
    };
    ScanHooks writing = hooks;
    writing.kept = [&](const PrecompBlock& p) {
        const auto* bytes = reinterpret_cast<const char*>(&p);
        pending.insert(pending.end(), bytes, bytes + sizeof p);
        if (pending.size() >= Piece)
            writePending();
        if (hooks.kept)
            hooks.kept(p);
    };
    // An error leaves the save file uncommitted; the output's writer removes it.
    const int kept = Scanner(output.m_lines, output.m_source, writing).runChecked(); // the output's making checked it
    writePending();
    output.m_file.commit();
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
