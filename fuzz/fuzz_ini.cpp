// The settings file reader on arbitrary bytes: no crash, a rewrite is stable, and every key written can be
// read back while the rest of the file survives. The same bytes as a settings file: the settings read from
// it (the integer reads included), written and read again, come back the same.
#include "editor/settings.h"
#include "vault/fileerror.h"
#include "vault/savefile.h"

#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
bool sameSettings(const SettingBlock& a, const SettingBlock& b)
{
    return a.MaxWind == b.MaxWind && a.OnTop == b.OnTop && a.StartTemp == b.StartTemp && a.DefTemp == b.DefTemp &&
           a.StatView == b.StatView && a.RepView == b.RepView && a.RepEdit == b.RepEdit && a.Hints == b.Hints &&
           a.NameKeep == b.NameKeep && a.SortBy == b.SortBy && a.AutoTab == b.AutoTab && a.SlotLock == b.SlotLock;
}

void readSettingsFile(const QByteArray& bytes)
{
    static QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("qmv.ini"));
    const QString defaultTemplate = dir.filePath(QStringLiteral("Default.qmvtemp"));
    WriteWholeFile(ini, bytes, QStringLiteral("settings file"));
    bool existed = false;
    const SettingBlock read = ReadSettings(ini, defaultTemplate, &existed);
    if (!existed)
        std::abort();
    try {
        WriteSettings(ini, read);
    } catch (const FileError&) {
        // Refused only for a default template path with a line break, which the file cannot hold.
        if (!read.DefTemp.contains(u'\n') && !read.DefTemp.contains(u'\r'))
            std::abort();
        return;
    }
    if (!sameSettings(ReadSettings(ini, defaultTemplate), read))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniFile ini = IniFile::fromBytes(bytes);

    const QByteArray once = ini.toBytes();
    if (IniFile::fromBytes(once).toBytes() != once)
        std::abort();

    const QString main = QStringLiteral("MAIN");
    const QString other = QStringLiteral("Other");
    const QString key = QStringLiteral("Key");
    const std::optional<QString> before = ini.value(other, key);
    const QStringList keys{QStringLiteral("MaxWind"), QStringLiteral("DefTemp"), QStringLiteral("SortBy")};
    for (const QString& name : keys)
        ini.setValue(main, name, name + QStringLiteral("=C:\\x"));
    const IniFile reread = IniFile::fromBytes(ini.toBytes());
    for (const QString& name : keys) {
        if (reread.value(main, name) != name + QStringLiteral("=C:\\x"))
            std::abort();
    }
    if (reread.value(other, key) != before)
        std::abort();

    readSettingsFile(bytes);
    return 0;
}
