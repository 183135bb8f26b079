// Streamed tables: written as rows arrive, in blocks whose columns widen when
// a row needs it and the width limit allows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"
#include "gridtext/number.h"
#include "gridtext/cut.h"
#include "gridtext/table.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"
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
  Table t = NewWriter(out, Options{.rowLine = true, .stream = 2});
  t.SetHeader({"n", "name"});
  t.Append({"1", "ant"});
  EXPECT_EQ(out.Text(), "");  // two rows are kept, and set the widths
  t.Append({"22", "bee"});
  const std::string first =
      "+----+------+\n"
      "| N  | NAME |\n"
      "+----+------+\n"
      "|  1 | ant  |\n"
      "+----+------+\n"
      "| 22 | bee  |\n";
  EXPECT_EQ(out.Text(), first);
  // Wider cells close the block; the next has the header again, and each
  // column that widens takes a quarter more than it needs.
  t.Append({"333", "centipede"});
  const std::string second =
      "+----+------+\n"
      "+------+--------------+\n"
      "|  N   |     NAME     |\n"
      "+------+--------------+\n"
      "|  333 | centipede    |\n";
  EXPECT_EQ(out.Text(), first + second);
  t.Append({"4", "dd"});
  t.Render();
  EXPECT_EQ(out.Text(), first + second +
                            "+------+--------------+\n"
                            "|    4 | dd           |\n"
                            "+------+--------------+\n");
  const std::string whole = out.Text();
  t.Render();  // the table has ended
  EXPECT_EQ(out.Text(), whole);
  EXPECT_THROW(t.Append({"4"}), std::logic_error);
}

// streamAtOnce starts a stream without declared widths: the header is out
// as it is set, each row as it comes; with widths declared it changes
// nothing, as they stream already.
TEST(Stream, AtOnceWithoutDeclaredWidths) {
  StringSink out;
  Table t = NewWriter(out, Options{.streamAtOnce = true});
  t.SetHeader({"n", "name"});
  EXPECT_EQ(out.Text(),
            "+---+------+\n"
            "| N | NAME |\n"
            "+---+------+\n");
  t.Append({"1", "ant"});
  EXPECT_EQ(out.Text(),
            "+---+------+\n"
            "| N | NAME |\n"
            "+---+------+\n"
            "| 1 | ant  |\n");
  t.Render();
  const Rows rows = {{"1", "ant"}, {"22", "centipede"}, {"3", "bee"}};
  for (const std::vector<int64_t>& widths : {std::vector<int64_t>{}, std::vector<int64_t>{3, 4}}) {
    StringSink once, declared;
    Table a = NewWriter(once, Options{.streamAtOnce = true, .columnWidths = widths});
    Table b = NewWriter(declared, Options{.columnWidths = widths.empty() ? std::vector<int64_t>{1, 1} : widths});
    for (Table* x : {&a, &b}) {
      x->SetHeader({"n", "name"});
      for (const auto& r : rows) x->Append(r);
      x->Render();
    }
    EXPECT_EQ(once.Text(), declared.Text());
  }
}

// A streamed table chooses ALIGN_AUTO's alignments from the rows it holds
// when it starts, and keeps them.
TEST(Stream, AlignsAutomaticallyFromWhatItHoldsAtItsStart) {
  StringSink out;
  Table t = NewWriter(out, Options{.align = ALIGN_AUTO, .stream = 2});
  t.SetHeader({"n", "w"});
  t.Append({"1", "ant"});
  t.Append({"2.5", "7"});
  t.Append({"x", "8"});  // a word in a decimal column, a number in a left one
  t.Render();
  EXPECT_EQ(out.Text(),
            "+-----+-----+\n"
            "|   N | W   |\n"
            "+-----+-----+\n"
            "| 1   | ant |\n"
            "| 2.5 | 7   |\n"
            "| x   | 8   |\n"
            "+-----+-----+\n");
  // Started by its header alone, it holds no data: every column left.
  StringSink early;
  Table e = NewWriter(early, Options{.align = ALIGN_AUTO, .columnWidths = {3}});
  e.SetHeader({"n"});
  e.Append({"1"});
  e.Render();
  EXPECT_EQ(early.Text(), "+-----+\n| N   |\n+-----+\n| 1   |\n+-----+\n");
}

