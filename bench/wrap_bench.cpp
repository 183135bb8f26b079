// Speed of word wrapping: the public WrapString, the table's reusable
// LineWrapper with and without breaking long words, and WrapWords where
// every line is over the limit.
//
//   cmake -B build -DGRIDTEXT_BUILD_BENCHMARKS=ON && cmake --build build
//   build/bin/wrap_bench --benchmark_filter=LineWrapper
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "gridtext/wrap.h"
#include "gridtext/wrap_internal.h"

namespace gridtext::bench {
namespace {

void BM_WrapStringWords(benchmark::State& state) {
  const std::string text = Paragraph(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(WrapString(text, 30));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapStringWords)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Warm: the scratch space is the previous round's, as across a table's cells.
void BM_LineWrapper(benchmark::State& state) {
  const std::string text = Paragraph(static_cast<size_t>(state.range(0)));
  internal::LineWrapper wrapper;
  for (auto _ : state) {
    benchmark::DoNotOptimize(wrapper.Wrap(text, 30));
    benchmark::DoNotOptimize(wrapper.Lines().data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LineWrapper)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Words wider than the limit broken into pieces, as fitting a table asks:
// against BM_LineWrapper, the cost of cutting words and of breaking pieces.
void BM_LineWrapperBreakingWords(benchmark::State& state) {
  const std::string text = Paragraph(static_cast<size_t>(state.range(0)));
  internal::LineWrapper wrapper;
  for (auto _ : state) {
    benchmark::DoNotOptimize(wrapper.Wrap(text, 4, internal::LongWords::kBreak));
    benchmark::DoNotOptimize(wrapper.Lines().data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LineWrapperBreakingWords)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// No line fits and each one pays a penalty far above the costs' ceiling.
void BM_WrapWordsOverLimit(benchmark::State& state) {
  const std::vector<std::string> words(static_cast<size_t>(state.range(0)), "a");
  for (auto _ : state) benchmark::DoNotOptimize(WrapWords(words, 1, 0, 1000000000));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapWordsOverLimit)
    ->RangeMultiplier(4)
    ->Range(10000, 640000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Every line over the limit with a penalty that keeps costs below it: the
// best lines are long.
void BM_WrapWordsLongLines(benchmark::State& state) {
  const std::vector<std::string> words(static_cast<size_t>(state.range(0)), "a");
  for (auto _ : state) benchmark::DoNotOptimize(WrapWords(words, 1, 0, 100000));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapWordsLongLines)
    ->RangeMultiplier(4)
    ->Range(10000, 640000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace gridtext::bench

BENCHMARK_MAIN();
