// Table looks and sinks, 100,000 rows:
//   cmake -B build -DGRIDTEXT_BUILD_BENCHMARKS=ON && cmake --build build
//   build/bin/table_bench --benchmark_repetitions=5
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "benchmark/benchmark.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"

namespace gridtext::bench {
namespace {

constexpr size_t kRows = 100000;

// Building and rendering into a string: the default look (0) against the
// light box style with an alignment for every column (1).
void BM_TableLook(benchmark::State& state) {
  const auto rows = RosterRows(kRows);
  Options o;
  if (state.range(0) == 1) {
    o.style = StyleNamed("light");
    o.columnAlign = {ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER, ALIGN_DECIMAL};
  }
  for (auto _ : state) {
    StringSink out;
    Table t = NewWriter(out, o);
    t.SetHeader({"Name", "Speed", "Power", "Location"});
    t.AppendBulk(rows);
    t.Render();
    benchmark::DoNotOptimize(out.Text().data());
  }
}
BENCHMARK(BM_TableLook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Rendering a built table to /dev/null: a write per piece (0) against
// gathered blocks (1).
void BM_RenderToDevNull(benchmark::State& state) {
  const auto rows = RosterRows(kRows);
  int fd = open("/dev/null", O_WRONLY);
  FdSink direct(fd);
  BufferedFdSink buffered(fd);
  Sink& sink = state.range(0) == 0 ? static_cast<Sink&>(direct) : buffered;
  Table t = NewWriter(sink);
  t.SetHeader({"Name", "Speed", "Power", "Location"});
  t.AppendBulk(rows);
  for (auto _ : state) {
    t.Render();
    buffered.Flush();
  }
  close(fd);
}
BENCHMARK(BM_RenderToDevNull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A table of one row of many cells, without fitting (range 2 = 0) and
// fitted to 80 columns (1), which it cannot reach: every column goes down to
// its widest character. Cells of one character (range 1 = 0) measure what
// fitting itself costs, as no column can narrow; cells of two words (1) are
// broken a character a line, so the fitted table has eight lines, not one.
void BM_FitManyColumns(benchmark::State& state) {
  const auto columns = static_cast<size_t>(state.range(0));
  std::vector<std::string> row(columns);
  for (size_t c = 0; c < columns; ++c) row[c] = state.range(1) == 0 ? "x" : "c" + std::to_string(c % 1000) + " word";
  Options o;
  if (state.range(2) == 1) o.fitWidth = 80;
  for (auto _ : state) {
    StringSink out;
    Table t = NewWriter(out, o);
    t.Append(row);
    t.Render();
    benchmark::DoNotOptimize(out.Text().data());
  }
}
BENCHMARK(BM_FitManyColumns)
    ->ArgsProduct({{100000, 1000000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gridtext::bench

BENCHMARK_MAIN();