TEST(Stream, WidensWithinItsLimit) {
  struct Case {
    const char* name;
    Options o;
    Rows rows;  // the first is kept, and sets the widths
    std::string want;
  } cases[] = {
      {"a cell the limit has no room for wraps in what room is left",
       Options{.fitWidth = 30, .stream = 1},
       {{"12:00:01", "ok"}, {"12:00:02", "a much longer message that wraps"}, {"12:00:03", "short"}},
       "+----------+----+\n"
       "| 12:00:01 | ok |\n"
       "+----------+----+\n"
       "+----------+-----------------+\n"
       "| 12:00:02 | a much longer   |\n"
       "|          | message that    |\n"
       "|          | wraps           |\n"
       "| 12:00:03 | short           |\n"
       "+----------+-----------------+\n"},
      {"at the limit a cell wraps in its column, words broken where they must be",
       Options{.fitWidth = 20, .stream = 1},
       {{"12:00:01", "ok go"}, {"12:00:02", "a longer one"}},
       "+----------+-------+\n"
       "| 12:00:01 | ok go |\n"
       "| 12:00:02 | a     |\n"
       "|          | longe |\n"
       "|          | r one |\n"
       "+----------+-------+\n"},
      {"a character wider than its column widens the table past the limit, by what it needs",
       Options{.fitWidth = 16, .stream = 1},
       {{"x", "abcdefgh"}, {"漢", "z"}},
       "+---+----------+\n"
       "| x | abcdefgh |\n"
       "+---+----------+\n"
       "+----+----------+\n"
       "| 漢 | z        |\n"
       "+----+----------+\n"},
      {"a value wider than the room left is broken at it, its later lines marked; one as wide is whole",
       Options{.fitWidth = 16, .stream = 1},
       {{"x", "y"}, {"1", "id 12345678901 ok"}, {"2", "12345678"}},
       "+---+---+\n"
       "| x | y |\n"
       "+---+---+\n"
       "+---+----------+\n"
       "| 1 | id       |\n"
       "|   | 12345678 |\n"
       "|   | \u21b3901     |\n"
       "|   | ok       |\n"
       "| 2 | 12345678 |\n"
       "+---+----------+\n"},
      {"beside a value broken at the room, the cell's words wrap once",
       Options{.fitWidth = 24, .stream = 1},
       {{"x", "y"}, {"1", "4.18.0-513.el8.x86_64 abcdefghijklmnopqrstuvwxyz"}},
       "+---+---+\n"
       "| x | y |\n"
       "+---+---+\n"
       "+---+------------------+\n"
       "| 1 | 4.18.0-513.el8.x |\n"
       "|   | \u21b386_64           |\n"
       "|   | abcdefghijklmnop |\n"
       "|   | qrstuvwxyz       |\n"
       "+---+------------------+\n"},
      {"a column takes no more than mW when it needs no more",
       Options{.mW = 10, .stream = 1},
       {{"a"}, {"aaaa bbbb cccc"}, {"aaaaaaaaaa"}},
       "+---+\n"
       "| a |\n"
       "+---+\n"
       "+------------+\n"
       "| aaaa bbbb  |\n"
       "| cccc       |\n"
       "| aaaaaaaaaa |\n"
       "+------------+\n"},
      {"a decimal column's block of numbers widens with it",
       Options{.columnAlign = {ALIGN_DECIMAL}, .stream = 2},
       {{"1.5"}, {"22.25"}, {"333"}, {"4.5"}, {"1.125"}},
       "+-------+\n"
       "|  1.5  |\n"
       "| 22.25 |\n"
       "+-------+\n"
       "+----------+\n"
       "|   333    |\n"
       "|     4.5  |\n"
       "+----------+\n"
       "+----------+\n"
       "|   1.125  |\n"
       "+----------+\n"},
      {"a number past its column's block where the limit allows no more is flush right",
       Options{.columnAlign = {ALIGN_DECIMAL}, .fitWidth = 16, .stream = 2},
       {{"abcdefghijkl"}, {"1.5"}, {"12.25"}, {"1234567890.5"}},
       "+--------------+\n"
       "| abcdefghijkl |\n"
       "|          1.5 |\n"
       "+--------------+\n"
       "+--------------+\n"
       "|       12.25  |\n"
       "| 1234567890.5 |\n"
       "+--------------+\n"},
      {"a Markdown table's cells are written whole, in the columns it began with",
       Options{.style = StyleNamed("markdown"), .stream = 1},
       {{"x", "y"}, {"long one", "z"}},
       "|   |   |\n"
       "|---|---|\n"
       "| x | y |\n"
       "| long one | z |\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rendered(c.o, {}, c.rows), c.want) << c.name;
}

TEST(Stream, WidensAFewTimesNotOnceACharacter) {
  Rows rows;
  for (size_t k = 1; k <= 300; ++k) rows.push_back({std::string(k, 'x')});
  const std::vector<std::string> lines = LinesOf(Rendered(Options{.mW = 1000, .stream = 1}, {}, rows));
  // A quarter more each time: widths 1, 3, 5, 8, 12, 17, 23, 30, 39, 50, 64,
  // 82, 104, 132, 167, 210, 264 and 332, each block a top and a bottom rule.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == '+'; }), 2 * 18);
  EXPECT_EQ(lines.back(), "+" + std::string(334, '-') + "+");
}

TEST(Stream, DeclaredWidthsAreTheLeast) {
  StringSink out;
  Table t = NewWriter(out, Options{.rowLine = true, .columnWidths = {3, 5}});
  t.SetHeader({"id", "description"});
  const std::string head =
      "+-----+-------------+\n"
      "| ID  | DESCRIPTION |\n"
      "+-----+-------------+\n";
  EXPECT_EQ(out.Text(), head);  // the header is written as it is set
  EXPECT_THROW(t.SetHeader({"more"}), std::logic_error);
  t.Append({"7", "one two"});
  t.Append({"8"});
  EXPECT_THROW(t.Append({"1", "2", "3"}), std::invalid_argument);
  t.Append({"12345", "x"});
  t.Render();
  EXPECT_EQ(out.Text(), head +
                            "|   7 | one two     |\n"
                            "+-----+-------------+\n"
                            "|   8 |\n"
                            "+-----+-------------+\n"
                            "+---------+-------------+\n"
                            "|   ID    | DESCRIPTION |\n"
                            "+---------+-------------+\n"
                            "|   12345 | x           |\n"
                            "+---------+-------------+\n");
}

TEST(Stream, FitsAroundDeclaredWidths) {
  // Fitting narrows the columns the rows measure, a declared one no further
  // than its width, its header laid out in it.
  for (const bool fixed : {false, true}) {
    const Options o{.fitWidth = 24, .stream = 1, .columnWidths = {8}, .fixedWidths = fixed};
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
}

TEST(Stream, WithFixedWidthsWrapsWhatComesLater) {
  struct Case {
    const char* name;
    Options o;
    std::vector<std::string> header;
    Rows rows;
    std::string want;
  } cases[] = {
      {"a later cell wraps to its column, words broken where they must be; a value wider is broken at it, "
       "its later lines marked",
       Options{.stream = 2, .fixedWidths = true},
       {"n", "name"},
       {{"1", "ant"}, {"22", "bee"}, {"333", "centipede millipede"}},
       "+----+------+\n"
       "| N  | NAME |\n"
       "+----+------+\n"
       "|  1 | ant  |\n"
       "| 22 | bee  |\n"
       "| 33 | cent |\n"
       "| \u21b33 | iped |\n"
       "|    | e    |\n"
       "|    | mill |\n"
       "|    | iped |\n"
       "|    | e    |\n"
       "+----+------+\n"},
      {"declared widths are exact, the header laid out in them",
       Options{.rowLine = true, .columnWidths = {3, 5}, .fixedWidths = true},
       {"id", "description"},
       {{"7", "one two"}, {"8"}, {"12345", "x"}},
       "+-----+-------+\n"
       "| ID  | DESCR |\n"
       "|     | IPTIO |\n"
       "|     |   N   |\n"
       "+-----+-------+\n"
       "|   7 | one   |\n"
       "|     | two   |\n"
       "+-----+-------+\n"
       "|   8 |\n"
       "+-----+-------+\n"
       "| 123 | x     |\n"
       "| \u21b345 |       |\n"
       "+-----+-------+\n"},
      {"once rows may follow, a column one wide becomes two, for any character",
       Options{.stream = 1, .fixedWidths = true},
       {"a", "b"},
       {{"1", "x"}, {"22", "yy"}},
       "+----+----+\n"
       "| A  | B  |\n"
       "+----+----+\n"
       "|  1 | x  |\n"
       "| 22 | yy |\n"
       "+----+----+\n"},
      {"a number past its column's block is flush right",
       Options{.columnAlign = {ALIGN_DECIMAL}, .stream = 2, .fixedWidths = true},
       {},
       {{"1.5"}, {"22.25"}, {"333"}, {"1.125"}, {"4.5"}},
       "+-------+\n"
       "|  1.5  |\n"
       "| 22.25 |\n"
       "|   333 |\n"
       "| 1.125 |\n"
       "|  4.5  |\n"
       "+-------+\n"},
      {"own lines wider than the column are wrapped",
       Options{.autoWrap = false, .stream = 1, .fixedWidths = true},
       {},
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
       Options{.mW = 6, .truncate = true, .stream = 1, .fixedWidths = true},
       {},
       {{"abc"}, {"abcdefghij"}},
       "+-----+\n"
       "| abc |\n"
       "| ab… |\n"
       "+-----+\n"},
      {"a colour carried to the next line, closed on each",
       Options{.autoWrap = false, .stream = 1, .fixedWidths = true},
       {},
       {{"abc"}, {"\x1b[31mab\ncd"}},
       "+-----+\n"
       "| abc |\n"
       "| \x1b[31mab\x1b[0m  |\n"
       "| \x1b[31mcd\x1b[0m  |\n"
       "+-----+\n"},
      {"a Markdown table's cells are whole, its header one row",
       Options{.style = StyleNamed("markdown"), .columnWidths = {3}, .fixedWidths = true},
       {"a\\b\x1b[1mcd\x1b[1m"},
       {{"1\\2\x1b[1m3456"}},
       "| A\\B\x1b[1mCD\x1b[1m\x1b[0m |\n"
       "|-------|\n"
       "| 1\\2\x1b[1m3456\x1b[0m |\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rendered(c.o, c.header, c.rows), c.want) << c.name;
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
// widths those set: the stream is then the table of all its rows, written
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
    const std::string whole = Rendered(o, header, rows);
    o.stream = kept;
    EXPECT_EQ(Rendered(o, header, rows), whole);
  }
}

// A random stream: options of every kind, declared widths one time in
// `declaredOdds`, a width limit one time in `fitOdds`, and up to `maxRows`
// rows of real text in one to four columns.
struct RandomStream {
  Options o;
  size_t columns;
  std::vector<std::string> header;
  Rows rows;
};
RandomStream MakeStream(CellMaker& make, Options o, int declaredOdds, int fitOdds, size_t maxRows) {
  RandomStream s{std::move(o), 1 + static_cast<size_t>(make.Below(4)), {}, {}};
  if (make.Below(static_cast<size_t>(declaredOdds)) == 0) {
    for (size_t c = 0; c < s.columns; ++c) s.o.columnWidths.push_back(make.Below(12));
    s.o.stream = static_cast<size_t>(make.Below(3));
  } else {
    s.o.stream = 1 + static_cast<size_t>(make.Below(3));
  }
  if (make.Below(static_cast<size_t>(fitOdds)) == 0) s.o.fitWidth = 10 + make.Below(60);
  if (make.Below(3) != 0) {
    for (size_t c = 0; c < s.columns; ++c) s.header.push_back(RealCell(make));
  }
  s.rows.resize(static_cast<size_t>(make.Below(maxRows + 1)));
  for (auto& r : s.rows) {
    r.resize(s.columns);
    for (auto& c : r) c = RealCell(make);
  }
  return s;
}

// The stream written into a sink with room, as a buffered descriptor has,
// and into one without: the two agree.
std::string StreamedText(const RandomStream& s) {
  testing_support::GatheringSink room(1 + s.rows.size() * 37 % 300);
  StringSink plain;
  for (Sink* out : {static_cast<Sink*>(&room), static_cast<Sink*>(&plain)}) {
    Table t = NewWriter(*out, s.o);
    if (!s.header.empty()) t.SetHeader(s.header);
    for (const auto& r : s.rows) t.Append(r);
    t.Render();
  }
  EXPECT_EQ(room.Text(), plain.Text());
  return room.Text();
}

// With fixed widths, every line is as wide as the frame, but for a value
// wider than its column.
TEST(Stream, WithFixedWidthsHoldsItsFrameWhateverComesLater) {
  CellMaker make(41);
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    Options o = RandomOptions(make, false);
    o.fixedWidths = true;
    const std::string text = StreamedText(MakeStream(make, o, 3, 3, 7));
    const std::vector<std::string> lines = LinesOf(text);
    ASSERT_FALSE(lines.empty());
    const int64_t border = DisplayWidth(lines.back());  // the bottom rule
    for (const auto& line : lines) {
      if (testing_support::HoldsAWideValue(line)) continue;  // shown whole, past its column
      ASSERT_EQ(DisplayWidth(line), border) << line << "\n" << text;
      ASSERT_FALSE(EndsColoured(line)) << line << "\n" << text;
    }
  }
}

// --- Reading a streamed table back ------------------------------------------

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The text without spaces, line breaks and the marks of a value broken at
// its room: what wrapping keeps, in order.
std::string Unspaced(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    for (char ch : l) {
      if (ch != ' ' && ch != '\n') out += ch;
    }
  }
  const std::string_view mark = internal::kContinued;
  for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at)) out.erase(at, mark.size());
  return out;
}

