/*
 * Reads and writes the user's settings through IniFile, a model of the ini file kept line by line.
 * fromBytes splits the bytes into lines, noting a leading UTF-8 BOM and the first line's end;
 * toBytes joins them again with that BOM and line end. value and setValue both find a section with
 * findSection, which runs from a header to the next header line, and then match keys with EntryOf.
 * ReadSettings starts from the defaults and overrides each key found in section MAIN.
 * WriteSettings loads the existing file, sets its twelve keys and writes the whole file back
 * through WriteWholeFile.
 */
#include "editor/settings.h"

#include "editor/datafolder.h"
#include "editor/shorttext.h"
#include "vault/fileerror.h"

#include <QFile>

namespace
{

const QString MainSection = QStringLiteral("MAIN");
const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool SameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A line is a header when, once trimmed, it starts with '['. Its name runs to the first ']', or to
// the line's end when there is none, and is trimmed: "  [ MAIN ] ; x" gives "MAIN". Any line
// starting with '[' counts, so it also ends the section before it.
std::optional<QString> SectionOf(const QByteArray& line)
{
    const QByteArrayView text = QByteArrayView(line).trimmed();
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    const QByteArrayView name = close < 0 ? text.sliced(1) : text.sliced(1, close - 1);
    return QString::fromUtf8(name.trimmed());
}

// The value stays bytes until it is asked for: a lookup converts only the value it returns.
struct Entry {
    QString key;
    QByteArrayView valueBytes;
    QString value() const { return QString::fromUtf8(valueBytes); }
};

// The key is what stands before the first '=', so "a=b=c" gives key "a" and value "b=c". No '='
// (index -1), a leading '=' (index 0) or a key of blanks only gives no entry. valueBytes points
// into `line`, so an entry is used only while that line is unchanged.
std::optional<Entry> EntryOf(const QByteArray& line)
{
    const QByteArrayView text = QByteArrayView(line).trimmed();
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#') || text.startsWith('['))
        return std::nullopt;
    const qsizetype equals = text.indexOf('=');
    if (equals <= 0)
        return std::nullopt;
    Entry entry{QString::fromUtf8(text.first(equals).trimmed()), text.sliced(equals + 1).trimmed()};
    if (entry.key.isEmpty())
        return std::nullopt;
    return entry;
}

// Only the first character counts: "1", "10" and "1x" read as true; "0", "true" and "yes" read as
// false.
bool ReadBool(const IniFile& ini, const QString& key, bool fallback)
{
    const std::optional<QString> text = ini.value(MainSection, key);
    if (!text || text->isEmpty())
        return fallback;
    return text->front() == u'1';
}

// toInt fails on any non-digit or on a value outside 32 bits, so "12x" and "3000000000" both give
// the fallback.
std::int32_t ReadInt(const IniFile& ini, const QString& key, std::int32_t fallback)
{
    const std::optional<QString> text = ini.value(MainSection, key);
    if (!text || text->isEmpty())
        return fallback;
    bool ok = false;
    const int number = text->toInt(&ok, 10);
    return ok ? number : fallback;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The line end is taken from the first line alone: when the first '\n' follows a '\r', the whole
// file is written back with CR LF. `firstBreak > 0` keeps the index from going below 0. Every
// trailing CR is dropped from each line. A final '\n' adds no empty line, so "a\nb\n" gives two
// lines. Empty input gives no lines.
IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    QByteArrayView rest(bytes);
    if (rest.startsWith(Utf8Bom)) {
        ini.m_bom = Utf8Bom;
        rest = rest.sliced(Utf8Bom.size());
    }
    const qsizetype firstBreak = rest.indexOf('\n');
    if (firstBreak > 0 && rest[firstBreak - 1] == '\r')
        ini.m_eol = "\r\n";
    while (!rest.isEmpty()) {
        const qsizetype lineBreak = rest.indexOf('\n');
        QByteArrayView line = lineBreak < 0 ? rest : rest.first(lineBreak);
        rest = lineBreak < 0 ? QByteArrayView() : rest.sliced(lineBreak + 1);
        while (line.endsWith('\r'))
            line.chop(1);
        ini.m_lines.push_back(line.toByteArray());
    }
    return ini;
}

// Every line is followed by the line end, the last one too, so a file read without a final break
// gains one when written.
QByteArray IniFile::toBytes() const
{
    QByteArray bytes = m_bom;
    for (const QByteArray& line : m_lines) {
        bytes += line;
        bytes += m_eol;
    }
    return bytes;
}

// Section names are compared without regard to case. The first matching header wins, and any later
// header of the same name is never searched.
std::optional<IniFile::Range> IniFile::findSection(const QString& section) const
{
    const auto count = static_cast<qsizetype>(m_lines.size());
    for (qsizetype i = 0; i < count; ++i) {
        const std::optional<QString> name = SectionOf(m_lines[static_cast<std::size_t>(i)]);
        if (!name || !SameName(*name, section))
            continue;
        qsizetype end = i + 1;
        while (end < count && !SectionOf(m_lines[static_cast<std::size_t>(end)]))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const std::optional<Range> range = findSection(section);
    if (!range)
        return std::nullopt;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        std::optional<Entry> entry = EntryOf(m_lines[static_cast<std::size_t>(i)]);
        if (entry && SameName(entry->key, key))
            return entry->value();
    }
    return std::nullopt;
}

// The new line is "key=value" with no blanks around '='. Only the first matching key is replaced.
// Example: with a header at 3, entries at 4 and 5, a blank line at 6 and the next header at 7,
// `last` is 5 and the line goes in at 6. A section that holds only blank lines gets the line
// straight after its header.
void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray line = key.toUtf8() + '=' + value.toUtf8();
    const std::optional<Range> range = findSection(section);
    if (!range) {
        m_lines.push_back('[' + section.toUtf8() + ']');
        m_lines.push_back(line);
        return;
    }
    // After the section's last non-blank line, so that blank lines before the next section stay there.
    qsizetype last = range->header;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        const QByteArray& current = m_lines[static_cast<std::size_t>(i)];
        std::optional<Entry> entry = EntryOf(current);
        if (entry && SameName(entry->key, key)) {
            m_lines[static_cast<std::size_t>(i)] = line;
            return;
        }
        if (!QByteArrayView(current).trimmed().isEmpty())
            last = i;
    }
    m_lines.insert(m_lines.begin() + last + 1, line);
}

