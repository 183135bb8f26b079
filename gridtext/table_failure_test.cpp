// A row whose Append fails part-way (here: the k-th allocation through
// operator new during the call, for every k until one succeeds) must leave
// the table as if the row had never been given, also when the table keeps
// raw text to refit.
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gtest/gtest.h"

namespace {

// Allocations left before the one that fails; negative: none fails.
long allowed = -1;

}  // namespace

// The replacements pair malloc with free, which GCC cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  if (allowed == 0) throw std::bad_alloc();
  if (allowed > 0) --allowed;
  if (void* p = std::malloc(n > 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (allowed == 0) return nullptr;
  if (allowed > 0) --allowed;
  return std::malloc(n > 0 ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace gridtext {
namespace {

using Row = std::vector<std::string>;

std::string Rendered(const Options& o, const std::vector<Row>& rows) {
  StringSink out;
  Table t = NewWriter(out, o);
  t.SetHeader({"id", "name", "note"});
  for (const Row& r : rows) t.Append(r);
  t.Render();
  return out.Text();
}

TEST(TableFailure, ARowThatThrowsLeavesNoTrace) {
  const Row first = {"1", "alpha", "a short note"};
  // Cells of every kind the measuring knows: plain, wide, several lines, colour, long.
  const Row failing = {"22", "漢字 東京", "one\ntwo three four five six seven eight nine ten eleven",
                       "\x1b[31mred\x1b[0m and more words than fit in thirty columns here",
                       std::string(300, 'x'), "-1,234.5"};
  const Row last = {"3", "charlie", "the end"};
  for (int64_t fit : {0, 20}) {
    Options o;
    o.fitWidth = fit;
    const std::string without = Rendered(o, {first, last});
    const std::string with = Rendered(o, {first, failing, last});
    bool succeeded = false;
    for (long k = 0; !succeeded; ++k) {
      SCOPED_TRACE(testing::Message() << "fit " << fit << ", allocation " << k);
      StringSink out;
      Table t = NewWriter(out, o);
      t.SetHeader({"id", "name", "note"});
      t.Append(first);
      allowed = k;
      try {
        t.Append(failing);
        succeeded = true;
      } catch (const std::bad_alloc&) {
      }
      allowed = -1;
      t.Append(last);
      t.Render();
      ASSERT_EQ(out.Text(), succeeded ? with : without);
      ASSERT_LT(k, 10000) << "Append never succeeded";
    }
  }
}

// Render asks for all it needs before it writes: whichever allocation
// fails, the sink has been given nothing.
TEST(TableFailure, ARenderThatThrowsWritesNothing) {
  class Counting final : public Sink {
   public:
    void Write(std::string_view piece) override { bytes += piece.size(); }
    size_t bytes = 0;
  };
  const Options looks[] = {Options{}, Options{.fitWidth = 20}, Options{.mW = 6, .truncate = true},
                           Options{.style = StyleNamed("markdown")}, Options{.align = ALIGN_DECIMAL}};
  for (const Options& o : looks) {
    bool succeeded = false;
    for (long k = 0; !succeeded; ++k) {
      SCOPED_TRACE(testing::Message() << "allocation " << k);
      Counting out;
      Table t = NewWriter(out, o);
      t.SetHeader({"id", "\x1b[1mname", "note"});
      t.Append({"1", "alpha \x1b[31mbeta gamma delta", "12.5"});
      t.Append({"22", "\u6F22\u5B57 \u6F22\u5B57 \u6F22\u5B57\u6F22\u5B57", "-3"});
      allowed = k;
      try {
        t.Render();
        succeeded = true;
      } catch (const std::bad_alloc&) {
        allowed = -1;
        ASSERT_EQ(out.bytes, 0u);
      }
      allowed = -1;
      ASSERT_LT(k, 10000) << "Render never succeeded";
    }
  }
}

// A sink's exception passes through the call that wrote, and the table
// goes on: a whole table renders again in full, a streamed row that threw is
// not added and the rows after it are written as if it never came.
TEST(TableFailure, ASinkThatThrowsLeavesTheTableUsable) {
  class Throwing final : public Sink {
   public:
    void Write(std::string_view piece) override {
      if (armed && ++writes == 3) throw std::runtime_error("sink");
      text += piece;
    }
    bool armed = false;
    int writes = 0;
    std::string text;
  };
  {
    Throwing out;
    Table t = NewWriter(out);
    t.SetHeader({"id", "name"});
    t.Append({"1", "alpha"});
    out.armed = true;
    EXPECT_THROW(t.Render(), std::runtime_error);
    out.armed = false;
    out.text.clear();
    t.Render();
    StringSink want;
    Table w = NewWriter(want);
    w.SetHeader({"id", "name"});
    w.Append({"1", "alpha"});
    w.Render();
    EXPECT_EQ(out.text, want.Text());
  }
  Options o;
  o.columnWidths = {3, 6};
  auto streamed = [&o](Sink& out, bool withFailing) {
    Table t = NewWriter(out, o);
    t.SetHeader({"id", "name"});
    t.Append({"1", "alpha"});
    if (withFailing) t.Append({"2", "beta"});
    t.Append({"3", "gamma"});
    t.Render();
  };
  StringSink want;
  streamed(want, false);
  Throwing out;
  Table t = NewWriter(out, o);
  t.SetHeader({"id", "name"});
  t.Append({"1", "alpha"});
  const std::string before = out.text;
  out.armed = true;
  EXPECT_THROW(t.Append({"2", "beta"}), std::runtime_error);
  out.armed = false;
  const std::string part = out.text.substr(before.size());  // what the sink took of the row
  out.text.resize(before.size());
  t.Append({"3", "gamma"});
  t.Render();
  EXPECT_EQ(out.text, want.Text());
  EXPECT_FALSE(part.empty());
}

}  // namespace
}  // namespace gridtext
