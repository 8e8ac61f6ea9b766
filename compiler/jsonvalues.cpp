// The steps of the line values that are not read inline, and the public line readers of jsonscan.h.
#include "compiler/jsonvalues.h"

#include "compiler/jsonscan.h"
#include "vault/text.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace jsonscan
{
namespace
{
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

bool readNameText(QByteArrayView raw, Name76& out)
{
    constexpr int Capacity = sizeof out.Chars;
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

// The general steps of readInt, for a line that is not in the usual form.
bool readIntSteps(QByteArrayView line, std::int32_t& out)
{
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
} // namespace jsonscan

using namespace jsonscan;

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
