// Any bytes as a template: the stats rows, every influence view and every report kind either build or end
// with an IndexError, and never read outside a table or list.
#include "editor/indexerror.h"
#include "editor/influence.h"
#include "editor/overview.h"
#include "editor/report.h"
#include "editor/statrows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Short inputs fill the front of a zeroed template, so that small seeds reach every field they cover.
    auto tmpl = std::make_unique<TemplateBlock>();
    std::memset(tmpl.get(), 0, sizeof(TemplateBlock));
    std::memcpy(tmpl.get(), data, std::min(size, sizeof(TemplateBlock)));

    StatModel model;
    StatRefresh(*tmpl, AcuityStatOf(tmpl->Class), tmpl->Reserved & 1, model);
    const QStringList overview = OverviewRowTexts(*tmpl);
    for (const StatRow& row : model.Rows) {
        if (row.IsHeader())
            continue;
        try {
            InfluenceLines(*tmpl, StatRowKey(row), overview);
        } catch (const IndexError&) {
        }
    }
    for (int kind = -1; kind <= ReportKindCount; ++kind) {
        try {
            BuildTemplateReport(*tmpl, kind, model.Rows, model.Caps, overview);
        } catch (const IndexError&) {
        }
    }
    return 0;
}
