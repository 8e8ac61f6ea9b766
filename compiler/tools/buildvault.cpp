// Build-time tool: scans a JSON item export and converts it into a vault file, as the compiler window does.
// Usage: qmv_buildvault <export.json> <output vault>
#include "compiler/convert.h"
#include "compiler/jsonscan.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <export.json> <output vault>\n", argv[0]);
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    try {
        std::vector<PrecompBlock> records;
        ScanHooks hooks;
        hooks.kept = [&](const PrecompBlock& p) { records.push_back(p); };
        hooks.warning = [](const QString& caption, const QString& text) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        };
        ScanJsonExport(LoadJsonFile(input), input, hooks);
        const ConvertedVault vault = ConvertPrecompRecords(records);
        WriteVaultFile(output, vault.Records);
        std::printf("%s: %zu items\n", qPrintable(output), records.size());
    } catch (const FileError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