SettingBlock DefaultSettings(const QString& defaultTemplatePath)
{
    SettingBlock settings;
    settings.DefTemp = defaultTemplatePath;
    return settings;
}

// `iniExisted` may be null. The defaults are filled in first, so a key that is missing or
// unreadable keeps its default.
SettingBlock ReadSettings(const QString& iniPath, const QString& defaultTemplatePath, bool* iniExisted)
{
    const bool exists = QFile::exists(iniPath);
    if (iniExisted)
        *iniExisted = exists;
    SettingBlock settings = DefaultSettings(defaultTemplatePath);
    if (!exists)
        return settings;
    QFile file;
    QString reason;
    if (!OpenRegularFile(file, iniPath, QIODevice::ReadOnly, reason))
        throw FileError(QStringLiteral("Cannot read the settings file \"%1\": %2.").arg(iniPath, reason));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read the settings file \"%1\": %2.").arg(iniPath, file.errorString()));
    // Reading failures throw before anything is parsed, so a half-read file is never taken for
    // settings.
    const IniFile ini = IniFile::fromBytes(bytes);

    settings.MaxWind = ReadBool(ini, QStringLiteral("MaxWind"), settings.MaxWind);
    settings.OnTop = ReadBool(ini, QStringLiteral("OnTop"), settings.OnTop);
    if (std::optional<QString> defTemp = ini.value(MainSection, QStringLiteral("DefTemp")))
        settings.DefTemp = *defTemp;
    settings.RepEdit = ReadBool(ini, QStringLiteral("RepEdit"), settings.RepEdit);
    settings.StartTemp = ReadInt(ini, QStringLiteral("StartTemp"), settings.StartTemp);
    settings.StatView = ReadInt(ini, QStringLiteral("StatView"), settings.StatView);
    settings.RepView = ReadInt(ini, QStringLiteral("RepView"), settings.RepView);
    settings.Hints = ReadBool(ini, QStringLiteral("Hints"), settings.Hints);
    settings.NameKeep = ReadBool(ini, QStringLiteral("NameKeep"), settings.NameKeep);
    // Only the low 8 bits survive: 257 reads as 1, -1 as 255.
    settings.SortBy = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(ReadInt(ini, QStringLiteral("SortBy"), settings.SortBy)) & 0xFFu);
    settings.AutoTab = ReadBool(ini, QStringLiteral("AutoTab"), settings.AutoTab);
    settings.SlotLock = ReadBool(ini, QStringLiteral("SlotLock"), settings.SlotLock);
    return settings;
}

