// The line classifier: the member patterns an item's lines are searched for, and what one look at a piece of a
// line finds there for the item being read (LineKind): its first member, the name that starts the next item,
// members spaced otherwise, brackets that close the item or its list. The walk over items and lists
// (jsonscan.cpp) acts on what it finds.
#pragma once

#include "compiler/jsonvalues.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jsonscan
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

inline constexpr QByteArrayView NamePattern = "\"name\":";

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
inline constexpr QByteArrayView MemberPatterns[] = {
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
bool decodeName(QByteArrayView raw, NameBuffer& out, qsizetype& size);

// Whether a member name, written with escapes, stands for the name member or one of the table's.
bool standsForKnownName(QByteArrayView raw);

// Whether `rest` starts with the name of a member or of the name member written otherwise than its pattern:
// OtherSpacing for other blanks around its colon or nothing after it, NameEndsLine for nothing after the name, or
// 0. Looked at only where a quote is followed by such a name's first letter and no pattern matched.
std::uint16_t otherSpacing(QByteArrayView rest);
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
inline bool followsColon(QByteArrayView piece, qsizetype quote)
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
} // namespace jsonscan
