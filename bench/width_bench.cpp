// DisplayWidth on many short cells, as a table measures them: the cost of a
// call matters more than the rate on long text. And on long CJK text beside
// utf8proc, where it finds the library (decoding with utf8proc_iterate and
// adding utf8proc_charwidth, as a caller of utf8proc measures a width).
//
//   build/bin/gridtext_bench --benchmark_filter=Cells --benchmark_repetitions=5
//   build/bin/gridtext_bench --benchmark_filter=LongCjk --benchmark_repetitions=9
//       --benchmark_report_aggregates_only=true   (one line)
// per_cell is the time of one call, averaged over the corpus; per_cp the time
// of one code point.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_data.h"
#include "gridtext/util.h"

#if GRIDTEXT_BENCH_UTF8PROC
#include <utf8proc.h>
#endif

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

#if GRIDTEXT_BENCH_UTF8PROC

// A few KB of CJK prose: it stays in the first-level cache, so the two
// measure their own work and not the memory's.
const std::string& LongCjk() {
  static const std::string text = MixedCjkText(6000);
  return text;
}

int64_t Utf8procWidth(std::string_view s) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  auto left = static_cast<utf8proc_ssize_t>(s.size());
  int64_t width = 0;
  while (left > 0) {
    utf8proc_int32_t cp;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n < 0) {
      cp = 0xFFFD;
      n = 1;
    }
    width += utf8proc_charwidth(cp);
    p += n;
    left -= n;
  }
  return width;
}

template <int64_t (*kMeasure)(std::string_view)>
void MeasureLong(benchmark::State& state) {
  const std::string& text = LongCjk();
  // The two must agree, or they would not be doing the same work.
  if (DisplayWidth(text) != Utf8procWidth(text)) {
    state.SkipWithError("gridtext and utf8proc disagree on the text's width");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(kMeasure(text));
  size_t codePoints = 0;
  for (char c : text) codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["per_cp"] = benchmark::Counter(
      static_cast<double>(codePoints),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

int64_t Gridtext(std::string_view s) { return DisplayWidth(s); }

void BM_LongCjkGridtext(benchmark::State& state) { MeasureLong<Gridtext>(state); }
BENCHMARK(BM_LongCjkGridtext);

void BM_LongCjkUtf8proc(benchmark::State& state) { MeasureLong<Utf8procWidth>(state); }
BENCHMARK(BM_LongCjkUtf8proc);

#endif  // GRIDTEXT_BENCH_UTF8PROC

}  // namespace
}  // namespace gridtext::bench
