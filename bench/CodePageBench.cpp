// Turning field bytes into text happens once per cell shown or saved.
#include "platform/CodePage.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Each argument is a code page number; every iteration converts the same short field of bytes to
// wide text in that code page.
void BM_FieldBytesToText(benchmark::State& state) {
    const int codePage = static_cast<int>(state.range(0));
    const std::string field = codePage == 936 ? std::string("\xD6\xD0\xCE\xC4 text 12345 ", 20)
                                              : std::string("Customer name 12345 ");
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::CodePage::ToWide(field, codePage));
    }
    // Bytes processed counts the field once per iteration, so the report shows input throughput in
    // bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(field.size()));
}

} // namespace

BENCHMARK(BM_FieldBytesToText)->Arg(1252)->Arg(1251)->Arg(936);
