// The walk over an export's items and lists, and the pre-conversion built on it: finds the item list, reads each
// item's members by the classifier's look at its lines (jsonlinekind.h) and its lists by their JSON structure,
// and hands each kept record on or writes it to the pre-compiled file.
#include "compiler/jsonscan.h"

#include "compiler/jsonlinekind.h"
#include "compiler/jsonvalues.h"
#include "vault/text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace jsonscan;

namespace
{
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
    // at the first line where more has closed than opened.
    void checkNotOverClosed() const
    {
        if (m_lines.openAtEnd() >= 0)
            return;
        char closer = ']';
        const qsizetype j = m_lines.firstOverClosedLine(closer);
        fail(j, QStringLiteral("this line's \"%1\" closes no list or object opened before it, found \"%2\" (the export "
                               "is damaged)")
                    .arg(QString(QLatin1Char(closer)), excerpt(m_lines.line(j))));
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
