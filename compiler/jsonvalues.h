// The values of one line of an export, read from its bytes as they stand: blanks, whole numbers, texts and the
// tokens of a list, and an item's name as its text gives it. JsonLineStr, JsonLineInt and JsonLineFloat
// (jsonscan.h) are built on the same steps.
#pragma once

#include "vault/records.h"

#include <QByteArrayView>

#include <cstdint>

namespace jsonscan
{
inline bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

inline QByteArrayView trimmed(QByteArrayView s)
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
inline qsizetype blanksFrom(QByteArrayView s, qsizetype i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return i;
}

// Four hexadecimal digits from raw[at] on, as a "\u" escape holds them.
bool hex4(QByteArrayView raw, qsizetype at, char32_t& out);

// An item's name from its JSON text `raw`, the bytes between its quotes, as a JSON reading gives it: an escape is
// its character ("\u" ones in Windows-1252, a pair of them one character), control characters, escaped or not,
// are dropped, and every other byte stays as stored (the export's own single-byte characters). The five bytes
// Windows-1252 leaves undefined stand for the C1 control characters of their number, as the program shows them,
// and go too. Leading and trailing blanks go and the rest is cut to what `out` holds. False for an escape that is
// not JSON's.
bool readNameText(QByteArrayView raw, Name76& out);

// The usual integer line, `"member": digits` with one comma or nothing after, read in one step. The general
// steps (readIntSteps) give the same number for it (two quotes, the colon and the comma dropped, one blank before the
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

// The general steps of readInt, for a line that is not in the usual form.
bool readIntSteps(QByteArrayView line, std::int32_t& out);

// Leading blanks or tabs, a sign, digits, nothing else; within 32 bits.
// Returns the number through `out`, not as an optional, so the scanner's reads stay in registers.
inline bool readInt(QByteArrayView line, std::int32_t& out)
{
    if (readPlainInt(trimmed(line), out))
        return true;
    return readIntSteps(line, out);
}

// A whole number as a list holds it, one token: a sign, then digits, within 32 bits.
bool readIntToken(QByteArrayView t, std::int32_t& out);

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
inline qsizetype textEnd(QByteArrayView line, qsizetype open)
{
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            return i;
    }
    return -1;
}

inline bool isDelimiter(char c)
{
    return c == ',' || c == ':' || c == '"' || c == '[' || c == ']' || c == '{' || c == '}';
}

// Where the word or number that starts at `i` ends: at a blank, a delimiter or the end.
inline qsizetype wordEnd(QByteArrayView s, qsizetype i)
{
    while (i < s.size() && !isBlank(s[i]) && !isDelimiter(s[i]))
        ++i;
    return i;
}
} // namespace jsonscan
