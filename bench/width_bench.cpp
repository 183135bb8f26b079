// DisplayWidth on many short cells, as a table measures them: the cost of a
// call matters more than the rate on long text.
//
//   build/bin/gridtext_bench --benchmark_filter=Cells --benchmark_repetitions=5
// per_cell is the time of one call, averaged over the corpus.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_data.h"
#include "gridtext/util.h"

namespace gridtext::bench {
namespace {

// Cells laid out one after another in one buffer, as a table holds them.
struct Corpus {
  std::string text;
  std::vector<std::string_view> cells;
};

Corpus MakeCorpus(size_t count, bool cjk, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> cells;
  cells.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string c;
    if (cjk) {
      c = Ideographs(rng, 2 + static_cast<int>(rng() % 5));
    } else {
      switch (rng() % 40) {
        case 0: case 1: c = Ideographs(rng, 1 + static_cast<int>(rng() % 4)); break;
        case 2: c = "\x1b[1;31m" + Word(rng, 3, 8) + "\x1b[0m"; break;
        case 3: c = "caf\xc3\xa9 " + Word(rng, 2, 6); break;
        case 4: case 5: case 6: case 7: case 8: case 9:
          c = std::to_string(rng() % 1000000) + "." + std::to_string(rng() % 100);
          break;
        case 10: case 11: case 12:
          c = Word(rng, 3, 9) + " " + Word(rng, 3, 9) + " " + Word(rng, 2, 6);
          break;
        default: c = Word(rng, 2, 9) + " " + Word(rng, 2, 9); break;
      }
    }
    cells.push_back(std::move(c));
  }
  Corpus corpus;
  for (const auto& c : cells) corpus.text += c;
  size_t at = 0;
  for (const auto& c : cells) {
    corpus.cells.emplace_back(corpus.text.data() + at, c.size());
    at += c.size();
  }
  return corpus;
}

void MeasureCells(benchmark::State& state, const Corpus& corpus) {
  for (auto _ : state) {
    int64_t total = 0;
    for (std::string_view cell : corpus.cells) total += DisplayWidth(cell);
    benchmark::DoNotOptimize(total);
  }
  auto n = static_cast<double>(corpus.cells.size());
  // Cells per second, inverted: seconds a cell, printed as e.g. "4.1n".
  state.counters["per_cell"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_cell"] = static_cast<double>(corpus.text.size()) / n;
}

// About 400,000 cells of about 12 bytes: words, numbers, now and then an
// ideograph, an accented letter or a colour sequence.
void BM_DisplayWidthTableCells(benchmark::State& state) {
  static const Corpus corpus = MakeCorpus(400000, false, 11);
  MeasureCells(state, corpus);
}
BENCHMARK(BM_DisplayWidthTableCells)->Unit(benchmark::kMillisecond);

// The same number of cells of two to six ideographs.
void BM_DisplayWidthCjkCells(benchmark::State& state) {
  static const Corpus corpus = MakeCorpus(400000, true, 12);
  MeasureCells(state, corpus);
}
BENCHMARK(BM_DisplayWidthCjkCells)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gridtext::bench
