// Saving as DBF: rows per second through each role, memo throughput, and
// the process's peak memory, which must not grow with the number of rows.
#include "engine/Connection.h"
#include "engine/Database.h"
#include "platform/PathRules.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

// Gives each benchmark iteration its own empty folder under the system temp directory and removes
// it with everything in it on destruction. Errors from the removal are ignored. Failure to create
// the folder aborts the process, because no measurement can go on without it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwell-bench-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of
        // pattern. The finished name is only read back after the call succeeds.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    // The engine takes wide paths, so the native path is converted through
    // platform::FromNativePath.
    std::wstring Wide() const { return platform::FromNativePath(m_path.string()); }

private:
    std::filesystem::path m_path;
};

// ru_maxrss is the high-water mark of the whole process since it started, in kilobytes on Linux,
// so dividing by 1024 gives megabytes. It also covers every benchmark that ran earlier in the same
// process.
double PeakMemoryMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The one table shape used by both row benchmarks: character, numeric with two decimals, date,
// logical and memo fields.
const wchar_t* const kCreate = L"Create TABLE  [bench]([NAME] Character(30),[AMOUNT] Numeric(12,2),[BORN] "
                               L"date,[OK] Logical,[NOTE] Memo)";

// The Visual FoxPro writer: one AddRow per record.
void BM_FoxProRows(benchmark::State& state) {
    const auto rows = state.range(0);
    // names and values are paired by position, and both are built once before the timed loop.
    const std::vector<std::wstring> names{L"NAME", L"AMOUNT", L"BORN", L"OK", L"NOTE"};
    const std::vector<engine::Value> values{
        engine::Value::MakeText(L"Customer name"), engine::Value::MakeText(L"  12345.67"),
        engine::Value::MakeText(L"25/12/2014"), engine::Value::MakeText(L"1"),
        engine::Value::MakeText(L"A short note of a few words.")};
    for (auto _ : state) {
        // Each iteration creates a new folder, connection and table, so the timing includes
        // creating and closing them as well as the rows.
        ScratchFolder folder;
        engine::Connection connection;
        connection.Open(engine::Provider::VisualFoxPro, folder.Wide());
        connection.Execute(kCreate);
        auto table = connection.OpenTable(folder.Wide() + L"/bench.dbf");
        for (std::int64_t i = 0; i < rows; ++i) {
            table->AddRow(names, values);
        }
        table->Close();
        connection.Close();
    }
    // One item is one row, so items per second reads as rows per second.
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_MB"] = PeakMemoryMegabytes();
}

// The dBASE writer: AddNew, one SetFieldValue per field, Update.
void BM_DbaseRows(benchmark::State& state) {
    const auto rows = state.range(0);
    for (auto _ : state) {
        ScratchFolder folder;
        engine::Connection connection;
        connection.Open(engine::Provider::JetDbase5, folder.Wide());
        connection.Execute(kCreate);
        // The table is created through a connection that is then closed, and the folder is
        // reopened through OpenDbaseFolder to write the rows.
        connection.Close();
        auto database = engine::OpenDbaseFolder(folder.Wide(), true, false);
        auto table = database->OpenRecordset(L"SELECT * FROM [bench]");
        for (std::int64_t i = 0; i < rows; ++i) {
            table->AddNew();
            table->SetFieldValue(L"NAME", engine::Value::MakeText(L"Customer name"));
            table->SetFieldValue(L"AMOUNT", engine::Value::MakeText(L"  12345.67"));
            // The date text here is month first, while BM_FoxProRows passes it day first.
            table->SetFieldValue(L"BORN", engine::Value::MakeText(L"12/25/2014"));
            table->SetFieldValue(L"OK", engine::Value::MakeText(L"1"));
            table->SetFieldValue(L"NOTE", engine::Value::MakeText(L"A short note of a few words."));
            table->Update();
        }
        table->Close();
        database->Close();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_MB"] = PeakMemoryMegabytes();
}

// One memo of many megabytes, as text and as bytes.
void BM_LargeMemo(benchmark::State& state) {
    // range(0) is the memo size. A nonzero range(1) writes bytes into a General field; zero writes
    // text into a Memo field.
    const auto size = static_cast<std::size_t>(state.range(0));
    const bool bytes = state.range(1) != 0;
    // The value is built once outside the timed loop. With 64 << 20 it holds 67,108,864 bytes or
    // wide characters.
    const engine::Value value = bytes ? engine::Value::MakeBytes(std::vector<std::uint8_t>(size, 0x42))
                                      : engine::Value::MakeText(std::wstring(size, L'x'));
    for (auto _ : state) {
        ScratchFolder folder;
        engine::Connection connection;
        connection.Open(engine::Provider::VisualFoxPro, folder.Wide());
        connection.Execute(bytes ? L"Create TABLE  [big]([G] General)" : L"Create TABLE  [big]([M] Memo)");
        auto table = connection.OpenTable(folder.Wide() + L"/big.dbf");
        // One row with one column carries the whole memo.
        table->AddRow({bytes ? L"G" : L"M"}, {value});
        table->Close();
        connection.Close();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["peak_MB"] = PeakMemoryMegabytes();
}

} // namespace

BENCHMARK(BM_FoxProRows)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbaseRows)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// 64 << 20 is 64 MiB, given once as text and once as bytes.
BENCHMARK(BM_LargeMemo)->Args({64 << 20, 0})->Args({64 << 20, 1})->Unit(benchmark::kMillisecond);
