// Feeds arbitrary bytes to the line scanner (as an export) and to the converter (as a pre-compiled vault).
// Bad input may end a pass with a FileError; anything else (a crash, a read outside the lines) is a fault.
#include "compiler/convert.h"
#include "compiler/jsonscan.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    std::vector<PrecompBlock> records;
    ScanHooks hooks;
    hooks.kept = [&](const PrecompBlock& p) { records.push_back(p); };
    hooks.warning = [](const QString&, const QString&) {};
    try {
        ScanJsonExport(JsonExport(bytes), QStringLiteral("fuzz.json"), hooks);
    } catch (const FileError&) {
    }
    ConvertPrecompRecords(records); // whatever the scan kept before an error still converts

    try {
        ConvertPrecompRecords(PrecompRecordsFromBytes(bytes, QStringLiteral("fuzz.jsqmv")));
    } catch (const FileError&) {
    }
    return 0;
}
