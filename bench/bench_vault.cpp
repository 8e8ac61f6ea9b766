// Speed of the vault file and the vault search over a vault shaped like the game's built-in one:
// 21,033 records, realms, slots and absorbs in its proportions, bonus levels 50 down to 5 in file order.
#include "vault/arithmetic.h"
#include "vault/records.h"
#include "vault/search.h"
#include "vault/vaultfile.h"

#include "benchvault.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
using benchvault::makeVault;
using benchvault::openFilter;

// Baseline: reads the vault file and sums its bytes without parsing any record.
void BM_RawRead(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(VaultFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the vault");
            return;
        }
        const QByteArray bytes = file.readAll();
        std::uint64_t sum = 0;
        for (char c : bytes)
            sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMicrosecond);

void BM_LoadVaultIdList(benchmark::State& state)
{
    QStringList ids;
    for (auto _ : state) {
        // The same list is passed to every call.
        LoadVaultIdList(ids);
        benchmark::DoNotOptimize(ids.size());
    }
}
BENCHMARK(BM_LoadVaultIdList)->Unit(benchmark::kMicrosecond);

// Arguments: sort order, name filter (0 none, 1 "sword").
void BM_SearchVault(benchmark::State& state)
{
    const auto sortMode = static_cast<quint8>(state.range(0));
    // An argument of 1 searches by the name "sword"; 0 passes an empty name.
    const QString name = state.range(1) ? QStringLiteral("sword") : QString();
    const FilterBlock filter = openFilter();
    for (auto _ : state) {
        // The search leaves its results for SearchResultList(sortMode) to read back.
        SearchVault(filter, name, sortMode);
        benchmark::DoNotOptimize(SearchResultList(sortMode).size());
    }
    // The hit count of the last search, reported once.
    state.counters["hits"] = static_cast<double>(SearchResultList(sortMode).size());
}
// ArgsProduct yields six runs: sort orders 0, 1 and 2, each with and without the name.
BENCHMARK(BM_SearchVault)->ArgNames({"sort", "sword"})->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The data folder is set before VaultFilePath is read, so the vault is written into the
    // temporary folder.
    SetDataDir(dir.path());
    QFile file(VaultFilePath());
    const QByteArray vault = makeVault();
    // A short write counts as a failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(vault) != vault.size())
        return 1;
    file.close();

    benchmark::Initialize(&argc, argv);
    // An unrecognized argument ends the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