void DropTrailingBlanks(std::vector<std::string>& lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
}

std::vector<std::string> CodePoints(std::string_view s) {
  std::vector<std::string> out;
  for (size_t pos = 0; pos < s.size();) {
    const size_t from = pos;
    internal::DecodeAt(s, &pos);
    out.emplace_back(s.substr(from, pos - from));
  }
  return out;
}

std::vector<std::string> WordsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const std::string& l : lines) {
    for (size_t from = 0; from <= l.size();) {
      const size_t end = std::min(l.find(' ', from), l.size());
      if (end > from) words.push_back(l.substr(from, end - from));
      from = end + 1;
    }
  }
  return words;
}

// The words of the lines that read as values.
std::vector<std::string> ValuesOf(const std::vector<std::string>& lines) {
  std::vector<std::string> values = WordsOf(lines);
  std::erase_if(values, [](const std::string& w) { return !internal::IsValueWord(w); });
  return values;
}

// One block of a streamed table: its lines from its top rule to its bottom
// rule, and its columns' widths, read from the top rule.
struct Block {
  std::vector<std::string> lines;
  std::vector<int64_t> widths;
  int64_t total = 0;  // the width of its lines
};

// The blocks of a streamed table whose frame has a right edge and a top
// rule: a rule ends in a rule's glyph, a text line in the edge. Where rules
// meet (a bottom and a top rule, after a header rule when no row came), the
// last of them begins a block, unless it ends the table.
std::vector<Block> BlocksOf(const std::string& text, const Style& s, bool leftEdge) {
  const std::vector<std::string> lines = LinesOf(text);
  auto rule = [&](size_t i) {
    const std::string& l = lines[i];
    return !l.ends_with(s.right) && (l.ends_with(s.top.right) || l.ends_with(s.header.right) ||
                                     l.ends_with(s.row.right) || l.ends_with(s.bottom.right));
  };
  std::vector<Block> blocks;
  size_t start = 0;
  for (size_t i = 0; i <= lines.size(); ++i) {
    const bool begins = i > 0 && i + 1 < lines.size() && rule(i) && rule(i - 1) && !rule(i + 1);
    if (i < lines.size() && !begins) continue;
    Block b;
    b.lines.assign(lines.begin() + static_cast<ptrdiff_t>(start), lines.begin() + static_cast<ptrdiff_t>(i));
    b.total = b.lines.empty() ? 0 : DisplayWidth(b.lines.front());
    std::vector<std::string> top = b.lines.empty() ? std::vector<std::string>() : CodePoints(b.lines.front());
    int64_t run = 0;
    for (size_t k = leftEdge ? 1 : 0; k < top.size(); ++k) {
      if (top[k] == s.top.horizontal) {
        ++run;
        continue;
      }
      b.widths.push_back(run - (b.widths.empty() && !leftEdge ? 0 : 1) - 1);  // its padding aside
      run = 0;
    }
    blocks.push_back(std::move(b));
    start = i;
  }
  return blocks;
}

