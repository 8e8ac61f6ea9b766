// The line scanner: reads the publisher's JSON item export line by line by fixed member patterns (it never
// parses JSON) and turns each item into a pre-compiled record.
#pragma once

#include "compiler/precomp.h"
#include "vault/fileerror.h"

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

    qsizetype lineCount() const { return static_cast<qsizetype>(m_lines.size()); }
    QByteArrayView line(qsizetype i) const
    {
        const Span& s = m_lines[static_cast<std::size_t>(i)];
        return QByteArrayView(m_bytes.constData() + s.Begin, s.Length);
    }
    bool isEmpty() const { return m_lines.empty(); }

private:
    struct Span {
        qsizetype Begin;
        qsizetype Length;
    };
    QByteArray m_bytes;
    std::vector<Span> m_lines;
};

// Reads an export whole; throws FileError when it cannot be read.
JsonExport LoadJsonFile(const QString& path);

struct ScanHooks {
    std::function<void()> pumpEvents;                                         // once per item
    std::function<void(const QString& caption, const QString& text)> warning; // too many bonuses or abilities
    std::function<void(const PrecompBlock&)> kept;                            // each kept record, in export order
};

// The pre-conversion over every item of the export. Bad input (no item, an item's name on the first line,
// a list that no line closes, a value that is not a number) throws FileError naming `sourceName`, the line
// number and what was expected; records handed to `kept` before then stay handed. Returns the kept count.
int ScanJsonExport(const JsonExport& lines, const QString& sourceName, const ScanHooks& hooks);

// The same, writing each kept record to the file at `path` (created, or emptied when it exists). Records
// written before an error stay in the file. `hooks.kept` is called after each record is written.
int PreconvertToFile(const JsonExport& lines, const QString& sourceName, const QString& path, const ScanHooks& hooks);

// The compiler's list line of a kept item: "ID: " id " : " name.
QString ChoiceLine(const PrecompBlock& p);
