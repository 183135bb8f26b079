// Streamed tables: written as rows arrive, in widths fixed from the first.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "gridtext/number.h"
#include "gridtext/table.h"
#include "gridtext/util.h"
#include "gtest/gtest.h"
#include "testing/gathering_sink.h"
#include "testing/random_cells.h"

namespace gridtext {
namespace {

using testing_support::CellMaker;
using testing_support::EndsColoured;
using testing_support::LinesOf;
using testing_support::RealCell;
using testing_support::Rendered;
using testing_support::Rows;

TEST(Stream, WritesAsRowsArrive) {
  StringSink out;
  Table t = NewWriter(out, Options{.stream = 2});
  t.SetHeader({"n", "name"});
  t.Append({"1", "ant"});
  t.Append({"22", "bee"});
  EXPECT_EQ(out.Text(), "");  // two rows are kept, and decide the widths
  t.Append({"333", "centipede millipede"});
  const std::string head =
      "+----+------+\n"
      "| N  | NAME |\n"
      "+----+------+\n"
      "|  1 | ant  |\n"
      "| 22 | bee  |\n";
  // A later cell wraps to its column, words broken where they must be; a
  // value is never cut, and passes its column's edge.
  EXPECT_EQ(out.Text(), head +
                            "| 333 | cent |\n"
                            "|    | iped |\n"
                            "|    | e    |\n"
                            "|    | mill |\n"
                            "|    | iped |\n"
                            "|    | e    |\n");
  t.Render();
  EXPECT_EQ(out.Text().substr(out.Text().size() - 14), "+----+------+\n");
  const std::string whole = out.Text();
  t.Render();  // the table has ended
  EXPECT_EQ(out.Text(), whole);
  EXPECT_THROW(t.Append({"4"}), std::logic_error);
}

TEST(Stream, ThatNeverStartsIsTheWholeTable) {
  const std::vector<std::string> header = {"a", "b"};
  const Rows rows = {{"1", "x"}, {"22", "yy"}};
  Options o;
  const std::string whole = Rendered(o, header, rows);
  o.stream = rows.size();
  EXPECT_EQ(Rendered(o, header, rows), whole);
  // Once rows follow, a column one wide becomes two, for any later character.
  o.stream = 1;
  EXPECT_EQ(Rendered(o, header, rows),
            "+----+----+\n"
            "| A  | B  |\n"
            "+----+----+\n"
            "|  1 | x  |\n"
            "| 22 | yy |\n"
            "+----+----+\n");
}

TEST(Stream, FitsAroundDeclaredWidths) {
  // Fitting narrows the columns the rows measure; the declared one keeps its
  // width, its header laid out in it.
  const Options o{.fitWidth = 24, .stream = 1, .columnWidths = {8}};
  EXPECT_EQ(Rendered(o, {"quantity of it", "name"}, {{"12", "a long description here"}, {"7", "b"}}),
            "+----------+-----------+\n"
            "| QUANTITY |   NAME    |\n"
            "|  OF IT   |           |\n"
            "+----------+-----------+\n"
            "|       12 | a long    |\n"
            "|          | descripti |\n"
            "|          | on here   |\n"
            "|        7 | b         |\n"
            "+----------+-----------+\n");
}

TEST(Stream, DeclaredWidthsWriteTheHeaderAtOnce) {
  StringSink out;
  Table t = NewWriter(out, Options{.rowLine = true, .columnWidths = {3, 5}});
  t.SetHeader({"id", "description"});
  const std::string head =
      "+-----+-------+\n"
      "| ID  | DESCR |\n"
      "|     | IPTIO |\n"
      "|     |   N   |\n"
      "+-----+-------+\n";
  EXPECT_EQ(out.Text(), head);
  EXPECT_THROW(t.SetHeader({"more"}), std::logic_error);
  t.Append({"7", "one two"});
  t.Append({"8"});
  EXPECT_THROW(t.Append({"1", "2", "3"}), std::invalid_argument);
  t.Append({"12345", "x"});
  t.Render();
  EXPECT_EQ(out.Text(), head +
                            "|   7 | one   |\n"
                            "|     | two   |\n"
                            "+-----+-------+\n"
                            "|   8 |\n"
                            "+-----+-------+\n"
                            "| 12345 | x     |\n"
                            "+-----+-------+\n");
}

TEST(Stream, PlacesWhatTheFixedWidthsDidNotForesee) {
  struct Case {
    const char* name;
    Options o;
    Rows rows;  // the first is kept, and fixes the widths
    std::string want;
  } cases[] = {
      {"a number past its column's block is flush right",
       Options{.columnAlign = {ALIGN_DECIMAL}, .stream = 2},
       {{"1.5"}, {"22.25"}, {"333"}, {"1.125"}, {"4.5"}},
       "+-------+\n"
       "|  1.5  |\n"
       "| 22.25 |\n"
       "|   333 |\n"
       "| 1.125 |\n"
       "|  4.5  |\n"
       "+-------+\n"},
      {"own lines wider than the column are wrapped",
       Options{.autoWrap = false, .stream = 1},
       {{"ab\ncd"}, {"x\nlonger"}},
       "+----+\n"
       "| ab |\n"
       "| cd |\n"
       "| x  |\n"
       "| lo |\n"
       "| ng |\n"
       "| er |\n"
       "+----+\n"},
      {"a cut cell is cut at the column",
       Options{.mW = 6, .truncate = true, .stream = 1},
       {{"abc"}, {"abcdefghij"}},
       "+-----+\n"
       "| abc |\n"
       "| ab… |\n"
       "+-----+\n"},
      {"a colour carried to the next line, closed on each",
       Options{.autoWrap = false, .stream = 1},
       {{"abc"}, {"\x1b[31mab\ncd"}},
       "+-----+\n"
       "| abc |\n"
       "| \x1b[31mab\x1b[0m  |\n"
       "| \x1b[31mcd\x1b[0m  |\n"
       "+-----+\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rendered(c.o, {}, c.rows), c.want) << c.name;
}

// Options of every kind a stream meets, with a frame that has a right edge.
Options RandomOptions(CellMaker& make, bool markdown) {
  const char* styles[] = {"ascii", "light", "heavy", "rounded", "double"};
  Options o;
  o.style = StyleNamed(markdown && make.Below(6) == 0 ? "markdown" : styles[make.Below(std::size(styles))]);
  o.mW = 1 + make.Below(20);
  o.autoWrap = make.Below(4) != 0;
  o.reflowText = make.Below(3) != 0;
  o.autoFmt = make.Below(2) != 0;
  o.truncate = make.Below(5) == 0;
  o.rowLine = make.Below(3) == 0;
  o.hdrLine = make.Below(4) != 0;
  o.borders = {make.Below(5) != 0, true, make.Below(5) != 0, true};
  const int64_t aligns[] = {ALIGN_DEFAULT, ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER, ALIGN_DECIMAL};
  o.align = aligns[make.Below(std::size(aligns))];
  for (int k = make.Below(3); k > 0; --k) o.columnAlign.push_back(aligns[make.Below(std::size(aligns))]);
  return o;
}

// Later rows made of cells the kept rows hold, in the same columns, fit the
// widths those fixed: the stream is then the table of all its rows, written
// early.
TEST(Stream, IsTheWholeTableWhenLaterRowsFit) {
  CellMaker make(31);
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    Options o = RandomOptions(make, true);
    if (make.Below(3) == 0) o.fitWidth = 10 + make.Below(60);
    std::vector<std::string> header;
    for (int k = make.Below(4); k > 0; --k) header.push_back(RealCell(make));
    Rows rows(1 + static_cast<size_t>(make.Below(4)));
    for (auto& r : rows) {
      r.resize(static_cast<size_t>(make.Below(5)));
      for (auto& c : r) c = RealCell(make);
    }
    const size_t kept = rows.size();
    for (int k = make.Below(6); k > 0; --k) {
      const auto& from = rows[static_cast<size_t>(make.Below(kept))];
      std::vector<std::string> r(static_cast<size_t>(make.Below(static_cast<int>(from.size()) + 1)));
      for (size_t c = 0; c < r.size(); ++c) {
        // Any kept row's cell of that column.
        do {
          const auto& source = rows[static_cast<size_t>(make.Below(kept))];
          if (c < source.size()) r[c] = source[c];
        } while (r[c].empty() && make.Below(4) != 0);
      }
      rows.push_back(r);
    }
    // The table of all rows, as a stream that starts after them: a last row
    // without cells starts it and prints nothing.
    rows.emplace_back();
    o.stream = rows.size() - 1;
    const std::string whole = Rendered(o, header, rows);
    o.stream = kept;
    EXPECT_EQ(Rendered(o, header, rows), whole);
  }
}

// Whether a line holds a value wider than the narrowest streamed column.
bool HoldsAWideValue(std::string_view line) {
  for (size_t from = 0; from <= line.size();) {
    const size_t end = std::min(line.find(' ', from), line.size());
    const std::string_view word = line.substr(from, end - from);
    if (DisplayWidth(word) > 2 && internal::IsValueWord(word)) return true;
    from = end + 1;
  }
  return false;
}

TEST(Stream, HoldsItsFrameWhateverComesLater) {
  CellMaker make(37);
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    Options o = RandomOptions(make, false);
    const size_t columns = 1 + static_cast<size_t>(make.Below(4));
    if (make.Below(3) == 0) {
      for (size_t c = 0; c < columns; ++c) o.columnWidths.push_back(make.Below(12));
      o.stream = static_cast<size_t>(make.Below(3));
    } else {
      o.stream = 1 + static_cast<size_t>(make.Below(3));
      if (make.Below(3) == 0) o.fitWidth = 10 + make.Below(60);
    }
    std::vector<std::string> header;
    if (make.Below(3) != 0) {
      for (size_t c = 0; c < columns; ++c) header.push_back(RealCell(make));
    }
    Rows rows(static_cast<size_t>(make.Below(8)));
    for (auto& r : rows) {
      r.resize(columns);
      for (auto& c : r) c = RealCell(make);
    }
    // A sink with room, as a buffered descriptor has, and one without.
    testing_support::GatheringSink room(1 + static_cast<size_t>(make.Below(300)));
    StringSink plain;
    for (Sink* out : {static_cast<Sink*>(&room), static_cast<Sink*>(&plain)}) {
      Table t = NewWriter(*out, o);
      if (!header.empty()) t.SetHeader(header);
      for (const auto& r : rows) t.Append(r);
      t.Render();
    }
    const std::string text = room.Text();
    ASSERT_EQ(text, plain.Text());
    const std::vector<std::string> lines = LinesOf(text);
    ASSERT_FALSE(lines.empty());
    const int64_t border = DisplayWidth(lines.back());  // the bottom rule
    for (const auto& line : lines) {
      if (HoldsAWideValue(line)) continue;  // shown whole, past its column
      ASSERT_EQ(DisplayWidth(line), border) << line << "\n" << text;
      ASSERT_FALSE(EndsColoured(line)) << line << "\n" << text;
    }
  }
}

}  // namespace
}  // namespace gridtext