void WriteSettings(const QString& iniPath, const SettingBlock& settings)
{
    const auto failure = [&iniPath](const QString& reason) {
        return FileError(QStringLiteral("Cannot write the settings file \"%1\": %2.").arg(iniPath, reason));
    };
    // A line break would split the key and leave the rest as a stray line.
    if (settings.DefTemp.contains(u'\n') || settings.DefTemp.contains(u'\r'))
        throw failure(QStringLiteral("the default template's path contains a line break"));

    // Read what is there first: other sections and keys must survive the write.
    QByteArray old;
    // A missing file leaves `old` empty. The result is then a new "[MAIN]" section holding the
    // keys in the order of the calls below, with LF line ends.
    if (QFile::exists(iniPath)) {
        QFile oldFile;
        QString reason;
        if (!OpenRegularFile(oldFile, iniPath, QIODevice::ReadOnly, reason))
            throw failure(reason);
        old = oldFile.readAll();
        if (oldFile.error() != QFileDevice::NoError)
            throw failure(oldFile.errorString());
        oldFile.close();
    }

    IniFile ini = IniFile::fromBytes(old);
    ini.setValue(MainSection, QStringLiteral("MaxWind"), BoolText(settings.MaxWind));
    ini.setValue(MainSection, QStringLiteral("OnTop"), BoolText(settings.OnTop));
    ini.setValue(MainSection, QStringLiteral("StartTemp"), QString::number(settings.StartTemp));
    ini.setValue(MainSection, QStringLiteral("DefTemp"), settings.DefTemp);
    ini.setValue(MainSection, QStringLiteral("StatView"), QString::number(settings.StatView));
    ini.setValue(MainSection, QStringLiteral("RepView"), QString::number(settings.RepView));
    ini.setValue(MainSection, QStringLiteral("RepEdit"), BoolText(settings.RepEdit));
    ini.setValue(MainSection, QStringLiteral("Hints"), BoolText(settings.Hints));
    ini.setValue(MainSection, QStringLiteral("NameKeep"), BoolText(settings.NameKeep));
    ini.setValue(MainSection, QStringLiteral("SortBy"), QString::number(settings.SortBy));
    ini.setValue(MainSection, QStringLiteral("AutoTab"), BoolText(settings.AutoTab));
    ini.setValue(MainSection, QStringLiteral("SlotLock"), BoolText(settings.SlotLock));
    // A failure here leaves the old file whole: WriteWholeFile replaces it only as a whole, as the
    // header states.
    WriteWholeFile(iniPath, ini.toBytes(), QStringLiteral("settings file"));
}

// The text may stand anywhere in the path, so "x.qmvtemp.bak" passes while "x.QMVTEMP" does not.
bool NamesTemplateFile(const QString& path)
{
    return path.contains(QStringLiteral(".qmvtemp"), Qt::CaseSensitive);
}

QString CheckedDefTemp(const QString& defTemp, const QString& defaultTemplatePath)
{
    return NamesTemplateFile(defTemp) ? defTemp : defaultTemplatePath;
}

// With no separator, lastIndexOf gives -1 and the whole path comes back. A path ending in a
// separator gives an empty name.
QString FileNamePart(const QString& path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.sliced(separator + 1);
}

QString DefaultTemplateCaption(const QString& defTemp)
{
    return DefaultTemplateCaptionHead + ShortenedForDisplay(FileNamePart(defTemp));
}