// The text of each column on a text line of a block, colour left out,
// without the blanks around it.
std::vector<std::string> PiecesOf(const std::string& line, const std::vector<int64_t>& widths, bool leftEdge) {
  std::vector<int64_t> starts, ends;  // each column's run: its padding, its text
  int64_t at = leftEdge ? 1 : 0;
  for (size_t c = 0; c < widths.size(); ++c) {
    starts.push_back(at);
    at += (c > 0 || leftEdge ? 1 : 0) + widths[c] + 1;
    ends.push_back(at);
    ++at;  // the edge after it
  }
  std::vector<std::string> pieces(widths.size());
  int64_t column = 0;
  std::string* piece = nullptr;  // a mark of no width goes with the character before it
  for (const std::string& cp : CodePoints(internal::StripAnsi(line))) {
    size_t pos = 0;
    const int width = internal::CodePointWidth(internal::DecodeAt(cp, &pos), internal::EastAsianMode());
    if (width > 0 || piece == nullptr) {
      piece = nullptr;
      for (size_t c = 0; c < widths.size(); ++c) {
        if (column >= starts[c] && column < ends[c]) piece = &pieces[c];
      }
    }
    if (piece != nullptr) *piece += cp;
    column += width;
  }
  for (std::string& p : pieces) p = Trimmed(p);
  return pieces;
}

