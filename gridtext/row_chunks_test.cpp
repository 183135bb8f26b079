// Rows written on several threads: the same bytes as one thread's, over
// random tables of every style and the options that change how rows print;
// and a sink that throws ends the workers, nothing written past it.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "gridtext/row_chunks.h"
#include "gridtext/sink.h"
#include "gridtext/style.h"
#include "gridtext/table.h"
#include "testing/random_cells.h"

namespace gridtext {
namespace {

std::string Rendered(Options o, const testing_support::Rows& header, const testing_support::Rows& rows,
                     size_t threads) {
  o.threads = threads;
  StringSink out;
  Table t = NewWriter(out, o);
  if (!header.empty()) t.SetHeader(header[0]);
  t.AppendBulk(rows);
  t.Render();
  return out.Take();
}

// Enough rows for several chunks of output.
testing_support::Rows ManyRows(testing_support::CellMaker& make, size_t columns) {
  testing_support::Rows rows(6000);
  for (auto& r : rows) {
    r.resize(static_cast<size_t>(make.Below(columns + 1)));
    for (auto& c : r) c = make.Cell();
  }
  return rows;
}

TEST(RowChunks, SameBytesAsOneThread) {
  struct Case {
    const char* name;
    void (*set)(Options&);
  };
  const Case cases[] = {
      {"defaults", [](Options&) {}},
      {"row lines", [](Options& o) { o.rowLine = true; }},
      {"fit", [](Options& o) { o.fitWidth = 60; }},
      {"truncate", [](Options& o) {
         o.truncate = true;
         o.mW = 16;
       }},
      {"no wrap, filled rows", [](Options& o) {
         o.autoWrap = false;
         o.fillRows = true;
       }},
      {"safe text, no borders", [](Options& o) {
         o.safeText = true;
         o.borders = Border{false, false, false, false};
       }},
      {"expanded (one thread)", [](Options& o) { o.expanded = Expanded::kAlways; }},
      {"repeated header (one thread)", [](Options& o) { o.repeatHeader = 40; }},
  };
  testing_support::CellMaker make(33);
  for (const Case& c : cases) {
    for (std::string_view style : StyleNames()) {
      Options o;
      o.style = StyleNamed(style);
      c.set(o);
      const testing_support::Rows header =
          make.Below(4) == 0 ? testing_support::Rows{} : testing_support::Rows{{"name", "size", "a long header", "x"}};
      const testing_support::Rows rows = ManyRows(make, 5);
      const std::string one = Rendered(o, header, rows, 1);
      ASSERT_GT(one.size(), RowChunks::kChunkBytes) << c.name;
      for (size_t threads : {2, 5}) {
        // EXPECT_EQ would print megabytes on a failure.
        EXPECT_TRUE(one == Rendered(o, header, rows, threads)) << c.name << ", " << style << ", " << threads;
      }
    }
  }
}

// Takes pieces until it has `limit` bytes, then throws.
class FailingSink final : public Sink {
 public:
  explicit FailingSink(size_t limit) : limit(limit) {}
  void Write(std::string_view piece) override {
    if (text.size() + piece.size() > limit) throw std::runtime_error("full");
    text += piece;
  }
  std::string text;
  size_t limit;
};

TEST(RowChunks, SinkThatThrowsStopsTheWorkers) {
  testing_support::CellMaker make(7);
  const testing_support::Rows rows = ManyRows(make, 4);
  const std::string whole = Rendered(Options{}, {}, rows, 1);
  for (size_t limit : {size_t{0}, RowChunks::kChunkBytes, whole.size() - 1}) {
    Options o;
    o.threads = 4;
    FailingSink out(limit);
    Table t = NewWriter(out, o);
    t.AppendBulk(rows);
    EXPECT_THROW(t.Render(), std::runtime_error) << limit;
    EXPECT_EQ(whole.substr(0, out.text.size()), out.text) << limit;
    // The table stays usable: rendering again writes it whole.
    out.text.clear();
    out.limit = SIZE_MAX;
    t.Render();
    EXPECT_TRUE(whole == out.text);
  }
}

}  // namespace
}  // namespace gridtext
