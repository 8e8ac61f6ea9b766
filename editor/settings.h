// The user's settings: the record, the settings file "qmv.ini" and the small texts derived from them.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// An ini file kept line by line, so that a write changes only the lines it sets: other sections, unknown
// keys, comments and hand-written values (backslashes and all) stay byte for byte. QSettings would sort
// the keys, quote values and treat backslashes as escapes.
// Section and key names match without regard to case; blanks around names and values are ignored; lines
// starting with ';' or '#' are comments. Text is UTF-8; CR LF and LF line ends are both read, and a write
// keeps the line end that the file used (LF for a new file).
class IniFile
{
public:
    static IniFile fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The value of the first such key in the first such section; nothing when either is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Replaces the key's line, or adds it after the last entry of its section; a missing section is added
    // at the end of the file. Values are written as they are, without quotes.
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Range {
        qsizetype header; // index of the section line
        qsizetype end;    // one past its last line
    };
    std::optional<Range> findSection(const QString& section) const;

    std::vector<QByteArray> m_lines; // without their line ends
    QByteArray m_bom;
    QByteArray m_eol = "\n";
};

struct SettingBlock {
    bool MaxWind = false;
    bool OnTop = false;
    std::int32_t StartTemp = 0;
    QString DefTemp;
    std::int32_t StatView = 0;
    std::int32_t RepView = 0;
    bool RepEdit = false;
    bool Hints = true;
    bool NameKeep = true;
    std::uint8_t SortBy = 0;
    bool AutoTab = true;
    bool SlotLock = true;
};

// Every field at its default; DefTemp is the data folder's default template.
SettingBlock DefaultSettings(const QString& defaultTemplatePath);

// The settings read at window creation. A missing file gives the defaults and *iniExisted = false.
// Booleans are true when the value starts with "1"; missing or empty values and integers that are no
// 32-bit decimal number give the default; SortBy keeps the low 8 bits; a present DefTemp is taken as it
// stands, even empty. Throws FileError when the file exists but cannot be read.
SettingBlock ReadSettings(const QString& iniPath, const QString& defaultTemplatePath, bool* iniExisted = nullptr);

// Writes the twelve keys into section "MAIN" of the file, keeping everything else in it. The file is
// replaced whole through QSaveFile; on failure FileError is thrown and the old file stays as it was.
void WriteSettings(const QString& iniPath, const SettingBlock& settings);

// Whether a default-template path may be used as one: it must contain ".qmvtemp" (exact case, anywhere).
bool NamesTemplateFile(const QString& path);
// The default template actually used: defTemp, or the data folder's default template when defTemp does
// not name a template file.
QString CheckedDefTemp(const QString& defTemp, const QString& defaultTemplatePath);
// The part of a path after its last separator ('/' or, in hand-written paths, '\').
QString FileNamePart(const QString& path);
// The caption of the default-template button: its head, then the file name, shortened only when of
// pathological length.
inline const QString DefaultTemplateCaptionHead = QStringLiteral("Choose Default Template : ");
QString DefaultTemplateCaption(const QString& defTemp);
