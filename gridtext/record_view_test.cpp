// The record view (Options::expanded), through the table that prints it:
// blocks in each style, what the names and values wrap to, when kAuto keeps
// the table, streaming, and a property over random tables.
#include "gridtext/record_view.h"

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/cut.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/number.h"
#include "gridtext/table.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"
#include "gtest/gtest.h"
#include "testing/random_cells.h"

namespace gridtext {
namespace {

using testing_support::CellMaker;
using testing_support::EndsColoured;
using testing_support::LinesOf;
using testing_support::Rendered;
using testing_support::Rows;

Options Records(int64_t fitWidth, const char* style = "ascii") {
  Options o;
  o.style = StyleNamed(style);
  o.expanded = Expanded::kAlways;
  o.fitWidth = fitWidth;
  return o;
}

// One-line and many-line cells, an empty one, a name too short for the
// label and one that leaves it room beside the junction.
TEST(RecordView, PrintsABlockForEachRecordInEachStyle) {
  const std::vector<std::string> header = {"name", "quantity", "note"};
  const Rows rows = {{"ant", "4", "small\nand red"}, {"", "12", "a note that is too long to stay on one line"}};
  struct Case {
    const char* style;
    std::string want;
  } cases[] = {
      // Values wrap at the 15 columns that 30 leaves, the block as wide as
      // the widest of their lines.
      {"ascii",
       "+-[ 1 ]----+----------------+\n"
       "| NAME     | ant            |\n"
       "| QUANTITY | 4              |\n"
       "| NOTE     | small          |\n"
       "|          | and red        |\n"
       "+-[ 2 ]----+----------------+\n"
       "| NAME     |                |\n"
       "| QUANTITY | 12             |\n"
       "| NOTE     | a note that    |\n"
       "|          | is too long    |\n"
       "|          | to stay on one |\n"
       "|          | line           |\n"
       "+----------+----------------+\n"},
      {"light",
       "┌─[ 1 ]────┬────────────────┐\n"
       "│ NAME     │ ant            │\n"
       "│ QUANTITY │ 4              │\n"
       "│ NOTE     │ small          │\n"
       "│          │ and red        │\n"
       "├─[ 2 ]────┼────────────────┤\n"
       "│ NAME     │                │\n"
       "│ QUANTITY │ 12             │\n"
       "│ NOTE     │ a note that    │\n"
       "│          │ is too long    │\n"
       "│          │ to stay on one │\n"
       "│          │ line           │\n"
       "└──────────┴────────────────┘\n"},
      // No rules, and no blanks at the ends of lines.
      {"plain",
       "-[ 1 ]\n"
       "NAME      ant\n"
       "QUANTITY  4\n"
       "NOTE      small\n"
       "          and red\n"
       "-[ 2 ]\n"
       "NAME\n"
       "QUANTITY  12\n"
       "NOTE      a note that is too\n"
       "          long to stay on one\n"
       "          line\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(Rendered(Records(30, c.style), header, rows), c.want);
  }
}

TEST(RecordView, NamesTakeAtMostHalfTheWidth) {
  // 30 columns less the frame's 7: names wrap at 11, values at the 13 left.
  EXPECT_EQ(Rendered(Records(30), {"a header that is wider than half", "b"}, {{"x y z", "one two three four five six"}}),
            "+-[ 1 ]------+---------------+\n"
            "| A HEADER   | x y z         |\n"
            "| THAT IS    |               |\n"
            "| WIDER THAN |               |\n"
            "| HALF       |               |\n"
            "| B          | one two three |\n"
            "|            | four five six |\n"
            "+------------+---------------+\n");
}

// Words break where they must, values only where all the room they can
// have cannot hold them: there, at the room, each later line marked. Names
// beside which a value cannot fit stand above it; a stream, its values to
// come, keeps its names beside where they leave values 10 columns.
TEST(RecordView, BreaksValuesOnlyWiderThanTheRoom) {
  const std::vector<std::string> header = {"date", "word"};
  const Rows rows = {{"2004-03-05", "abcdefghijkl"}, {"2004-03-05T10:00", "x"}};
  struct Case {
    int64_t fit;
    size_t stream;
    const char* want;
  };
  for (const Case& c : {
           // Under the names, values have 10 columns: a date exactly that
           // is whole, a date-time broken.
           Case{16, 0,
                "+-[ 1 ]--------+\n"
                "| DATE         |\n"
                "|   2004-03-05 |\n"
                "| WORD         |\n"
                "|   abcdefghij |\n"
                "|   kl         |\n"
                "+-[ 2 ]--------+\n"
                "| DATE         |\n"
                "|   2004-03-05 |\n"
                "|   \u21b3T10:00    |\n"
                "| WORD         |\n"
                "|   x          |\n"
                "+--------------+\n"},
           Case{22, 0,
                "+-[ 1 ]--------------+\n"
                "| DATE               |\n"
                "|   2004-03-05       |\n"
                "| WORD               |\n"
                "|   abcdefghijkl     |\n"
                "+-[ 2 ]--------------+\n"
                "| DATE               |\n"
                "|   2004-03-05T10:00 |\n"
                "| WORD               |\n"
                "|   x                |\n"
                "+--------------------+\n"},
           Case{22, 5,
                "+-[ 1 ]--------------+\n"
                "| DATE | 2004-03-05  |\n"
                "| WORD | abcdefghijk |\n"
                "|      | l           |\n"
                "+-[ 2 ]--------------+\n"
                "| DATE | 2004-03-05T |\n"
                "|      | \u21b310:00      |\n"
                "| WORD | x           |\n"
                "+------+-------------+\n"},
       }) {
    Options o = Records(c.fit);
    o.stream = c.stream;
    EXPECT_EQ(Rendered(o, header, rows), c.want) << c.fit << " " << c.stream;
  }
  // The indent never costs a value its wholeness: one that the indent
  // alone would break stands unindented, whole or streamed (in its room).
  for (const auto& [stream, want] : {std::pair<size_t, const char*>{0,
                                                                     "+-[ 1 ]-------+\n"
                                                                     "| VERSION     |\n"
                                                                     "| v2.0.0-rc.1 |\n"
                                                                     "| WORD        |\n"
                                                                     "|   ok        |\n"
                                                                     "+-------------+\n"},
                                     {5,
                                      "+-[ 1 ]--------+\n"
                                      "| VERSION      |\n"
                                      "| v2.0.0-rc.1  |\n"
                                      "| WORD         |\n"
                                      "|   ok         |\n"
                                      "+--------------+\n"}}) {
    Options o = Records(16);
    o.stream = stream;
    EXPECT_EQ(Rendered(o, {"version", "word"}, {{"v2.0.0-rc.1", "ok"}}), want) << stream;
  }
  // Beside a value broken at the room, the cell's other words wrap once.
  EXPECT_EQ(Rendered(Records(22), {"h"}, {{"4.18.0-513.el8.x86_64 abcdefghijklmnopqrstuvwxyz"}}),
            "+-[ 1 ]--------------+\n"
            "| H                  |\n"
            "|   4.18.0-513.el8.x |\n"
            "|   \u21b386_64           |\n"
            "|   abcdefghijklmnop |\n"
            "|   qrstuvwxyz       |\n"
            "+--------------------+\n");
}

TEST(RecordView, WrapsByWhatCellsShow) {
  Options o = Records(24);
  o.autoFmt = false;
  // A coloured value that fits is one line; one that does not carries its
  // colour to each of its lines and closes it on each. Wide characters
  // break between any two.
  EXPECT_EQ(Rendered(o, {"path", "漢字"},
                     {{"\x1b[1;34mmy photos\x1b[0m", "漢字かな漢字かな漢字かな"},
                      {"\x1b[32mgreen words that wrap over lines\x1b[0m"}}),
            "+-[ 1 ]---------------+\n"
            "| path | \x1b[1;34mmy photos\x1b[0m    |\n"
            "| 漢字 | 漢字かな漢字 |\n"
            "|      | かな漢字かな |\n"
            "+-[ 2 ]---------------+\n"
            "| path | \x1b[32mgreen words\x1b[0m  |\n"
            "|      | \x1b[32mthat wrap\x1b[0m    |\n"
            "|      | \x1b[32mover lines\x1b[0m   |\n"
            "+------+--------------+\n");
}

TEST(RecordView, KeepsOwnLinesUnwrappedWithoutAutoWrap) {
  Options o = Records(0);
  o.autoWrap = false;
  o.autoFmt = false;
  EXPECT_EQ(Rendered(o, {"k", "v"}, {{"a long line that nothing wraps", "two\nlines"}}),
            "+-[ 1 ]------------------------------+\n"
            "| k | a long line that nothing wraps |\n"
            "| v | two                            |\n"
            "|   | lines                          |\n"
            "+---+--------------------------------+\n");
}

TEST(RecordView, TruncatesEachValueToOneLine) {
  Options o = Records(20);
  o.truncate = true;
  EXPECT_EQ(Rendered(o, {"name", "a long header"}, {{"a value to cut short", "b\nc"}}),
            "+-[ 1 ]--+---------+\n"
            "| NAME   | a valu… |\n"
            "| A LON… | b c     |\n"
            "+--------+---------+\n");
}

// Without a right edge a line ends with its text, as a table's do: a value's
// own trailing blanks go, before an ellipsis too, and an empty value leaves
// no blank after the separator.
TEST(RecordView, EndsLinesAtTheirTextWithoutARightEdge) {
  Options plain = Records(0, "plain");
  plain.autoFmt = false;
  EXPECT_EQ(Rendered(plain, {"a", "bbbbbb"}, {{"1  ", ""}, {"x", "z  "}}),
            "-[ 1 ]\n"
            "a       1\n"
            "bbbbbb\n"
            "-[ 2 ]\n"
            "a       x\n"
            "bbbbbb  z\n");
  Options open = Records(0);
  open.autoFmt = false;
  open.borders.Right = false;
  EXPECT_EQ(Rendered(open, {"a", "b"}, {{"1  ", ""}}),
            "+-[ 1 ]--\n"
            "| a | 1\n"
            "| b |\n"
            "+---+----\n");
  open.truncate = true;
  open.fitWidth = 16;
  EXPECT_EQ(Rendered(open, {"a"}, {{"ab cd efgh ijklm"}}),
            "+-[ 1 ]---------\n"
            "| a | ab cd efg…\n"
            "+---+-----------\n");
}

// Without data rows there is no record: the table prints as it would. A
// row without cells is a record without lines, and a record of a table
// without header its values alone. A block is as wide as its labels. A pipe
// table has no records.
TEST(RecordView, PrintsWhatHasNoRecordsAsATable) {
  const Options o = Records(0);
  EXPECT_EQ(Rendered(o, {"a", "b"}, {}), Rendered(Options{}, {"a", "b"}, {}));
  EXPECT_EQ(Rendered(o, {}, {}), "+\n+\n");
  EXPECT_EQ(Rendered(o, {"a"}, {{"x"}, {}, {"y"}}),
            "+-[ 1 ]--+\n"
            "| A | x  |\n"
            "+-[ 2 ]--+\n"
            "+-[ 3 ]--+\n"
            "| A | y  |\n"
            "+---+----+\n");
  EXPECT_EQ(Rendered(o, {}, {{"x", "y"}}),
            "+-[ 1 ]-+\n"
            "| x     |\n"
            "| y     |\n"
            "+-------+\n");
  // Or named by the columns' numbers.
  Options numbered = o;
  numbered.numberFields = true;
  EXPECT_EQ(Rendered(numbered, {}, {{"x", "y"}}),
            "+-[ 1 ]--+\n"
            "| 1 | x  |\n"
            "| 2 | y  |\n"
            "+---+----+\n");
  Options markdown;
  markdown.style = StyleNamed("markdown");
  const std::string table = Rendered(markdown, {"a"}, {{"x"}});
  markdown.expanded = Expanded::kAlways;
  EXPECT_EQ(Rendered(markdown, {"a"}, {{"x"}}), table);
}

// kAuto: the table while it fits with whole words, narrowed as fitting
// narrows it; records as soon as only a broken word would make it fit.
TEST(RecordView, AutoPrintsRecordsWhereWholeWordsCannotFit) {
  const std::vector<std::string> header = {"id", "date", "note"};
  const Rows rows = {{"1", "2004-03-05", "red and ripe"}, {"22", "2005-04-08", "pear"}};
  Options o;
  o.expanded = Expanded::kAuto;
  // "22", "2004-03-05" and "ripe" at their narrowest: 2 + 10 + 4 + 10 of frame.
  const int64_t narrowest = 26;
  for (const int64_t width : {int64_t{40}, narrowest}) {
    SCOPED_TRACE(width);
    o.fitWidth = width;
    Options table = o;
    table.expanded = Expanded::kNever;
    EXPECT_EQ(Rendered(o, header, rows), Rendered(table, header, rows));
  }
  o.fitWidth = narrowest;
  const std::string table = Rendered(o, header, rows);
  EXPECT_EQ(LinesOf(table).front().size(), static_cast<size_t>(narrowest)) << table;
  o.fitWidth = narrowest - 1;
  EXPECT_EQ(Rendered(o, header, rows),
            "+-[ 1 ]---------------+\n"
            "| ID   | 1            |\n"
            "| DATE | 2004-03-05   |\n"
            "| NOTE | red and ripe |\n"
            "+-[ 2 ]---------------+\n"
            "| ID   | 22           |\n"
            "| DATE | 2005-04-08   |\n"
            "| NOTE | pear         |\n"
            "+------+--------------+\n");
  o.fitWidth = 0;  // nothing to fit: a table
  EXPECT_EQ(Rendered(o, header, rows), Rendered(Options{}, header, rows));
}

TEST(RecordView, StreamsEachRecordAsItArrives) {
  StringSink out;
  Options o = Records(20);
  o.stream = 1000;
  Table t = NewWriter(out, o);
  t.SetHeader({"n", "name"});
  EXPECT_EQ(out.Text(), "");
  // Each block is as wide as the room values have: 20 less the frame and
  // the names' column would leave less than 10, so the names stand above.
  t.Append({"1", "ant"});
  const std::string first =
      "+-[ 1 ]------------+\n"
      "| N                |\n"
      "|   1              |\n"
      "| NAME             |\n"
      "|   ant            |\n";
  EXPECT_EQ(out.Text(), first);
  // Any number of cells; a later cell wraps in the room.
  t.Append({"22", "centipede and millipede", "more"});
  const std::string second =
      "+-[ 2 ]------------+\n"
      "| N                |\n"
      "|   22             |\n"
      "| NAME             |\n"
      "|   centipede and  |\n"
      "|   millipede      |\n"
      "|   more           |\n";
  EXPECT_EQ(out.Text(), first + second);
  t.Render();
  EXPECT_EQ(out.Text(), first + second + "+------------------+\n");
  EXPECT_THROW(t.Append({"3"}), std::logic_error);
}

// Without a limit a streamed block is as wide as its first record, and one
// that needs more (a value, or a label of more digits) starts a block a
// quarter wider than it needs, after the last block's bottom rule; a
// narrower record stays in the block.
TEST(RecordView, StreamedWithoutALimitWidensAsATableDoes) {
  StringSink out;
  Options o = Records(0);
  o.autoWrap = false;
  o.autoFmt = false;
  o.stream = 1;
  Table t = NewWriter(out, o);
  t.SetHeader({"k", "v"});
  for (const char* v : {"ab", "abcdefgh", "a", "abcdefghijklmnop qrs"}) t.Append({"1", v});
  for (int i = 0; i < 5; ++i) t.Append({"", ""});
  t.Render();
  EXPECT_EQ(out.Text(),
            "+-[ 1 ]--+\n"
            "| k | 1  |\n"
            "| v | ab |\n"
            "+---+----+\n"
            "+-[ 2 ]----------+\n"
            "| k | 1          |\n"
            "| v | abcdefgh   |\n"
            "+-[ 3 ]----------+\n"
            "| k | 1          |\n"
            "| v | a          |\n"
            "+---+------------+\n"
            "+-[ 4 ]-------------------------+\n"
            "| k | 1                         |\n"
            "| v | abcdefghijklmnop qrs      |\n"
            "+-[ 5 ]-------------------------+\n"
            "| k |                           |\n"
            "| v |                           |\n"
            "+-[ 6 ]-------------------------+\n"
            "| k |                           |\n"
            "| v |                           |\n"
            "+-[ 7 ]-------------------------+\n"
            "| k |                           |\n"
            "| v |                           |\n"
            "+-[ 8 ]-------------------------+\n"
            "| k |                           |\n"
            "| v |                           |\n"
            "+-[ 9 ]-------------------------+\n"
            "| k |                           |\n"
            "| v |                           |\n"
            "+---+---------------------------+\n");
  // Labels of more digits than the block has room for widen it too.
  StringSink labels;
  Table u = NewWriter(labels, o);
  u.SetHeader({"k", "v"});
  for (int i = 1; i <= 10; ++i) u.Append({"", "a"});
  u.Render();
  const std::vector<std::string> lines = LinesOf(labels.Text());
  ASSERT_EQ(lines.size(), 10u * 3 + 2);
  EXPECT_EQ(lines[27], "+---+----+");
  EXPECT_EQ(lines[28], "+-[ 10 ]---+");
  EXPECT_EQ(lines[30], "| v | a    |");
  EXPECT_EQ(lines[31], "+---+------+");
}

// A stream that gains columns (growColumns) names their fields as SetHeader
// added them, a row's cells past the header without a name; where a name
// needs more than its column, the block closes and a wider one begins, its
// names a quarter wider than they need, within the room a width leaves
// them.
TEST(RecordView, StreamedTakesTheNamesOfColumnsAdded) {
  auto streamed = [](int64_t fitWidth) {
    StringSink out;
    Options o = Records(fitWidth);
    o.autoWrap = fitWidth > 0;  // without a width, values need no room
    o.autoFmt = false;
    o.stream = 1;
    o.growColumns = true;
    Table t = NewWriter(out, o);
    t.SetHeader({"k", "v"});
    t.Append({"1", "ab"});
    t.SetHeader({"w"});  // no wider than the names
    t.Append({"2", "cd", "ef"});
    t.SetHeader({"longer name"});
    t.Append({"3", "gh", "ij", "kl", "mn"});
    t.Append({"4", "op"});
    t.Render();
    return out.Text();
  };
  EXPECT_EQ(streamed(0),
            "+-[ 1 ]--+\n"
            "| k | 1  |\n"
            "| v | ab |\n"
            "+-[ 2 ]--+\n"
            "| k | 2  |\n"
            "| v | cd |\n"
            "| w | ef |\n"
            "+---+----+\n"
            "+-[ 3 ]----------+----+\n"
            "| k              | 3  |\n"
            "| v              | gh |\n"
            "| w              | ij |\n"
            "| longer name    | kl |\n"
            "|                | mn |\n"
            "+-[ 4 ]----------+----+\n"
            "| k              | 4  |\n"
            "| v              | op |\n"
            "+----------------+----+\n");
  // Within a width the names take room from the values, the block as wide.
  const std::vector<std::string> lines = LinesOf(streamed(30));
  ASSERT_EQ(lines.size(), 18u);
  for (const std::string& line : lines) EXPECT_EQ(DisplayWidth(line), 30) << line;
  EXPECT_EQ(lines[6], "| w | ef                     |");
  EXPECT_EQ(lines[7], "+---+------------------------+");
  EXPECT_EQ(lines[8], "+-[ 3 ]-------+--------------+");
  EXPECT_EQ(lines[12], "| longer name | kl           |");
  // A name too long to stand beside the values' 10 columns: from the next
  // block on, every name stands above its value.
  const std::vector<std::string> narrow = LinesOf(streamed(20));
  for (const std::string& line : narrow) EXPECT_EQ(DisplayWidth(line), 20) << line;
  EXPECT_EQ(narrow[6], "| w | ef           |");
  EXPECT_EQ(narrow[8], "+-[ 3 ]------------+");
  EXPECT_EQ(narrow[9], "| k                |");
  EXPECT_EQ(narrow[10], "|   3              |");
  EXPECT_EQ(narrow[15], "| longer name      |");
  EXPECT_EQ(narrow[16], "|   kl             |");
}

TEST(RecordView, StreamedAutoDecidesOnTheRowsKept) {
  const std::vector<std::string> header = {"id", "name", "kind"};
  Options o;
  o.expanded = Expanded::kAuto;
  o.fitWidth = 19;  // the table needs 2 + 4 + 4 and 10 of frame, words broken
  o.stream = 1;
  StringSink out;
  Table t = NewWriter(out, o);
  t.SetHeader(header);
  t.Append({"1", "aardvark", "insect"});  // the kept row decides, and is written as a record
  const std::string one =
      "+-[ 1 ]-----------+\n"
      "| ID   | 1        |\n"
      "| NAME | aardvark |\n"
      "| KIND | insect   |\n";
  EXPECT_EQ(out.Text(), one);
  t.Append({"22", "bee"});
  const std::string first = one +
                            "+-[ 2 ]-----------+\n"
                            "| ID   | 22       |\n"
                            "| NAME | bee      |\n";
  EXPECT_EQ(out.Text(), first);
  // The kept row made the block's width: a later value wraps in it.
  t.Append({"333", "big brown bear", "mammal"});
  t.Render();
  EXPECT_EQ(out.Text(), first +
                            "+-[ 3 ]-----------+\n"
                            "| ID   | 333      |\n"
                            "| NAME | big      |\n"
                            "|      | brown    |\n"
                            "|      | bear     |\n"
                            "| KIND | mammal   |\n"
                            "+------+----------+\n");
  // Rows that never start the stream print as without it.
  o.stream = 5;
  const Rows rows = {{"1", "aardvark", "insect"}, {"22", "bee"}};
  Options whole = o;
  whole.stream = 0;
  EXPECT_EQ(Rendered(o, header, rows), Rendered(whole, header, rows));
  // Where the kept rows fit, the table streams.
  o.fitWidth = 26;
  EXPECT_EQ(Rendered(o, header, {{"1", "aardvark", "insect"}, {"22", "bee"}}),
            "+----+----------+--------+\n"
            "| ID |   NAME   |  KIND  |\n"
            "+----+----------+--------+\n"
            "|  1 | aardvark | insect |\n"
            "| 22 | bee      |\n"
            "+----+----------+--------+\n");
}

// A record view chosen before any row came, and no row coming: the header
// alone prints as a table, as without records.
TEST(RecordView, StreamedWithoutRowsIsTheTable) {
  for (const Expanded e : {Expanded::kAlways, Expanded::kAuto}) {
    Options o;
    o.expanded = e;
    o.fitWidth = 8;
    o.stream = 0;
    o.columnWidths = {4};
    Options table = o;
    table.expanded = Expanded::kNever;
    EXPECT_EQ(Rendered(o, {"a long header"}, {}), Rendered(table, {"a long header"}, {}));
  }
}

// The text of `s` as it shows, without blanks: what wrapping and padding
// cannot change.
std::string Shown(std::string_view s) {
  std::string text = internal::StripAnsi(s);
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  return text;
}

// What wrapping cannot break in `cell`: each value word (IsValueWord),
// with the words that show nothing around it, which stay with it. Their
// widths, and the value words themselves.
struct Unbroken {
  int64_t widest = 0;
  std::vector<std::string> values;
};
Unbroken UnbrokenOf(const std::string& cell) {
  Unbroken u;
  for (const std::string& line : LinesOf(cell + "\n")) {
    struct Unit {
      std::string text, word;
    };
    std::vector<Unit> units;
    std::string pending;  // words that show nothing, before any other
    const std::vector<std::string> words = LinesOf([&] {
      std::string w = line;
      std::replace(w.begin(), w.end(), ' ', '\n');
      return w + "\n";
    }());
    for (size_t k = 0; k < words.size(); ++k) {
      const std::string& w = words[k];
      if (!w.empty() && DisplayWidth(w) == 0 && !(k + 1 == words.size() && units.empty())) {
        if (!units.empty()) {
          units.back().text += " " + w;
        } else {
          pending += w + " ";
        }
        continue;
      }
      units.push_back({pending + w, w});
      pending.clear();
    }
    for (const Unit& unit : units) {
      if (!internal::IsValueWord(unit.word)) continue;
      u.widest = std::max(u.widest, DisplayWidth(unit.text));
      u.values.push_back(internal::StripAnsi(unit.word));
    }
  }
  return u;
}

// On random tables and widths: every line of a block is as wide as its
// rules, and no wider than fitWidth (at least the least); colours close on
// each line; each record holds its row's cells in order, named as the table
// prints its header, beside or above their values; a value is whole, or,
// wider than all the room it has, broken there, its later lines marked.
TEST(RecordView, BlocksHoldTheirRowsWithinTheWidth) {
  CellMaker make(23);
  std::mt19937 rng(23);
  const std::string mark(internal::kContinued);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> header(static_cast<size_t>(make.Below(5)));
    for (std::string& h : header) h = make.Cell();
    const Rows rows = make.Table(5, 4);
    Options o = Records(static_cast<int64_t>(10 + rng() % 60));
    o.mW = static_cast<int64_t>(5 + rng() % 60);
    const int64_t width = std::max(o.fitWidth, LeastFitWidth(o));
    const std::string out = Rendered(o, header, rows);
    SCOPED_TRACE(out);
    const std::vector<std::string> lines = LinesOf(out);
    if (rows.empty()) continue;
    // The names as the table prints them: its header lines, column by column.
    Options plainTable;
    plainTable.mW = o.mW;
    const std::vector<std::string> tableLines = LinesOf(Rendered(plainTable, header, rows));
    std::vector<std::string> names;
    for (size_t i = 1; !header.empty() && tableLines[i][0] == '|'; ++i) {
      std::string_view line = tableLines[i];
      for (size_t c = 0, at = 1; at < line.size(); ++c) {
        const size_t end = line.find('|', at);
        if (names.size() <= c) names.resize(c + 1);
        names[c] += line.substr(at, end - at);
        at = end + 1;
      }
    }
    // The name column's width, read from the bottom rule's junction; a
    // table without header has values alone, and names above their values
    // no junction.
    const std::string& bottom = lines.back();
    const bool named = !header.empty();
    const int64_t block = DisplayWidth(bottom);
    EXPECT_LE(block, width);
    const bool beside = named && bottom.find('+', 1) + 1 < bottom.size();
    const int64_t nameWidth = beside ? static_cast<int64_t>(bottom.find('+', 1)) - 3 : -3;
    // All the room a value has: beside the names, or under them, indented.
    const int64_t room = !named ? width - 4 : beside ? width - 7 - nameWidth : width - 6;
    size_t at = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
      ASSERT_LT(at, lines.size());
      ASSERT_EQ(lines[at].rfind("+-[ " + std::to_string(r + 1) + " ]", 0), 0u) << lines[at];
      std::string shownNames, shown;
      std::vector<std::string> valueLines;
      std::string joined;  // the value lines, a line marked joined to the one before
      for (++at; at < lines.size() && lines[at][0] == '|'; ++at) {
        const std::string& line = lines[at];
        EXPECT_EQ(DisplayWidth(line), block) << line;
        EXPECT_FALSE(EndsColoured(line)) << line;
        const size_t sep = beside ? line.find('|', 1) : 0;
        std::string value = internal::StripAnsi(line.substr(sep + 2, line.size() - sep - 3));
        if (!beside && named && value.rfind("  ", 0) == 0) value.erase(0, 2);
        const bool goesOn = value.rfind(mark, 0) == 0;
        if (goesOn) value.erase(0, mark.size());
        while (!value.empty() && value.back() == ' ') value.pop_back();
        joined += (goesOn ? "" : "\n") + value;
        valueLines.push_back(value);
        if (beside) shownNames += line.substr(1, sep - 1);
        shown += line.substr(sep + 1, line.size() - sep - 2);
      }
      // Beside, the names' column and the values'; else names and values in turn.
      std::string wantNames, want;
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const std::string name = c < names.size() ? names[c] : "";
        (beside ? wantNames : want) += name;
        want += rows[r][c];
      }
      for (size_t m = shown.find(mark); m != std::string::npos; m = shown.find(mark, m)) shown.erase(m, mark.size());
      EXPECT_EQ(Shown(shownNames), Shown(wantNames));
      EXPECT_EQ(Shown(shown), Shown(want));
      // A value is whole on a line, or wider than the room and broken there.
      for (const std::string& cell : rows[r]) {
        for (const std::string& value : UnbrokenOf(cell).values) {
          const bool whole = std::any_of(valueLines.begin(), valueLines.end(),
                                         [&](const std::string& l) { return l.find(value) != std::string::npos; });
          EXPECT_TRUE(whole || (DisplayWidth(value) > room && joined.find(value) != std::string::npos)) << value;
        }
      }
    }
    EXPECT_EQ(at + 1, lines.size());
  }
}

}  // namespace
}  // namespace gridtext
