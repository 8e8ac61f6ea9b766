// Exports in the expected layout and nearby ones, every choice of the generator taken from the fuzzer's bytes:
// the scanner must read each exactly as a JSON reading does. Refusing one keeps the rule (an export is read as
// it says or refused), and is allowed where the generator also wrote layouts the scanner may refuse; in the
// others a refusal aborts as a difference does.
#include "compiler/jsonscan.h"
#include "tests/compiler/exportlayouts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    exportlayouts::ByteChoices choices(data, size);
    const bool refusable = choices.chance(25);
    const QByteArray bytes = exportlayouts::Generate(
        choices, exportlayouts::AllLayouts | (refusable ? exportlayouts::Refusable : exportlayouts::Expected));
    const exportlayouts::Reading json = exportlayouts::ReadAsJson(bytes);
    if (!json.valid) {
        std::fprintf(stderr, "the generator wrote something that is not JSON:\n%s\n", bytes.constData());
        std::abort();
    }
    std::vector<exportlayouts::Item> kept;
    ScanHooks hooks;
    hooks.kept = [&](const PrecompBlock& p) { kept.push_back(exportlayouts::FromRecord(p)); };
    try {
        ScanJsonExport(JsonExport(bytes), QStringLiteral("fuzz.json"), hooks);
    } catch (const FileError&) {
        if (refusable)
            return 0;
        std::fprintf(stderr, "refused:\n%s\n", bytes.constData());
        std::abort();
    }
    if (kept != json.kept) {
        std::fprintf(stderr, "read otherwise than the JSON says:\n%s\n", bytes.constData());
        std::abort();
    }
    return 0;
}
