// The compiler's passes over an export the size of the publisher's (21,032 items), against a baseline that
// only reads the file and counts its lines: once with QFile::readAll, once the way the load reads (pieces of
// 256 KB into one buffer of the file's size, each counted while it is in the cache).
#include "compiler/convert.h"
#include "compiler/jsonscan.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace
{
// Items written by generateExport; every item except the one at index ItemCount - 1 is followed by
// a comma.
constexpr int ItemCount = 21032;

// Builds the export text in memory as an array of objects with each field on its own line, so the
// line count grows with the number of bonuses, abilities and usable_by entries.
QByteArray generateExport()
{
    // A fixed seed makes every run write the same bytes, so timings from different runs read the
    // same export.
    std::mt19937 rng(21032);
    // Both ends of the range are included: pick(0, 11) can return any of the 12 words.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* words[] = {"Brindled",  "Copperleaf", "Duskwater", "Emberfall",   "Frostmere", "Gloamspun",
                           "Hollowoak", "Ironbark",   "Kestrel",   "Moonwhisper", "Rimecrest", "Zephyrine"};
    const char* nouns[] = {"Helm", "Gloves", "Boots", "Ring", "Cloak", "Blade", "Shield", "Bow", "Torc", "Belt"};
    QByteArray out = "[\n";
    for (int i = 0; i < ItemCount; ++i) {
        // Ids step by three from 74: item 0 gets 74, item 1 gets 77 and item 21031 gets 63167.
        out += "  {\n    \"id\": " + QByteArray::number(74 + i * 3) + ",\n";
        out += QByteArray("    \"name\": \"") + words[pick(0, 11)] + ' ' + words[pick(0, 11)] + ' ' +
               nouns[pick(0, 9)] + "\",\n";
        out += "    \"category\": " + QByteArray::number(pick(1, 7)) + ",\n"; // 8 could drop items
        out += "    \"realm\": " + QByteArray::number(pick(0, 3)) + ",\n";
        out += "    \"slot\": " + QByteArray::number(pick(0, 18)) + ",\n";
        out += "    \"artifact\": false,\n";
        out += "    \"level\": 50,\n";
        out += "    \"bonus_level\": " + QByteArray::number(pick(5, 50)) + ",\n";
        out += "    \"base_quality\": " + QByteArray::number(pick(89, 100)) + ",\n";
        // A coin flip chooses armour fields (absorption in steps of 8, from 0 to 32) or weapon
        // fields (dps, speed, damage type).
        if (pick(0, 1)) {
            out += "    \"clamped_armor_factor\": " + QByteArray::number(pick(10, 102)) + ",\n";
            out += "    \"absorption\": " + QByteArray::number(pick(0, 4) * 8) + ",\n";
        } else {
            // Dividing by 10.0 writes one decimal place: a pick of 12 gives 1.2 and a pick of 165
            // gives 16.5.
            out += "    \"clamped_dps\": " + QByteArray::number(pick(12, 165) / 10.0) + ",\n";
            out += "    \"speed\": " + QByteArray::number(pick(20, 55) / 10.0) + ",\n";
            out += "    \"damage_type\": " + QByteArray::number(pick(1, 3)) + ",\n";
        }
        out += "    \"bonuses\": [\n";
        // Two to eight bonus objects; only the last one lacks a trailing comma, which keeps the
        // array valid JSON.
        const int bonuses = pick(2, 8);
        for (int k = 0; k < bonuses; ++k)
            out += "      {\n        \"type\": " + QByteArray::number(pick(1, 80)) +
                   ",\n        \"value\": " + QByteArray::number(pick(1, 15)) +
                   ",\n        \"id\": " + QByteArray::number(pick(0, 150)) +
                   ",\n        \"requirement_id\": 0\n      }" + (k + 1 < bonuses ? ",\n" : "\n");
        out += "    ],\n    \"abilities\": [\n";
        // About one item in three gets an ability; the others keep an empty abilities array.
        if (pick(0, 2) == 0)
            out += "      {\n        \"spell\": " + QByteArray::number(pick(431, 16907)) +
                   ",\n        \"magic_type\": " + QByteArray::number(pick(0, 6)) + "\n      }\n";
        out += "    ],\n    \"usable_by\": [\n";
        // About one item in five lists two class numbers.
        if (pick(0, 4) == 0)
            out += "      " + QByteArray::number(pick(1, 62)) + ",\n      " + QByteArray::number(pick(1, 62)) + "\n";
        out += "    ]\n  }";
        out += i + 1 < ItemCount ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}

// Owns the temporary folder plus the paths of the export, of the pre-compiled file made from it,
// and of the vault that BM_Conversion writes.
struct Fixture {
    QTemporaryDir dir;
    QString json;
    QString precomp;
    QString vault;
    Fixture()
    {
        json = dir.filePath("static_objects.json");
        precomp = dir.filePath("Precomp.jsqmv");
        vault = dir.filePath("Primary.qmvvault");
        QFile f(json);
        if (!f.open(QIODevice::WriteOnly) || f.write(generateExport()) < 0)
            qFatal("cannot write the export");
        f.close();
        // The pre-compiled file is written once here, so BM_Conversion times only the conversion.
        PreconvertToFile(LoadJsonFile(json), json, precomp, {});
    }
};

// The function-local static builds the fixture on the first call and keeps it until the program
// exits, so every benchmark shares one export.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_BaselineReadAndCountLines(benchmark::State& state)
{
    const QString path = fixture().json;
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
    }
    // Each iteration counts as the export's full size, which yields a throughput figure.
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_BaselineReadPiecesAndCountLines(benchmark::State& state)
{
    const QString path = fixture().json;
    constexpr qsizetype Piece = 256 * 1024;
    for (auto _ : state) {
        QFile f(path);
        // With Unbuffered set, read() fills the caller's buffer directly rather than passing the
        // data through QFile's own buffer.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            state.SkipWithError("cannot open");
        // The buffer is sized to the whole file and left uninitialized, because each byte is
        // overwritten by a read before it is counted.
        QByteArray bytes(static_cast<qsizetype>(f.size()), Qt::Uninitialized);
        qsizetype done = 0;
        std::ptrdiff_t lines = 0;
        while (done < bytes.size()) {
            // Reads at most one piece at a time: a 600 KB file would take reads of 256, 256 and 88
            // KB.
            const qint64 n = f.read(bytes.data() + done, std::min(Piece, bytes.size() - done));
            // An error or an early end stops the loop, and the rest of the file goes uncounted.
            if (n <= 0)
                break;
            // Counts only the n bytes just read.
            lines += std::count(bytes.constData() + done, bytes.constData() + done + n, '\n');
            done += n;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_Load(benchmark::State& state)
{
    qsizetype lines = 0;
    for (auto _ : state)
        lines = LoadJsonFile(fixture().json).lineCount();
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["bytes"] = static_cast<double>(QFileInfo(fixture().json).size());
}

void BM_PreConversion(benchmark::State& state)
{
    // Loaded once before the loop, so each iteration times only the pre-conversion.
    const JsonExport lines = LoadJsonFile(fixture().json);
    const QString out = fixture().dir.filePath("bench.jsqmv");
    int kept = 0;
    for (auto _ : state)
        kept = PreconvertToFile(lines, fixture().json, out, {});
    state.counters["items"] = kept;
}

// The scan alone, keeping nothing: the pre-conversion without its file.
void BM_Scan(benchmark::State& state)
{
    const JsonExport lines = LoadJsonFile(fixture().json);
    int kept = 0;
    for (auto _ : state)
        kept = ScanJsonExport(lines, fixture().json, {});
    state.counters["items"] = kept;
}

void BM_LoadAndPreConversion(benchmark::State& state)
{
    const QString out = fixture().dir.filePath("bench.jsqmv");
    for (auto _ : state)
        benchmark::DoNotOptimize(PreconvertToFile(LoadJsonFile(fixture().json), fixture().json, out, {}));
}

// A damaged export whose second line holds K items after 25 K blanks: each name on the line is told from the
// line's start, and the scan must reach its refusal in time linear in the line, not in K times its length.
void BM_ManyNamesOnOneLine(benchmark::State& state)
{
    const auto k = static_cast<int>(state.range(0));
    // The first item's name key follows 25 * K blanks on the second line, and the other K items
    // follow on that same line.
    QByteArray text = "[{\"id\": 0,\n" + QByteArray(25 * k, ' ') + "\"name\": \"a0\", \"realm\": 1}";
    for (int i = 1; i <= k; ++i)
        text += ", {\"id\": " + QByteArray::number(i) + ", \"name\": \"a" + QByteArray::number(i) + "\", \"realm\": 1}";
    text += "]\n";
    // Built straight from the bytes, with no file involved.
    const JsonExport lines(text);
    for (auto _ : state) {
        try {
            ScanJsonExport(lines, QStringLiteral("export.json"), {});
            // Reached only when the scan returns instead of throwing FileError, and it marks the
            // run as failed.
            state.SkipWithError("the export was not refused");
        } catch (const FileError&) {
        }
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    // The text size is the N that Complexity() fits the timings against.
    state.SetComplexityN(text.size());
}

void BM_Conversion(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertPrecompFile(fixture().precomp, fixture().vault).size());
    state.counters["records"] = static_cast<double>(QFileInfo(fixture().precomp).size() / 360);
}
} // namespace

BENCHMARK(BM_BaselineReadAndCountLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineReadPiecesAndCountLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreConversion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndPreConversion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Conversion)->Unit(benchmark::kMillisecond);
// Each size is eight times the one before, so the fitted complexity shows how the time grows with
// the text.
BENCHMARK(BM_ManyNamesOnOneLine)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