// A cell as a whole table lays it out alone: its lines, trimmed, and the
// width its column takes.
std::vector<std::string> NaturalLines(const Options& o, const std::string& cell, int64_t* width) {
  const Options alone{.autoWrap = o.autoWrap, .reflowText = o.reflowText, .mW = o.mW, .align = ALIGN_LEFT,
                      .truncate = o.truncate};
  const std::vector<std::string> lines = LinesOf(Rendered(alone, {}, {{cell}}));
  *width = DisplayWidth(lines.front()) - 4;
  std::vector<std::string> out;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string plain = internal::StripAnsi(lines[i]);
    out.push_back(Trimmed(plain.substr(2, plain.size() - 4)));
  }
  DropTrailingBlanks(out);
  return out;
}

// A differential property: each block of a streamed table is a table of its
// own (every line as wide as its rules, the header again), the blocks'
// widths never narrow and are few, and the rows come in order, each once,
// each cell as a whole table lays it out alone, unless the width limit left
// no room for that: then its text is whole and in order.
TEST(Stream, WritesBlocksThatAreTablesOfTheRowsInOrder) {
  CellMaker make(37);
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    Options base = RandomOptions(make, false);
    base.borders.Top = true;
    base.hdrLine = true;
    const RandomStream s = MakeStream(make, base, 4, 2, 11);
    const Options& o = s.o;
    const bool leftEdge = o.borders.Left;
    const size_t columns = s.columns;
    const std::vector<std::string>& header = s.header;
    const Rows& rows = s.rows;
    const std::string text = StreamedText(s);
    if (header.empty() && rows.empty()) continue;
    const std::vector<Block> blocks = BlocksOf(text, *o.style, leftEdge);

    // Whether the first block was fitted: its widths are not those of the
    // whole table of what it was made from.
    const size_t kept = header.empty() ? std::max<size_t>(o.stream, 1) : o.stream == 0 && !o.columnWidths.empty() ? 0 : o.stream;
    Options whole = o;
    whole.stream = 0;
    whole.fitWidth = 0;
    whole.columnWidths = {};
    const Rows first(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(std::min(kept, rows.size())));
    std::vector<int64_t> natural = BlocksOf(Rendered(whole, header, first), *o.style, leftEdge).front().widths;
    natural.resize(columns);
    for (size_t c = 0; c < std::min(columns, o.columnWidths.size()); ++c) {
      natural[c] = std::max(natural[c], std::max<int64_t>(o.columnWidths[c], 1));
    }
    const bool fitted = natural != blocks.front().widths;

    std::vector<std::string> firstHeader;
    std::vector<std::vector<std::string>> groups;  // the text lines of each row, in order
    std::vector<const Block*> groupBlocks;
    std::vector<std::string> columnText(columns);  // what each column shows, spaces aside
    const bool rowsApart = o.rowLine || o.truncate;  // a truncated row is one line
    for (size_t b = 0; b < blocks.size(); ++b) {
      const Block& block = blocks[b];
      SCOPED_TRACE(text);
      ASSERT_GE(block.lines.size(), 2u);
      ASSERT_EQ(block.widths.size(), columns);
      for (const std::string& line : block.lines) {
        ASSERT_EQ(DisplayWidth(line), block.total) << line;
        ASSERT_FALSE(EndsColoured(line)) << line;
      }
      if (b > 0) {
        for (size_t c = 0; c < columns; ++c) ASSERT_GE(block.widths[c], blocks[b - 1].widths[c]);
      }
      size_t i = 1;
      if (!header.empty()) {
        // The header, down to the rule under it, as in the first block.
        std::string heading;
        for (; i + 1 < block.lines.size() && !block.lines[i].ends_with(o.style->header.right); ++i) {
          for (const std::string& p : PiecesOf(block.lines[i], block.widths, leftEdge)) heading += p + "\n";
        }
        ++i;
        if (b == 0) firstHeader = {heading};
        ASSERT_EQ(heading, firstHeader.front());
      }
      bool ruled = true;
      for (; i + 1 < block.lines.size(); ++i) {
        const std::string& line = block.lines[i];
        if (line.ends_with(o.style->row.right) && !line.ends_with(o.style->right)) {
          ruled = true;
          continue;
        }
        if (ruled || (!o.rowLine && o.truncate)) {
          groups.emplace_back();
          groupBlocks.push_back(&block);
        }
        ruled = !rowsApart;
        groups.back().push_back(line);
        const std::vector<std::string> pieces = PiecesOf(line, block.widths, leftEdge);
        for (size_t c = 0; c < columns; ++c) columnText[c] += Unspaced({pieces[c]});
      }
    }
    std::vector<std::string> wantText(columns);
    std::vector<std::set<int64_t>> valueWidths(columns);
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < columns; ++c) {
        int64_t width = 0;
        const std::vector<std::string> want = NaturalLines(o, rows[r][c], &width);
        wantText[c] += Unspaced(want);
        const std::vector<std::string> values = ValuesOf(want);
        for (const std::string& v : values) valueWidths[c].insert(DisplayWidth(v));
        if (!rowsApart) continue;
        ASSERT_LT(r, groups.size());
        const Block& block = *groupBlocks[r];
        std::vector<std::string> got;
        for (const std::string& line : groups[r]) got.push_back(PiecesOf(line, block.widths, leftEdge)[c]);
        DropTrailingBlanks(got);
        if (got == want) continue;
        SCOPED_TRACE(text);
        // Only the limit lays a cell out otherwise: the start was fitted,
        // or its column could not widen to what the cell needs.
        ASSERT_GT(o.fitWidth, 0) << rows[r][c];
        ASSERT_TRUE(fitted || block.total - block.widths[c] + width > o.fitWidth) << rows[r][c];
        if (o.truncate) {
          // Cut shorter: the start of what the cell shows alone.
          auto uncut = [](std::string s) { return s.ends_with("…") ? s.substr(0, s.size() - 3) : s; };
          ASSERT_EQ(got.size(), 1u);
          ASSERT_TRUE(Unspaced(want).starts_with(uncut(Unspaced(got)))) << rows[r][c];
        } else {
          ASSERT_EQ(Unspaced(got), Unspaced(want)) << rows[r][c];
          // A value is whole, or, on a line wider than all the room its
          // column could take, broken at it.
          const std::vector<std::string> shown = WordsOf(got);
          for (const std::string& v : values) {
            const bool wider = std::any_of(want.begin(), want.end(), [&](const std::string& l) {
              return l.find(v) != std::string::npos && DisplayWidth(l) > block.widths[c];
            });
            ASSERT_TRUE(std::find(shown.begin(), shown.end(), v) != shown.end() || wider) << v << " in " << rows[r][c];
          }
        }
      }
    }
    // The blocks' bound: a column widens by a quarter each time, but for
    // once to mW and once to the limit, and past the limit to the width of a
    // value or a character (once for each such width); a decimal column's
    // block may widen its fraction as often again.
    double bound = 2;
    for (size_t c = 0; c < columns; ++c) {
      const double growth = std::ceil(std::log((blocks.back().widths[c] + 1.0) / (blocks.front().widths[c] + 1.0)) /
                                      std::log(1.25));
      const int64_t align = c < o.columnAlign.size() ? o.columnAlign[c] : o.align;
      bound += growth + 3 + static_cast<double>(valueWidths[c].size());
      if (align == ALIGN_DECIMAL) bound += growth + 3 + std::ceil(std::log(blocks.back().widths[c] + 1.0) / std::log(1.25));
    }
    EXPECT_LE(static_cast<double>(blocks.size()), bound);


    if (rowsApart) {
      EXPECT_EQ(groups.size(), rows.size());
    } else {
      EXPECT_EQ(columnText, wantText) << text;
    }
  }
}

}  // namespace
}  // namespace gridtext

