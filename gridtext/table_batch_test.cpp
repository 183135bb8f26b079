// Batches filled on threads of their own and handed back in order: the same
// bytes as the rows given to Append one by one, over random tables of every
// style and the options that change how cells are measured.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gridtext/sink.h"
#include "gridtext/style.h"
#include "gridtext/table.h"
#include "testing/random_cells.h"

namespace gridtext {
namespace {

using testing_support::Rows;

std::string Appended(const Options& o, const Rows& header, const Rows& rows) {
  StringSink out;
  Table t = NewWriter(out, o);
  if (!header.empty()) t.SetHeader(header[0]);
  for (const auto& r : rows) t.Append(r);
  t.Render();
  return out.Take();
}

// The rows cut at `cuts` into batches, each filled on a thread of its own at
// once, and appended together; the first `before` rows given to Append
// first.
std::string Batched(const Options& o, const Rows& header, const Rows& rows, size_t before,
                    const std::vector<size_t>& cuts) {
  StringSink out;
  Table t = NewWriter(out, o);
  if (!header.empty()) t.SetHeader(header[0]);
  for (size_t i = 0; i < before; ++i) t.Append(rows[i]);
  std::vector<Table::Batch> batches;
  std::vector<size_t> from{before};
  for (size_t c : cuts) from.push_back(c);
  from.push_back(rows.size());
  for (size_t i = 0; i + 1 < from.size(); ++i) batches.push_back(t.NewBatch());
  {
    std::vector<std::jthread> fill;
    for (size_t i = 0; i < batches.size(); ++i) {
      fill.emplace_back([&, i] {
        for (size_t r = from[i]; r < from[i + 1]; ++r) batches[i].Append(rows[r]);
      });
    }
  }
  // In two calls: the second folds what the columns hold into what the
  // first left.
  const std::span<Table::Batch> all(batches);
  t.AppendBatches(all.first(all.size() / 2));
  t.AppendBatches(all.subspan(all.size() / 2));
  t.Render();
  return out.Take();
}

TEST(TableBatch, SameBytesAsAppend) {
  struct Case {
    const char* name;
    void (*set)(Options&);
  };
  const Case cases[] = {
      {"defaults", [](Options&) {}},
      {"aligned by content", [](Options& o) { o.align = ALIGN_AUTO; }},
      {"decimal", [](Options& o) { o.align = ALIGN_DECIMAL; }},
      {"fit", [](Options& o) { o.fitWidth = 50; }},
      {"fit, leaving out", [](Options& o) {
         o.fitWidth = 40;
         o.leaveOut = true;
       }},
      {"truncate", [](Options& o) {
         o.truncate = true;
         o.mW = 12;
       }},
      {"own lines, filled", [](Options& o) {
         o.autoWrap = false;
         o.fillRows = true;
       }},
      {"safe text", [](Options& o) { o.safeText = true; }},
      {"records", [](Options& o) {
         o.expanded = Expanded::kAuto;
         o.fitWidth = 40;
       }},
      {"threads", [](Options& o) { o.threads = 3; }},
  };
  testing_support::CellMaker make(3);
  for (const Case& c : cases) {
    for (std::string_view style : StyleNames()) {
      Options o;
      o.style = StyleNamed(style);
      c.set(o);
      const Rows header = make.Below(3) == 0 ? Rows{} : Rows{{"name", "size", "a long header"}};
      const Rows rows = make.Table(6, 300);
      const std::string one = Appended(o, header, rows);
      const size_t n = rows.size();
      // Batches of every size from none; some rows appended first.
      const std::vector<size_t> cuts = {n / 5, n / 5, n / 2, n / 2 + 1};
      EXPECT_EQ(one, Batched(o, header, rows, 0, cuts)) << c.name << ", " << style;
      EXPECT_EQ(one, Batched(o, header, rows, n / 7, {n / 3})) << c.name << ", " << style;
      EXPECT_EQ(one, Batched(o, header, rows, n, {})) << c.name << ", " << style;
    }
  }
}

TEST(TableBatch, EmptiedAndFilledAgain) {
  StringSink out, plain;
  Table t = NewWriter(out), u = NewWriter(plain);
  Table::Batch b = t.NewBatch();
  for (const char* first : {"a", "bb", "1"}) {
    b.Append({first, "1.5"});
    b.Append({"line\nbreak", "22"});
    u.Append({first, "1.5"});
    u.Append({"line\nbreak", "22"});
    EXPECT_EQ(b.Rows(), 2u);
    t.AppendBatch(std::move(b));
    EXPECT_EQ(b.Rows(), 0u);
    t.Append({"between"});
    u.Append({"between"});
  }
  t.Render();
  u.Render();
  EXPECT_EQ(plain.Text(), out.Text());
}

// Under ALIGN_AUTO a column is numbers only if every part's cells are: a
// word before the batch, or in one batch of several, aligns it left.
TEST(TableBatch, ColumnKindsAcrossParts) {
  const Rows numbers = {{"1.5", "7"}, {"22", ""}}, words = {{"x", "8"}}, none = {{"", "9"}};
  for (const Rows* first : {&numbers, &words, &none}) {
    for (const Rows* second : {&numbers, &words, &none}) {
      Options o;
      o.align = ALIGN_AUTO;
      Rows all = *first;
      all.insert(all.end(), second->begin(), second->end());
      EXPECT_EQ(Appended(o, {}, all), Batched(o, {}, all, 0, {first->size()}));
      EXPECT_EQ(Appended(o, {}, all), Batched(o, {}, all, first->size(), {}));
    }
  }
}

// Cells are kept by their offset from a base that 256 share: a batch whose
// cells fall across the table's blocks otherwise than across its own keeps
// those too far from their new base apart, a megabyte of text between.
TEST(TableBatch, CellsFarFromTheirNewBase) {
  Rows rows(600, std::vector<std::string>{"ab"});
  rows[255][0] = std::string(3 << 19, 'x');
  Options o;
  o.truncate = true;
  o.mW = 20;
  for (size_t before : {0, 1, 200}) {
    Rows all(before, std::vector<std::string>{"1.5"});
    all.insert(all.end(), rows.begin(), rows.end());
    EXPECT_EQ(Appended(o, {}, all), Batched(o, {}, all, before, {before + 100})) << before;
  }
}

TEST(TableBatch, StreamedTableTakesNone) {
  StringSink out;
  Options o;
  o.stream = 2;
  Table t = NewWriter(out, o);
  EXPECT_THROW(t.NewBatch(), std::logic_error);
}

}  // namespace
}  // namespace gridtext
