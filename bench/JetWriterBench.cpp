// Writing a Jet database row by row: rows per second and the peak memory of
// the process, which must not grow with the number of rows or the size of a
// memo (pages go to disk as they fill).
#include "engine/jet/JetFile.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using engine::jet::JetCell;
using engine::jet::JetFile;
using engine::jet::JetType;

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::wstring BenchPath() {
    const auto path =
        std::filesystem::temp_directory_path() / ("tarnwell-bench-" + std::to_string(::getpid()) + ".mdb");
    std::filesystem::remove(path);
    return path.wstring();
}

// range(0): rows; range(1): characters of the memo in every row.
void BM_JetRows(benchmark::State& state) {
    const auto rows = state.range(0);
    const std::wstring memo(static_cast<std::size_t>(state.range(1)), L'm');
    for (auto _ : state) {
        const std::wstring path = BenchPath();
        {
            JetFile file(path);
            const auto table = file.AddTable(L"T", {{L"N", JetType::Long},
                                                    {L"S", JetType::Text, 50},
                                                    {L"D", JetType::Double},
                                                    {L"M", JetType::Memo}});
            std::vector<JetCell> row(4);
            for (std::int64_t n = 0; n < rows; ++n) {
                row[0] = n;
                row[1] = L"customer " + std::to_wstring(n);
                row[2] = n * 0.25;
                row[3] = memo;
                file.AddRow(table, row);
            }
            file.Close();
        }
        std::filesystem::remove(path);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_kb"] = static_cast<double>(PeakResidentKb());
}

} // namespace

BENCHMARK(BM_JetRows)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({20000, 2000})
    ->Args({200000, 2000})
    ->Unit(benchmark::kMillisecond);