namespace gridtext {
namespace {

// With growColumns a started stream takes a wider row, or new header cells,
// as a wider cell: a new block with the columns added at the end, its header
// shown (empty where none was set); without, such a row is refused.
TEST(Stream, GainsColumnsWhenAsked) {
  Options o;
  o.stream = 1;
  o.autoFmt = false;
  o.growColumns = true;
  StringSink out;
  Table t = NewWriter(out, o);
  t.SetHeader({"a", "b"});
  t.Append({"1", "x"});
  t.SetHeader({"cc"});
  t.Append({"2", "y", "z"});
  t.Append({"3", "w", "v", "four"});
  t.Append({"5"});
  t.Render();
  EXPECT_EQ(out.Text(),
            "+---+---+\n"
            "| a | b |\n"
            "+---+---+\n"
            "| 1 | x |\n"
            "+---+---+\n"
            "+---+---+----+\n"
            "| a | b | cc |\n"
            "+---+---+----+\n"
            "| 2 | y | z  |\n"
            "+---+---+----+\n"
            "+---+---+----+------+\n"
            "| a | b | cc |      |\n"
            "+---+---+----+------+\n"
            "| 3 | w | v  | four |\n"
            "| 5 |\n"
            "+---+---+----+------+\n");
  // Off, and in a Markdown table, the row is refused and the table goes on.
  for (const bool markdown : {false, true}) {
    Options off = o;
    off.growColumns = markdown;
    if (markdown) off.style = StyleNamed("markdown");
    StringSink text;
    Table u = NewWriter(text, off);
    u.SetHeader({"a"});
    u.Append({"1"});
    EXPECT_THROW(u.Append({"2", "3"}), std::invalid_argument);
    if (markdown) {
      EXPECT_THROW(u.SetHeader({"b"}), std::logic_error);
    }
    u.Append({"4"});
    u.Render();
    EXPECT_EQ(text.Text(), markdown ? "| a |\n|---|\n| 1 |\n| 4 |\n" : "+---+\n| a |\n+---+\n| 1 |\n| 4 |\n+---+\n");
  }
}

// A property over random streams whose later rows bring more cells, some
// with new header cells: every block is a table of its own, blocks never
// lose a column and their columns never narrow, the last block's header
// shows every header cell, and every row's cells come once and in order.
TEST(Stream, GainedColumnsKeepEveryRowInOrder) {
  CellMaker make(41);
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    Options o;
    o.style = *StyleNamed("ascii");
    o.autoFmt = false;
    o.growColumns = true;
    o.stream = 1 + static_cast<size_t>(make.Below(3));
    o.autoWrap = make.Below(3) != 0;
    o.mW = 4 + make.Below(20);
    if (make.Below(2) == 0) o.fitWidth = 20 + make.Below(60);
    std::vector<std::string> header;
    const bool named = make.Below(4) != 0;
    size_t columns = 1 + static_cast<size_t>(make.Below(3));
    if (named) {
      for (size_t c = 0; c < columns; ++c) header.push_back("h" + std::to_string(c));
    }
    StringSink out;
    Table t = NewWriter(out, o);
    if (named) t.SetHeader(header);
    Rows rows(static_cast<size_t>(make.Below(9)));
    for (auto& r : rows) {
      if (make.Below(4) == 0) {
        const size_t more = 1 + static_cast<size_t>(make.Below(2));
        // Header cells past the columns, as new keys bring.
        if (named && header.size() == columns && make.Below(2) == 0) {
          std::vector<std::string> keys;
          for (size_t k = 0; k < more; ++k) keys.push_back("h" + std::to_string(header.size() + k));
          header.insert(header.end(), keys.begin(), keys.end());
          t.SetHeader(keys);
        }
        columns += more;
      }
      r.resize(1 + static_cast<size_t>(make.Below(columns)));
      r.resize(std::max(r.size(), columns));  // the widest so far at least once
      if (make.Below(3) == 0) r.resize(1 + static_cast<size_t>(make.Below(columns)));
      for (auto& c : r) c = RealCell(make);
      t.Append(r);
    }
    t.Render();
    if (!named && rows.empty()) continue;
    const std::string text = out.Text();
    SCOPED_TRACE(text);
    const std::vector<Block> blocks = BlocksOf(text, *o.style, true);
    size_t rowsSeen = 0;
    std::vector<std::string> columnText(columns);
    for (size_t b = 0; b < blocks.size(); ++b) {
      const Block& block = blocks[b];
      // Rules and full rows as wide as the block; a short row ends early.
      for (const std::string& line : block.lines) ASSERT_LE(DisplayWidth(line), block.total) << line;
      for (const size_t i : {size_t{0}, block.lines.size() - 1}) ASSERT_EQ(DisplayWidth(block.lines[i]), block.total);
      if (b > 0) {
        ASSERT_GE(block.widths.size(), blocks[b - 1].widths.size());
        for (size_t c = 0; c < blocks[b - 1].widths.size(); ++c) ASSERT_GE(block.widths[c], blocks[b - 1].widths[c]);
      }
      size_t i = 1;
      if (named) {
        // The header's lines, down to its rule: a fitted start may wrap them.
        std::vector<std::string> names(block.widths.size());
        for (; block.lines[i][0] != '+'; ++i) {
          const std::vector<std::string> pieces = PiecesOf(block.lines[i], block.widths, true);
          for (size_t c = 0; c < names.size(); ++c) names[c] += pieces[c];
        }
        ++i;
        if (b + 1 == blocks.size()) {
          for (size_t c = 0; c < std::min(header.size(), names.size()); ++c) ASSERT_EQ(names[c], header[c]);
        }
      }
      for (; i + 1 < block.lines.size(); ++i) {
        const std::vector<std::string> pieces = PiecesOf(block.lines[i], block.widths, true);
        for (size_t c = 0; c < pieces.size(); ++c) columnText[c] += Unspaced({pieces[c]});
        ++rowsSeen;
      }
    }
    std::vector<std::string> want(columns);
    for (const auto& r : rows) {
      for (size_t c = 0; c < r.size(); ++c) want[c] += Unspaced({r[c]});
    }
    for (size_t c = 0; c < columns; ++c) {
      // A cell cut by truncation or colour aside, the text is whole.
      ASSERT_EQ(columnText[c], internal::StripAnsi(want[c])) << c;
    }
    ASSERT_GE(rowsSeen, rows.size());
  }
}

}  // namespace
}  // namespace gridtext
