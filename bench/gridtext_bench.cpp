// Speed of the text functions and of a whole table.
//
//   cmake -B build -DGRIDTEXT_BUILD_BENCHMARKS=ON && cmake --build build
//   build/bin/gridtext_bench
//   build/bin/gridtext_bench --benchmark_filter=Table   # alone, for its peak memory
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_data.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gridtext/util.h"
#include "gridtext/wrap.h"

namespace gridtext::bench {
namespace {

void Width(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(DisplayWidth(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_DisplayWidthAsciiHeavy(benchmark::State& state) {
  static const std::string text = AsciiHeavyText(1 << 20);
  Width(state, text);
}
BENCHMARK(BM_DisplayWidthAsciiHeavy);

void BM_DisplayWidthCjk(benchmark::State& state) {
  static const std::string text = CjkText(1 << 20);
  Width(state, text);
}
BENCHMARK(BM_DisplayWidthCjk);

// Cells are short: the cost per call matters as much as the rate.
void BM_DisplayWidthShortCell(benchmark::State& state) {
  static const std::string text = "(10.32, 56.21, 30.25)";
  Width(state, text);
}
BENCHMARK(BM_DisplayWidthShortCell);

void BM_WrapString(benchmark::State& state) {
  const std::string text = Paragraph(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(WrapString(text, 30));
  state.SetComplexityN(state.range(0));
  state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_WrapString)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// SetHeader, AppendBulk and Render; freeing the table is timed apart, in
// BM_TableFree, since a program may as well leave that to its exit.
void BM_Table(benchmark::State& state) {
  const auto rows = RosterRows(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto out = std::make_unique<StringSink>();
    auto t = std::make_unique<Table>(NewWriter(*out));
    t->SetHeader({"Name", "Speed", "Power", "Location"});
    t->AppendBulk(rows);
    t->Render();
    benchmark::DoNotOptimize(out->Text().data());
    state.PauseTiming();
    t.reset();
    out.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_Table)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TableFree(benchmark::State& state) {
  const auto rows = RosterRows(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto out = std::make_unique<StringSink>();
    auto t = std::make_unique<Table>(NewWriter(*out));
    t->SetHeader({"Name", "Speed", "Power", "Location"});
    t->AppendBulk(rows);
    t->Render();
    state.ResumeTiming();
    t.reset();
    out.reset();
  }
}
// Freeing takes microseconds and building, untimed, milliseconds: a fixed
// count of iterations, or the benchmark would build for minutes.
BENCHMARK(BM_TableFree)->Arg(100000)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gridtext::bench

BENCHMARK_MAIN();
