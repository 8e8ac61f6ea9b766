// The classifier's steps for the rarer texts: member names written with escapes or spaced otherwise.
#include "compiler/jsonlinekind.h"

namespace jsonscan
{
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
                char32_t code = 0;
                if (!hex4(raw, i + 1, code) || code > 0x7F)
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
} // namespace jsonscan
