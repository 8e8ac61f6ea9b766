// The line scanner: reads the publisher's JSON item export line by line by fixed member patterns (it never
// parses JSON) and turns each item into a pre-compiled record.
#pragma once

#include "compiler/precomp.h"
#include "vault/fileerror.h"
#include "vault/savefile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The value of the one member on a line: the text, a signed 32-bit integer, a decimal number with "." as
// the point. The two numbers are empty when the value is not such a number.
QByteArray JsonLineStr(QByteArrayView line);
std::optional<std::int32_t> JsonLineInt(QByteArrayView line);
std::optional<double> JsonLineFloat(QByteArrayView line);

// A loaded export: its bytes and where each line lies. Lines end at CR LF, LF or CR and keep their bytes;
// a final line break adds no empty line.
class JsonExport
{
public:
    JsonExport() = default;
    explicit JsonExport(QByteArray bytes);

    qsizetype lineCount() const { return static_cast<qsizetype>(m_ends.size()); }
    QByteArrayView line(qsizetype i) const
    {
        const qsizetype begin = i == 0 ? 0 : afterBreak(m_ends[static_cast<std::size_t>(i - 1)]);
        return QByteArrayView(m_bytes.constData() + begin, m_ends[static_cast<std::size_t>(i)] - begin);
    }
    bool isEmpty() const { return m_ends.empty(); }
    // Every byte of the file, the line breaks included.
    QByteArrayView bytes() const { return m_bytes; }
    // The lists and objects left open at the end: each "[" or "{" outside a string counts one up, each "]" or "}"
    // outside a string one down. A string runs from a double quote to the next one, a quote after an odd run of
    // backslashes being no quote, and ends with its line at the latest (JSON keeps no line break in a string),
    // so a damaged line cannot hide the brackets of the lines after it. Above 0 when the export ends inside a
    // list or object: it was cut off or damaged.
    qsizetype openAtEnd() const { return m_brackets.open; }
    // The first line where, counted the same way, more lists and objects have closed than opened, with the "]" or
    // "}" there in `closer`; -1 when there is none.
    qsizetype firstOverClosedLine(char& closer) const;

private:
    friend JsonExport LoadJsonFile(const QString& path);
    // Records the line breaks in bytes [from, to) and counts the brackets; the bytes before `from` are already
    // looked at.
    void findBreaks(qsizetype from, qsizetype to);
    // Ends the last line when no break ends it.
    void endLastLine();
    // The count behind openAtEnd(), and what it carries from one byte to the next.
    struct BracketCount {
        qsizetype open = 0;
        bool inString = false; // the line so far leaves a string open
        bool escaped = false;  // the next byte follows an odd run of backslashes
        // A byte that is not a line break.
        void byte(char c)
        {
            if (c == '"' && !escaped)
                inString = !inString;
            else if (!inString)
                open += static_cast<qsizetype>(c == '[' || c == '{') - static_cast<qsizetype>(c == ']' || c == '}');
            escaped = c == '\\' && !escaped;
        }
        void lineBreak() { inString = escaped = false; }
    };

    // Where the line after a break starts; `at` is the break's first byte.
    qsizetype afterBreak(qsizetype at) const
    {
        const char* d = m_bytes.constData();
        return at + (d[at] == '\r' && at + 1 < m_bytes.size() && d[at + 1] == '\n' ? 2 : 1);
    }

    QByteArray m_bytes;
    std::vector<qsizetype> m_ends; // each line's end: the offset of its break, or the file size for the last
    BracketCount m_brackets;
};

// Reads an export whole; throws FileError when it cannot be read.
JsonExport LoadJsonFile(const QString& path);

// An error in the export itself (malformed, cut off, a value that is not a number): the same export fails the
// same way again. A failure of a file, a read or a write, is a plain FileError.
class ExportError : public FileError
{
public:
    using FileError::FileError;
};

struct ScanHooks {
    std::function<void()> pumpEvents;                                         // once per item
    std::function<void(const QString& caption, const QString& text)> warning; // too many bonuses or abilities
    std::function<void(const PrecompBlock&)> kept;                            // each kept record, in export order
};

// The pre-conversion over every item of the export. An item's members are read a line at a time by their
// patterns, at the item's own level (its brackets counted from its name line on); its bonus, ability and class
// lists are read by their JSON structure, so that they give what a JSON reading gives whatever lines their
// elements stand on; an item's name is the value of its JSON text. Items are the objects of the first list whose
// objects have a name. Bad input (no item, an export that ends with a list or object still open, an item's name on
// the first line, a name that is not a text, a list that no line closes or that holds something other than its
// elements, a line with a member the patterns would pass over or give to another item, a value that is not a number or
// whose item level is not finite) throws ExportError naming `sourceName`, the line number and what was expected;
// records handed to `kept` before then stay handed. Returns the kept count. The first three are the export's checks,
// found before any item is scanned.
int ScanJsonExport(const JsonExport& lines, const QString& sourceName, const ScanHooks& hooks);

// The pre-conversion's output for one export, written whole or not at all like every save (vault/savefile.h).
// Making it runs the export's checks (ExportError) and only then checks the path and opens the save file beside
// it (FileError when that cannot be made, or the path names something other than a regular file): a caller can
// refuse either before anything changes. The file at `path` is replaced only when the pass ends well. `lines`
// must outlive the output.
class PrecompOutput
{
public:
    PrecompOutput(const JsonExport& lines, const QString& sourceName, const QString& path);
    PrecompOutput(const PrecompOutput&) = delete;
    PrecompOutput& operator=(const PrecompOutput&) = delete;

private:
    friend int PreconvertToFile(PrecompOutput&, const ScanHooks&);
    const JsonExport& m_lines;
    QString m_source;
    WholeFileWriter m_file;
};

// The pass over the export that `output` was made for, writing each kept record to it; once only. A pass that
// fails (a refused export, a failed write, an error from a hook) leaves an earlier file at the path as it was,
// its other hard-linked names too, and makes none where there was none. Records go out to the save file in
// pieces of about 256 KB; `hooks.kept` is called after each record is added to the piece, so the records it was
// handed before an error are not in any file.
int PreconvertToFile(PrecompOutput& output, const ScanHooks& hooks);
// Both steps at once.
int PreconvertToFile(const JsonExport& lines, const QString& sourceName, const QString& path, const ScanHooks& hooks);

// The compiler's list line of a kept item: "ID: " id " : " name.
QString ChoiceLine(const PrecompBlock& p);
