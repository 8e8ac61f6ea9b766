// The settings file reader on arbitrary bytes: no crash, a rewrite is stable, and every key written can be
// read back while the rest of the file survives.
#include "editor/settings.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    return 0;
}
