#include "gridtext/table.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "gridtext/cut.h"
#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"
#include "gridtext/number.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"
#include "gridtext/wrap.h"
#include "gtest/gtest.h"
#include "testing/counting_sink.h"
#include "testing/decimal_point.h"
#include "testing/gathering_sink.h"
#include "testing/gfm_rows.h"
#include "testing/random_cells.h"

namespace gridtext {
namespace {

using Rows = testing_support::Rows;
using testing_support::CellMaker;
using testing_support::EndsColoured;
using testing_support::LinesOf;
using testing_support::RealCell;
using testing_support::Rendered;

const std::vector<std::string> kRosterHeader = {"Name", "Speed", "Power", "Location"};
const Rows kRosterRows = {
    {"Alfred", "15", "10/20", "(10.32, 56.21, 30.25)"},
    {"Beelzebub", "30", "30/50", "(11.32, 57.21, 31.25)"},
    {"Pokey", "19", "20/20", "(12.32, 54.21, 33.25)"},
};

std::string Render(const std::vector<std::string>* header, const Rows& rows) {
  StringSink out;
  Table t = NewWriter(out);
  if (header != nullptr) t.SetHeader(*header);
  t.AppendBulk(rows);
  t.Render();
  return out.Text();
}

TEST(Table, RendersCases) {
  struct Case {
    const char* name;
    std::vector<std::string> header;  // empty: SetHeader is not called
    Rows rows;
    std::string want;
  } cases[] = {
      {"roster", kRosterHeader, kRosterRows,
       "+-----------+-------+-------+-----------------------+\n"
       "|   NAME    | SPEED | POWER |       LOCATION        |\n"
       "+-----------+-------+-------+-----------------------+\n"
       "| Alfred    |    15 | 10/20 | (10.32, 56.21, 30.25) |\n"
       "| Beelzebub |    30 | 30/50 | (11.32, 57.21, 31.25) |\n"
       "| Pokey     |    19 | 20/20 | (12.32, 54.21, 33.25) |\n"
       "+-----------+-------+-------+-----------------------+\n"},
      {"header only", {"a", "b"}, {},
       "+---+---+\n"
       "| A | B |\n"
       "+---+---+\n"
       "+---+---+\n"},
      {"rows only", {}, {{"x", "y"}},
       "+---+---+\n"
       "| x | y |\n"
       "+---+---+\n"},
      {"nothing", {}, {}, "+\n+\n"},
      {"ragged rows", {"h1", "h2", "h3"}, {{"a"}, {"a", "b", "c", "d"}, {}},
       "+----+----+----+---+\n"
       "| H1 | H2 | H3 |   |\n"
       "+----+----+----+---+\n"
       "| a  |\n"
       "| a  | b  | c  | d |\n"
       "+----+----+----+---+\n"},
      {"reflowed to the widest own line", {"c1", "c2"}, {{"ab\ncd ef", "x"}},
       "+-------+----+\n"
       "|  C1   | C2 |\n"
       "+-------+----+\n"
       "| ab cd | x  |\n"
       "| ef    |    |\n"
       "+-------+----+\n"},
      {"keeps the width of its own lines", {"c"}, {{"x\naa bb"}},
       "+-------+\n"
       "|   C   |\n"
       "+-------+\n"
       "| x aa  |\n"
       "| bb    |\n"
       "+-------+\n"},
      {"wrapped at thirty", {"c"}, {{"aaaa bbbb cccc dddd eeee ffff gggg hhhh"}},
       "+--------------------------------+\n"
       "|               C                |\n"
       "+--------------------------------+\n"
       "| aaaa bbbb cccc dddd eeee ffff  |\n"
       "| gggg hhhh                      |\n"
       "+--------------------------------+\n"},
      {"a word wider than thirty", {"c"}, {{"abcdefghijabcdefghijabcdefghijabcde"}},
       "+-------------------------------------+\n"
       "|                  C                  |\n"
       "+-------------------------------------+\n"
       "| abcdefghijabcdefghijabcdefghijabcde |\n"
       "+-------------------------------------+\n"},
      {"blank lines as wide as their column", {}, {{"a", "b\nc"}},
       "+---+---+\n"
       "| a | b |\n"
       "|   | c |\n"
       "+---+---+\n"},
      {"blank lines in a column of no width", {}, {{"", "d\ne"}},
       "+--+---+\n"
       "|  | d |\n"
       "|  | e |\n"
       "+--+---+\n"},
      {"header measured raw", {"first_name"}, {{"x"}},
       "+------------+\n"
       "| FIRST NAME |\n"
       "+------------+\n"
       "| x          |\n"
       "+------------+\n"},
      {"numbers", {"n"}, {{"30"}, {"1,234.5"}, {"30/50"}, {"12%"}, {" 7 "}},
       "+---------+\n"
       "|    N    |\n"
       "+---------+\n"
       "|      30 |\n"
       "| 1,234.5 |\n"
       "| 30/50   |\n"
       "| 12%     |\n"
       "|      7  |\n"
       "+---------+\n"},
      {"multi-line header", {"a b c d e f g h i j k l m n o p", "z"}, {{"1", "2"}},
       "+--------------------------------+---+\n"
       "| A B C D E F G H I J K L M N O  | Z |\n"
       "|               P                |   |\n"
       "+--------------------------------+---+\n"
       "|                              1 | 2 |\n"
       "+--------------------------------+---+\n"},
      {"wide and coloured text", {"名前"}, {{"漢字"}, {"\x1b[31mred\x1b[0m"}},
       "+------+\n"
       "| 名前 |\n"
       "+------+\n"
       "| 漢字 |\n"
       "| \x1b[31mred\x1b[0m  |\n"
       "+------+\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Render(c.header.empty() ? nullptr : &c.header, c.rows), c.want) << c.name;
  }
}

TEST(Table, RendersTheSameTextTwice) {
  StringSink out;
  Table t = NewWriter(out);
  t.SetHeader({"a", "b"});
  t.AppendBulk({{"x", "one two three four five six seven eight nine ten"}, {"y"}});
  t.Render();
  std::string first = out.Text();
  t.Render();
  EXPECT_EQ(out.Text(), first + first);
}

}  // namespace
}  // namespace gridtext

namespace gridtext {
namespace {

TEST(Table, HeaderMends) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> headers;  // one SetHeader call each
    std::string want;
  } cases[] = {
      // U+0345 is 0 columns wide; its capital U+0399 is 1.
      {"a title wider than its text", {{"\u0345\u0345"}},
       "+----+\n| \u0399\u0399 |\n+----+\n+----+\n"},
      {"a coloured title keeps its sequences", {{"\x1b[1;31mred\x1b[0m"}},
       "+-----+\n| \x1b[1;31mRED\x1b[0m |\n+-----+\n+-----+\n"},
      {"a second header goes on in the next columns", {{"a"}, {"longer"}},
       "+---+--------+\n| A | LONGER |\n+---+--------+\n+---+--------+\n"},
  };
  for (const auto& c : cases) {
    StringSink out;
    Table t = NewWriter(out);
    for (const auto& h : c.headers) t.SetHeader(h);
    t.Render();
    EXPECT_EQ(out.Text(), c.want) << c.name;
  }
}

// A small table with what tells the looks apart: a wide CJK cell, a coloured
// one, a multi-line one and a column of numbers.
const std::vector<std::string> kLooksHeader = {"name", "note", "n"};
const Rows kLooksRows = {
    {"漢字", "\x1b[32mok\x1b[0m", "1.5"},
    {"b", "two\nlines", "12.25"},
    {"c", "x", "100"},
};

std::string RenderWith(const Options& o, const std::vector<std::string>& header = kLooksHeader,
                       const Rows& rows = kLooksRows) {
  StringSink out;
  Table t = NewWriter(out, o);
  t.SetHeader(header);
  t.AppendBulk(rows);
  t.Render();
  return out.Text();
}

Options WithStyle(const char* name) {
  Options o;
  o.style = StyleNamed(name);
  return o;
}

TEST(Table, RendersEveryPreset) {
  struct Case {
    const char* style;
    std::string want;
  } cases[] = {
      {"ascii",
       "+------+-------+-------+\n"
       "| NAME | NOTE  |   N   |\n"
       "+------+-------+-------+\n"
       "| 漢字 | \x1b[32mok\x1b[0m    |   1.5 |\n"
       "| b    | two   | 12.25 |\n"
       "|      | lines |       |\n"
       "| c    | x     |   100 |\n"
       "+------+-------+-------+\n"},
      {"light",
       "┌──────┬───────┬───────┐\n"
       "│ NAME │ NOTE  │   N   │\n"
       "├──────┼───────┼───────┤\n"
       "│ 漢字 │ \x1b[32mok\x1b[0m    │   1.5 │\n"
       "│ b    │ two   │ 12.25 │\n"
       "│      │ lines │       │\n"
       "│ c    │ x     │   100 │\n"
       "└──────┴───────┴───────┘\n"},
      {"heavy",
       "┏━━━━━━┳━━━━━━━┳━━━━━━━┓\n"
       "┃ NAME ┃ NOTE  ┃   N   ┃\n"
       "┣━━━━━━╋━━━━━━━╋━━━━━━━┫\n"
       "┃ 漢字 ┃ \x1b[32mok\x1b[0m    ┃   1.5 ┃\n"
       "┃ b    ┃ two   ┃ 12.25 ┃\n"
       "┃      ┃ lines ┃       ┃\n"
       "┃ c    ┃ x     ┃   100 ┃\n"
       "┗━━━━━━┻━━━━━━━┻━━━━━━━┛\n"},
      {"double",
       "╔══════╦═══════╦═══════╗\n"
       "║ NAME ║ NOTE  ║   N   ║\n"
       "╠══════╬═══════╬═══════╣\n"
       "║ 漢字 ║ \x1b[32mok\x1b[0m    ║   1.5 ║\n"
       "║ b    ║ two   ║ 12.25 ║\n"
       "║      ║ lines ║       ║\n"
       "║ c    ║ x     ║   100 ║\n"
       "╚══════╩═══════╩═══════╝\n"},
      {"rounded",
       "╭──────┬───────┬───────╮\n"
       "│ NAME │ NOTE  │   N   │\n"
       "├──────┼───────┼───────┤\n"
       "│ 漢字 │ \x1b[32mok\x1b[0m    │   1.5 │\n"
       "│ b    │ two   │ 12.25 │\n"
       "│      │ lines │       │\n"
       "│ c    │ x     │   100 │\n"
       "╰──────┴───────┴───────╯\n"},
      {"markdown",  // each cell on one line, as a pipe table holds it
       "| NAME |     NOTE     |   N   |\n"
       "|------|--------------|-------|\n"
       "| 漢字 | \x1b[32mok\x1b[0m           |   1.5 |\n"
       "| b    | two<br>lines | 12.25 |\n"
       "| c    | x            |   100 |\n"},
      {"plain",
       "NAME  NOTE     N\n"
       "漢字  \x1b[32mok\x1b[0m       1.5\n"
       "b     two    12.25\n"
       "      lines\n"
       "c     x        100\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderWith(WithStyle(c.style)), c.want) << c.style;
  ASSERT_EQ(StyleNames().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(StyleNames()[i], cases[i].style);
  EXPECT_FALSE(StyleNamed("fancy").has_value());
  // The ascii preset is the default table.
  EXPECT_EQ(RenderWith(WithStyle("ascii")), RenderWith(Options{}));
}

// The default right-justifies exactly what the decimal pattern reads as a
// number, in every path a line can take: a cell of one line, one of several,
// a short one and a long one.
TEST(Table, RightJustifiesOnlyDecimalNumbersByDefault) {
  struct Case {
    std::string_view cell;
    bool right;
  } cases[] = {
      {"15", true},      {"-7", true},     {"1,234", true},  {"1,234.50", true}, {"0.5", true},
      {"-0", true},      {" 30 ", true},   {"10/20", false}, {"12%", false},     {"1,23", false},
      {".5", false},     {"+5", false},    {"1e5", false},   {"2.5E-3", false},  {"1.", false},
      {"+7.125", false}, {"(10.32, 56.21, 30.25)", false},
  };
  for (const auto& c : cases) {
    const std::string filler(40, 'x');  // makes the cell's column wider than it
    for (const std::string& cell : {std::string(c.cell), std::string(c.cell) + "\n" + std::string(c.cell),
                                   std::string(c.cell) + "\n" + filler.substr(0, 20)}) {
      StringSink out;
      Table t = NewWriter(out, Options{.autoWrap = false});
      t.Append({std::string_view(cell)});
      t.Append({std::string_view(filler)});
      t.Render();
      const std::string first = LinesOf(out.Text())[1];
      const size_t text = first.find(std::string(internal::TrimSpace(c.cell)));
      ASSERT_NE(text, std::string::npos) << first;
      // Right-justified, the text ends where the column does.
      EXPECT_EQ(text + internal::TrimSpace(c.cell).size() == first.size() - 2 - (c.cell.back() == ' '), c.right)
          << "'" << c.cell << "': " << first;
    }
  }
}

TEST(Table, AlignsAsChosen) {
  struct Case {
    const char* name;
    Options o;
    std::string want;
  } cases[] = {
      {"left everywhere", Options{.hAlign = ALIGN_LEFT, .align = ALIGN_LEFT},
       "+------+-------+-------+\n"
       "| NAME | NOTE  | N     |\n"
       "+------+-------+-------+\n"
       "| 漢字 | \x1b[32mok\x1b[0m    | 1.5   |\n"
       "| b    | two   | 12.25 |\n"
       "|      | lines |       |\n"
       "| c    | x     | 100   |\n"
       "+------+-------+-------+\n"},
      {"right and centre", Options{.hAlign = ALIGN_RIGHT, .align = ALIGN_CENTER},
       "+------+-------+-------+\n"
       "| NAME |  NOTE |     N |\n"
       "+------+-------+-------+\n"
       "| 漢字 |  \x1b[32mok\x1b[0m   |  1.5  |\n"
       "|  b   |  two  | 12.25 |\n"
       "|      | lines |       |\n"
       "|  c   |   x   |  100  |\n"
       "+------+-------+-------+\n"},
      {"per column, decimal points lined up",
       Options{.columnAlign = {ALIGN_RIGHT, ALIGN_DEFAULT, ALIGN_DECIMAL}},
       "+------+-------+--------+\n"
       "| NAME | NOTE  |   N    |\n"
       "+------+-------+--------+\n"
       "| 漢字 | \x1b[32mok\x1b[0m    |   1.5  |\n"
       "|    b | two   |  12.25 |\n"
       "|      | lines |        |\n"
       "|    c | x     | 100    |\n"
       "+------+-------+--------+\n"},
      // Values no alignment has lay data out flush left and centre headers,
      // whatever their low bits (260 is ALIGN_DECIMAL's plus 256).
      {"unknown values",
       Options{.hAlign = 260, .align = -7, .columnAlign = {ALIGN_DEFAULT, 99, 260}},
       "+------+-------+-------+\n"
       "| NAME | NOTE  |   N   |\n"
       "+------+-------+-------+\n"
       "| 漢字 | \x1b[32mok\x1b[0m    | 1.5   |\n"
       "| b    | two   | 12.25 |\n"
       "|      | lines |       |\n"
       "| c    | x     | 100   |\n"
       "+------+-------+-------+\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderWith(c.o), c.want) << c.name;

  Options md = WithStyle("markdown");
  md.columnAlign = {ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT};
  EXPECT_EQ(RenderWith(md),
       "| NAME |     NOTE     |   N   |\n"
       "|:-----|:------------:|------:|\n"
       "| 漢字 |      \x1b[32mok\x1b[0m      |   1.5 |\n"
       "| b    | two<br>lines | 12.25 |\n"
       "| c    |      x       |   100 |\n");
  // Text in a decimal column stays left; white space around a number stays
  // with it, and the points still line up.
  EXPECT_EQ(RenderWith(Options{.align = ALIGN_DECIMAL}, {"v"}, {{"-1,234.5"}, {"n/a"}, {"7"}, {" 0.125 "}}),
            "+-------------+\n"
            "|      V      |\n"
            "+-------------+\n"
            "| -1,234.5    |\n"
            "| n/a         |\n"
            "|      7      |\n"
            "|      0.125  |\n"
            "+-------------+\n");
}

TEST(Table, HonoursEverySetting) {
  struct Case {
    const char* name;
    Options o;
    std::vector<std::string> header;
    Rows rows;
    std::string want;
  } cases[] = {
      {"width", Options{.mW = 5}, {"h"}, {{"aa bb cc"}},
       "+-------+\n|   H   |\n+-------+\n| aa bb |\n| cc    |\n+-------+\n"},
      {"no wrapping keeps a cell's own lines", Options{.autoWrap = false}, {"h"},
       {{"aaaa bbbb cccc dddd eeee ffff gggg hhhh\nx"}},
       "+-----------------------------------------+\n"
       "|                    H                    |\n"
       "+-----------------------------------------+\n"
       "| aaaa bbbb cccc dddd eeee ffff gggg hhhh |\n"
       "| x                                       |\n"
       "+-----------------------------------------+\n"},
      {"no reflow wraps each own line", Options{.reflowText = false, .mW = 5}, {"h"},
       {{"ab\ncd ef gh"}},
       "+-------+\n|   H   |\n+-------+\n| ab    |\n| cd ef |\n| gh    |\n+-------+\n"},
      {"headers as given", Options{.autoFmt = false}, {"first_name"}, {{"x"}},
       "+------------+\n| first_name |\n+------------+\n| x          |\n+------------+\n"},
      {"rules between rows, none under the header", Options{.rowLine = true, .hdrLine = false},
       {"h"}, {{"a"}, {"b"}},
       "+---+\n| H |\n| a |\n+---+\n| b |\n+---+\n"},
      {"line terminator", Options{.newLine = "\r\n"}, {"h"}, {{"a"}},
       "+---+\r\n| H |\r\n+---+\r\n| a |\r\n+---+\r\n"},
      {"no outer frame", Options{.borders = {false, false, false, false}}, {"h", "i"}, {{"a", "b"}},
       "H | I\n--+--\na | b\n"},
      {"left and top only", Options{.borders = {true, false, true, false}}, {"h", "i"}, {{"a", "bb"}},
       "+---+---\n| H | I\n+---+---\n| a | bb\n"},
      {"glyphs of the old kind, any width", Options{.pCenter = "##", .pRow = "=", .pColumn = "!"},
       {"h"}, {{"a"}},
       "##===##\n!  H  !\n##===##\n!  a  !\n##===##\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderWith(c.o, c.header, c.rows), c.want) << c.name;
}

// A narrowed column's cells are laid out at its final width, never at a
// narrower limit a value or a wide character overruled, and never wider
// than the wrapping width but for a value.
TEST(Table, LaysNarrowedCellsOutAtTheirColumnsWidth) {
  // Another cell makes the column 18 wide: "#include <cstdint>" fits it.
  const std::string paths = RenderWith(Options{.fitWidth = 45}, {"path", "code"},
                                       {{"/a/very/long/path/name/here.h", "#include <cstdint>"},
                                        {"/b", "\"gridtext/column_plan.h\""},
                                        {"/c", "// Words are measured as they stand, colour sequences included"}});
  EXPECT_NE(paths.find("| #include <cstdint> |"), std::string::npos) << paths;
  // The frame and a number exactly: the words beside it break at its width.
  EXPECT_EQ(RenderWith(Options{.fitWidth = 16}, {"h"}, {{"-1065.432198"}, {"abcdefghijklmnopqrstuvwx"}}),
            "+--------------+\n"
            "|      H       |\n"
            "+--------------+\n"
            "| -1065.432198 |\n"
            "| abcdefghijkl |\n"
            "| mnopqrstuvwx |\n"
            "+--------------+\n");
  // Broken two-column characters leave the column as wide as its lines; a
  // header wrapped at its spaces is centred in the width its lines take.
  EXPECT_EQ(RenderWith(Options{.fitWidth = 17}, {"h"}, {{"漢字漢字漢字漢字漢字漢字漢字漢"}}),
            "+--------------+\n"
            "|      H       |\n"
            "+--------------+\n"
            "| 漢字漢字漢字 |\n"
            "| 漢字漢字漢字 |\n"
            "| 漢字漢       |\n"
            "+--------------+\n");
  EXPECT_EQ(RenderWith(Options{.fitWidth = 14}, {"first name here", "b"}, {{"x", "y"}}),
            "+-------+---+\n"
            "| FIRST | B |\n"
            "| NAME  |   |\n"
            "| HERE  |   |\n"
            "+-------+---+\n"
            "| x     | y |\n"
            "+-------+---+\n");
  // The plain style prints no separator after an empty last column, and
  // fitting counts none.
  EXPECT_EQ(RenderWith(Options{.style = StyleNamed("plain"), .fitWidth = 8}, {"abcdefgh", ""}, {{"x", ""}}),
            "ABCDEFGH\n"
            "x\n");
  // Narrowed from a long word's width, words are wrapped at mW again.
  EXPECT_EQ(RenderWith(Options{.mW = 4, .fitWidth = 20}, {"h"}, {{"aa bb cc dd ee ff"}, {"abcdefghijklmnopqrstuvwxyz"}}),
            "+------+\n"
            "|  H   |\n"
            "+------+\n"
            "| aa   |\n"
            "| bb   |\n"
            "| cc   |\n"
            "| dd   |\n"
            "| ee   |\n"
            "| ff   |\n"
            "| abcd |\n"
            "| efgh |\n"
            "| ijkl |\n"
            "| mnop |\n"
            "| qrst |\n"
            "| uvwx |\n"
            "| yz   |\n"
            "+------+\n");
}

// A number is a number whatever colour it wears: right-justified by
// default, and lined up on its point in a decimal column.
TEST(Table, AlignsColouredNumbersAsNumbers) {
  const Rows rows = {{"\x1b[32m12\x1b[0m"}, {"\x1b[32m1234\x1b[0m"}, {"1.5"}};
  EXPECT_EQ(RenderWith(Options{}, {"n"}, rows),
            "+------+\n"
            "|  N   |\n"
            "+------+\n"
            "|   \x1b[32m12\x1b[0m |\n"
            "| \x1b[32m1234\x1b[0m |\n"
            "|  1.5 |\n"
            "+------+\n");
  EXPECT_EQ(RenderWith(Options{.align = ALIGN_AUTO}, {"n"}, rows),
            "+--------+\n"
            "|      N |\n"
            "+--------+\n"
            "|   \x1b[32m12\x1b[0m   |\n"
            "| \x1b[32m1234\x1b[0m   |\n"
            "|    1.5 |\n"
            "+--------+\n");
}

// Long words break where they bend; values, keys and headers never, nor a
// string from its quotes.
TEST(Table, BreaksLongWordsWhereTheyBend) {
  const std::string t = RenderWith(Options{.fitWidth = 43}, {"when", "path", "json"},
                                   {{"2024-05-01T17:03:44Z", "/usr/share/doc/file.txt",
                                     "{\"lng\":19.94,\"lat\":50.06,\"name\":\"Krakow\"}"}});
  EXPECT_EQ(t,
            "+----------------------+--------+---------+\n"
            "|         WHEN         |  PATH  |  JSON   |\n"
            "+----------------------+--------+---------+\n"
            "| 2024-05-01T17:03:44Z | /usr/  | {\"lng\": |\n"
            "|                      | share/ | 19.94,  |\n"
            "|                      | doc/   | \"lat\":  |\n"
            "|                      | file.  | 50.06,  |\n"
            "|                      | txt    | \"name\": |\n"
            "|                      |        | \"Krako  |\n"
            "|                      |        | w\"}     |\n"
            "+----------------------+--------+---------+\n");
}

TEST(Table, FitsToAWidth) {
  const Rows rows = {{"one two three four five six", "alpha beta gamma delta", "x"}};
  const std::vector<std::string> header = {"a", "b", "c"};
  EXPECT_EQ(RenderWith(Options{.fitWidth = 40}, header, rows),
            "+---------------+-------------+---+\n"
            "|       A       |      B      | C |\n"
            "+---------------+-------------+---+\n"
            "| one two three | alpha beta  | x |\n"
            "| four five six | gamma delta |   |\n"
            "+---------------+-------------+---+\n");
  // Down to the widest words while that is enough; a table that fits is left alone.
  EXPECT_EQ(RenderWith(Options{.fitWidth = 21}, header, rows),
            "+-------+-------+---+\n"
            "|   A   |   B   | C |\n"
            "+-------+-------+---+\n"
            "| one   | alpha | x |\n"
            "| two   | beta  |   |\n"
            "| three | gamma |   |\n"
            "| four  | delta |   |\n"
            "| five  |       |   |\n"
            "| six   |       |   |\n"
            "+-------+-------+---+\n");
  // Then words break; before, the table stayed 21 wide.
  EXPECT_EQ(RenderWith(Options{.fitWidth = 17}, header, rows),
            "+-----+-----+---+\n"
            "|  A  |  B  | C |\n"
            "+-----+-----+---+\n"
            "| one | alp | x |\n"
            "| two | ha  |   |\n"
            "| thr | bet |   |\n"
            "| ee  | a   |   |\n"
            "| fou | gam |   |\n"
            "| r   | ma  |   |\n"
            "| fiv | del |   |\n"
            "| e   | ta  |   |\n"
            "| six |     |   |\n"
            "+-----+-----+---+\n");
  // No column goes below its widest character, nor splits one: where
  // breaking words would still leave the table too wide, they stay whole.
  EXPECT_EQ(RenderWith(Options{.fitWidth = 16}, {"漢字漢字漢字"}, {{"ab 漢字漢字漢字", "x"}}),
            "+--------------+---+\n"
            "| 漢字漢字漢字 |   |\n"
            "+--------------+---+\n"
            "| ab           | x |\n"
            "| 漢字漢字漢字 |   |\n"
            "+--------------+---+\n");
  EXPECT_EQ(RenderWith(Options{.fitWidth = 16}, {"h"}, {{"abcdef 漢字漢字漢字", "x"}}),
            "+----------+---+\n"
            "|    H     |   |\n"
            "+----------+---+\n"
            "| abcdef   | x |\n"
            "| 漢字漢字 |   |\n"
            "| 漢字     |   |\n"
            "+----------+---+\n");
  // A header's words stay whole, as a value does.
  EXPECT_EQ(RenderWith(Options{.fitWidth = 18}, {"漢字漢字漢字"}, {{"ab 漢字漢字漢字", "x"}}),
            RenderWith(Options{.fitWidth = 16}, {"漢字漢字漢字"}, {{"ab 漢字漢字漢字", "x"}}));
  EXPECT_EQ(RenderWith(Options{.fitWidth = 80}, header, rows), RenderWith(Options{}, header, rows));
}

TEST(Table, MovesAndTellsItsSize) {
  StringSink out;
  Table a = NewWriter(out);
  a.Append({"x", "y"});
  Table b = std::move(a);
  b.Render();
  EXPECT_EQ(out.Text(), "+---+---+\n| x | y |\n+---+---+\n");
  static_assert(!std::is_copy_constructible_v<Table>);
}

}  // namespace
}  // namespace gridtext

namespace gridtext {
namespace {


// The table as its definition reads, written out step by step with the
// public text functions: the reference for the default look.
// WrapString as the table wraps: words measured as they show, a word that
// shows nothing joined to the word before it (or after it, when first).
// Each word is stood in for by as many 'x' as it shows, for WrapWords.
std::vector<std::string> ShownWrap(const std::string& paragraph, int64_t lim) {
  std::vector<std::string> words;
  std::string pending;  // words that show nothing, before any other
  for (size_t from = 0;;) {
    size_t end = paragraph.find(' ', from);
    std::string w = paragraph.substr(from, end == std::string::npos ? std::string::npos : end - from);
    const bool last = end == std::string::npos;
    if (!w.empty() && DisplayWidth(w) == 0 && !(last && words.empty())) {
      if (!words.empty()) {
        words.back() += " " + w;
      } else {
        pending += w + " ";
      }
    } else {
      words.push_back(pending + w);
      pending.clear();
    }
    if (last) break;
    from = end + 1;
  }
  std::vector<std::string> standIns;
  for (const auto& w : words) {
    standIns.emplace_back(static_cast<size_t>(DisplayWidth(w)), 'x');
    lim = std::max(lim, DisplayWidth(w));
  }
  std::vector<std::string> lines;
  size_t k = 0;
  for (const auto& line : WrapWords(standIns, 1, lim, 100000)) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i, ++k) text += (i > 0 ? " " : "") + words[k];
    lines.push_back(text);
  }
  return lines;
}

std::vector<std::string> ReferencePieces(const std::vector<std::string>* header, const Rows& rows) {
  std::map<int64_t, int64_t> cs, rs;
  auto measure = [&](const std::string& s, int64_t col, int64_t row, bool isHeader) {
    std::vector<std::string> raw;
    for (size_t from = 0;;) {
      size_t end = s.find('\n', from);
      raw.push_back(s.substr(from, end == std::string::npos ? std::string::npos : end - from));
      if (end == std::string::npos) break;
      from = end + 1;
    }
    int64_t maxWidth = 0;
    for (const auto& l : raw) maxWidth = std::max(maxWidth, DisplayWidth(l));
    maxWidth = std::min<int64_t>(maxWidth, 30);
    std::string paragraph;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (i > 0) paragraph += ' ';
      paragraph += raw[i];
    }
    std::vector<std::string> lines = ShownWrap(paragraph, maxWidth);
    int64_t width = maxWidth;
    for (const auto& l : lines) {
      width = std::max(width, DisplayWidth(l));
      if (isHeader) width = std::max(width, DisplayWidth(Title(l)));
    }
    cs[col] = std::max(cs[col], width);
    rs[row] = std::max(rs[row], static_cast<int64_t>(lines.size()));
    return lines;
  };
  std::vector<std::vector<std::string>> headers;
  if (header != nullptr) {
    for (size_t i = 0; i < header->size(); ++i) headers.push_back(measure((*header)[i], int64_t(i), -1, true));
  }
  std::vector<std::vector<std::vector<std::string>>> data;
  for (size_t r = 0; r < rows.size(); ++r) {
    data.emplace_back();
    for (size_t i = 0; i < rows[r].size(); ++i) data.back().push_back(measure(rows[r][i], int64_t(i), int64_t(r), false));
  }
  const int64_t n = static_cast<int64_t>(cs.size());
  std::vector<std::string> pieces;
  auto rule = [&] {
    pieces.push_back("+");
    for (int64_t i = 0; i < n; ++i) pieces.push_back(std::string(size_t(cs[i] + 2), '-') + "+");
    pieces.push_back("\n");
  };
  rule();
  if (!headers.empty()) {
    for (int64_t x = 0; x < rs[-1]; ++x) {
      pieces.push_back("|");
      for (int64_t y = 0; y < n; ++y) {
        std::string h = size_t(y) < headers.size() && size_t(x) < headers[size_t(y)].size()
                            ? headers[size_t(y)][size_t(x)] : "";
        std::string piece(" ");
        piece += Pad(Title(h), " ", cs[y]);
        piece += " |";
        pieces.push_back(piece);
      }
      pieces.push_back("\n");
    }
    rule();
  }
  for (size_t r = 0; r < data.size(); ++r) {
    int64_t height = rs.count(int64_t(r)) ? rs[int64_t(r)] : 0;
    for (int64_t x = 0; x < height; ++x) {
      for (size_t y = 0; y < data[r].size(); ++y) {
        const auto& cell = data[r][y];
        // A blank line is as wide as its column.
        std::string s = size_t(x) < cell.size() ? cell[size_t(x)] : std::string(size_t(cs[int64_t(y)]), ' ');
        // A number whatever its colour.
        bool number = testing_support::DecimalPoint(internal::TrimSpace(internal::StripAnsi(s))) >= 0;
        pieces.insert(pieces.end(), {"|", " ", number ? PadLeft(s, " ", cs[int64_t(y)]) : PadRight(s, " ", cs[int64_t(y)]), " "});
      }
      pieces.push_back("|");
      pieces.push_back("\n");
    }
  }
  rule();
  return pieces;
}

class SizedRecordingSink final : public Sink {
 public:
  void Write(std::string_view piece) override { pieces.emplace_back(piece); }
  void SizeHint(size_t bytes) override { hint = bytes; }
  std::vector<std::string> pieces;
  size_t hint = 0;
};

using testing_support::GatheringSink;

TEST(Table, RendersPieceByPieceAsTheStraightforwardReference) {
  CellMaker make(7);
  for (int round = 0; round < 400; ++round) {
    // Now and then a row or header of more than 16 cells, several lines high.
    const size_t width = round % 10 == 0 ? 20 : 5;
    std::vector<std::string> header;
    for (int k = make.Below(width); k > 0; --k) header.push_back(make.Cell());
    Rows rows = make.Table(width, 6);
    bool withHeader = make.Below(4) != 0;
    SizedRecordingSink out;
    Table t = NewWriter(out);
    if (withHeader) t.SetHeader(header);
    t.AppendBulk(rows);
    t.Render();
    auto want = ReferencePieces(withHeader ? &header : nullptr, rows);
    ASSERT_EQ(out.pieces, want) << "round " << round;
    size_t bytes = 0;
    for (const auto& p : out.pieces) bytes += p.size();
    ASSERT_GE(out.hint, bytes) << "round " << round;
    // Laid out in a sink's room, whole rows or piece by piece, the same bytes.
    std::string text;
    for (const auto& p : out.pieces) text += p;
    GatheringSink gathered(static_cast<size_t>(1 + make.Below(round % 2 == 0 ? 200 : 5000)));
    Table g = NewWriter(gathered);
    if (withHeader) g.SetHeader(header);
    g.AppendBulk(rows);
    g.Render();
    ASSERT_EQ(gathered.Text(), text) << "round " << round;
  }
}

// Cuts a line at the given display columns; colour sequences count nothing.
std::vector<std::string> CutAt(std::string_view line, const std::vector<int64_t>& at) {
  std::vector<std::string> parts(at.size() + 1);
  int64_t col = 0;
  size_t part = 0;
  for (size_t pos = 0; pos < line.size();) {
    size_t start = pos;
    int w = 0;
    if (size_t n = internal::AnsiLengthAt(line, pos); n > 0) {
      pos += n;
    } else {
      w = internal::CodePointWidth(internal::DecodeAt(line, &pos), internal::EastAsianMode());
    }
    while (part < at.size() && col >= at[part]) ++part;
    parts[part].append(line.substr(start, pos - start));
    col += w;
  }
  return parts;
}

// s with every copy of g turned into a space.
std::string Blanked(std::string_view s, std::string_view g) {
  if (g.empty()) return std::string(s);
  std::string out;
  for (size_t from = 0;;) {
    size_t at = s.find(g, from);
    out.append(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    out += ' ';
    from = at + g.size();
  }
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\n') {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) words.push_back(cur);
  return words;
}

// Over random settings and cells, in every framed style: every line is as
// wide as the top rule, or (a row with fewer cells) ends at one of its
// junctions; cut at the junctions, each cell shows all its words in order
// (with fitting, all its characters: a word may break).
TEST(Table, KeepsItsFrameAndEveryWord) {
  CellMaker make(11);
  const char* styles[] = {"ascii", "light", "heavy", "double", "rounded", nullptr};
  const int64_t aligns[] = {ALIGN_DEFAULT, ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER, ALIGN_DECIMAL};
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    Options o;
    const char* style = styles[make.Below(std::size(styles))];
    if (style != nullptr) {
      o.style = StyleNamed(style);
    } else {
      o.pCenter = "#";  // glyphs of the old kind, one of them wider
      o.pRow = "=";
      o.pColumn = "::";
    }
    o.mW = 1 + make.Below(35);
    o.autoWrap = make.Below(5) != 0;
    o.reflowText = make.Below(3) != 0;
    o.autoFmt = make.Below(4) != 0;
    o.hAlign = aligns[make.Below(4)];
    o.align = aligns[make.Below(5)];
    for (int k = make.Below(4); k > 0; --k) o.columnAlign.push_back(aligns[make.Below(5)]);
    if (make.Below(3) == 0) o.fitWidth = 10 + make.Below(60);
    o.rowLine = true;  // rules between rows tell the rows apart here
    std::vector<std::string> header;
    for (int k = make.Below(5); k > 0; --k) header.push_back(make.Cell());
    Rows rows = make.Table(5, 5);

    SizedRecordingSink rec;
    Table t = NewWriter(rec, o);
    if (!header.empty()) t.SetHeader(header);
    for (const auto& row : rows) t.Append(row);
    t.Render();
    StringSink out;
    for (const auto& piece : rec.pieces) out.Write(piece);
    ASSERT_GE(rec.hint, out.Text().size());
    GatheringSink gathered(static_cast<size_t>(1 + make.Below(500)));
    Table g = NewWriter(gathered, o);
    if (!header.empty()) g.SetHeader(header);
    for (const auto& row : rows) g.Append(row);
    g.Render();
    ASSERT_EQ(gathered.Text(), out.Text());

    std::vector<std::string> lines;
    for (size_t from = 0; from < out.Text().size();) {
      size_t end = out.Text().find('\n', from);
      lines.push_back(out.Text().substr(from, end - from));
      from = end + 1;
    }
    ASSERT_GE(lines.size(), 2u);
    const std::string& top = lines.front();
    const Style s = o.style ? *o.style : Style{};
    const std::string junction = o.style ? s.top.junction : "#";
    const int64_t width = DisplayWidth(top);
    // Display columns where each junction of the top rule ends.
    std::vector<int64_t> ends;
    {
      int64_t col = 0;
      for (size_t pos = 0; pos < top.size();) {
        if (top.compare(pos, junction.size(), junction) == 0 && col > 0) {
          col += DisplayWidth(junction);
          pos += junction.size();
          // A junction narrower than the vertical glyphs is filled out after it.
          ends.push_back(col + std::max<int64_t>(DisplayWidth(o.style ? s.separator : o.pColumn) -
                                                     DisplayWidth(junction), 0));
          continue;
        }
        col += internal::CodePointWidth(internal::DecodeAt(top, &pos), internal::EastAsianMode());
      }
    }
    const std::string& vertical = o.style ? s.left : o.pColumn;
    const int64_t vw = DisplayWidth(vertical);
    // Cells start after each vertical glyph and its blank.
    std::vector<int64_t> cuts = {vw + 1};
    for (int64_t end : ends) {
      if (end < width) cuts.push_back(end + 1);
    }
    for (const auto& line : lines) {
      int64_t w = DisplayWidth(line);
      EXPECT_TRUE(w == width || std::find(ends.begin(), ends.end(), w) != ends.end())
          << "line of " << w << " columns in a frame of " << width << ":\n" << out.Text();
    }
    // The text lines between rules, row by row, after the header's.
    std::vector<std::vector<std::string>> groups(1);
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
      // Text lines start with the left edge, rules with a corner.
      if (lines[i].compare(0, vertical.size(), vertical) != 0) {
        groups.emplace_back();
      } else {
        groups.back().push_back(lines[i]);
      }
    }
    // A row without cells prints nothing, nor a rule of its own.
    Rows printed;
    for (const auto& row : rows) {
      if (!row.empty()) printed.push_back(row);
    }
    rows = printed;
    size_t first = header.empty() ? 0 : 1;
    ASSERT_EQ(groups.size(), first + std::max<size_t>(rows.size(), 1)) << out.Text();
    for (size_t r = 0; r < rows.size(); ++r) {
      std::vector<std::string> shown(rows[r].size());
      for (const auto& line : groups[first + r]) {
        auto parts = CutAt(line, cuts);
        ASSERT_GT(parts.size(), rows[r].size());
        for (size_t y = 0; y < rows[r].size(); ++y) {
          shown[y] += ' ';
          shown[y] += parts[y + 1];
        }
      }
      for (size_t y = 0; y < rows[r].size(); ++y) {
        std::string cell = shown[y];
        // The frame's own glyphs end each part; they are not words.
        for (const std::string* g : {&vertical, &s.separator, &s.right}) cell = Blanked(cell, *g);
        if (o.fitWidth > 0) {
          // Fitting may break a word: its characters stay, in order (the
          // colour carried to a broken word's next line aside).
          auto joined = [](const std::vector<std::string>& words) {
            std::string all;
            for (const auto& w : words) all += w;
            return internal::StripAnsi(all);
          };
          EXPECT_EQ(joined(Words(cell)), joined(Words(rows[r][y]))) << "row " << r << " cell " << y << ":\n" << out.Text();
        } else {
          EXPECT_EQ(Words(cell), Words(rows[r][y])) << "row " << r << " cell " << y << ":\n" << out.Text();
        }
      }
    }
  }
}

}  // namespace
}  // namespace gridtext

namespace gridtext {
namespace {

TEST(Table, KeepsColourInItsCell) {
  struct Case {
    const char* name;
    Options o;
    std::vector<std::string> header;
    Rows rows;
    std::string want;
  } cases[] = {
      // Before: "| \e[31mred       |" painted the frame, the next cell and the
      // lines below until the reset.
      {"a wrapped colour", Options{.mW = 6}, {"h"}, {{"\x1b[31mred text wraps\x1b[0m", "x"}},
       "+--------+---+\n"
       "|   H    |   |\n"
       "+--------+---+\n"
       "| \x1b[31mred\x1b[0m    | x |\n"
       "| \x1b[31mtext\x1b[0m   |   |\n"
       "| \x1b[31mwraps\x1b[0m  |   |\n"
       "+--------+---+\n"},
      {"a colour never closed", Options{}, {}, {{"\x1b[1m\x1b[31mred", "x"}},
       "+-----+---+\n| \x1b[1m\x1b[31mred\x1b[0m | x |\n+-----+---+\n"},
      // Before: wrapping counted an escape's bytes, so "\e[32ma" and
      // "b\e[0m" did not share a line of three.
      {"a reset half-way", Options{.mW = 3}, {}, {{"\x1b[32ma b\x1b[0m c d"}},
       "+-----+\n| \x1b[32ma b\x1b[0m |\n| c d |\n+-----+\n"},
      {"a coloured header on two lines", Options{.mW = 5}, {"\x1b[4mab cd ef\x1b[m"}, {{"x"}},
       "+-------+\n| \x1b[4mAB CD\x1b[0m |\n|  \x1b[4mEF\x1b[m   |\n+-------+\n| x     |\n+-------+\n"},
      // Before: "\e[1;34m" stood on a line of its own, and "my photos" took two.
      {"a coloured cell that fits", Options{.mW = 9}, {}, {{"\x1b[1;34mmy photos\x1b[0m", "4096"}},
       "+-----------+------+\n| \x1b[1;34mmy photos\x1b[0m | 4096 |\n+-----------+------+\n"},
      // A sequence that stands alone stays with the word before it.
      {"a sequence alone", Options{.mW = 9}, {}, {{"\x1b[1maaaa bbbb \x1b[0m"}},
       "+-----------+\n| \x1b[1maaaa\x1b[0m      |\n| \x1b[1mbbbb \x1b[0m     |\n+-----------+\n"},
      // Before: each line began with every sequence so far.
      {"colour carried as what is set", Options{.mW = 1}, {}, {{"\x1b[1ma \x1b[31mb \x1b[32mc"}},
       "+---+\n| \x1b[1ma\x1b[0m |\n| \x1b[1m\x1b[31mb\x1b[0m |\n| \x1b[1;31m\x1b[32mc\x1b[0m |\n+---+\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rendered(c.o, c.header, c.rows), c.want) << c.name;
}

// s without its colour sequences.
std::string Uncoloured(std::string_view s) {
  std::string out;
  for (size_t pos = 0; pos < s.size();) {
    const size_t n = internal::AnsiLengthAt(s, pos);
    if (n > 0 && s[pos + n - 1] == 'm') {
      pos += n;
    } else {
      out += s[pos++];
    }
  }
  return out;
}

// A coloured cell is laid out as the same cell without colour, whatever the
// wrapping, fitting and truncation: the same lines and widths, the colour
// bytes aside.
TEST(Table, WrapsColouredCellsAsPlainOnes) {
  CellMaker make(21);
  const std::vector<std::string_view> colours = {"\x1b[31m", "\x1b[0m", "\x1b[1;4;38;5;196m", "\x1b[m",
                                                 "\x1b[48;2;10;20;30m"};
  // Sequences touching words, never standing alone: at a cell's ends and on
  // either side of its spaces, where a word is.
  auto colour = [&](const std::string& cell) {
    std::string out;
    for (size_t i = 0; i <= cell.size(); ++i) {
      const bool here = i < cell.size() && cell[i] != ' ' && cell[i] != '\n';
      const bool before = i > 0 && cell[i - 1] != ' ' && cell[i - 1] != '\n';
      if (here != before && make.Below(2) == 0) out += colours[static_cast<size_t>(make.Below(colours.size()))];
      if (i < cell.size()) out += cell[i];
    }
    return out;
  };
  for (int round = 0; round < 600; ++round) {
    std::vector<std::string> header;
    for (int k = make.Below(4); k > 0; --k) header.push_back(make.Cell());
    Rows rows = make.Table(4, 5);
    Options o;
    o.mW = 1 + make.Below(30);
    o.fitWidth = make.Below(3) == 0 ? 0 : 10 + make.Below(60);
    o.truncate = make.Below(5) == 0;
    o.reflowText = make.Below(4) != 0;
    // Alignment reads a coloured number as text, and Title trims white space
    // only up to a sequence: both are no matter of wrapping.
    o.align = ALIGN_LEFT;
    o.autoFmt = false;
    std::vector<std::string> colouredHeader;
    for (const auto& h : header) colouredHeader.push_back(colour(h));
    Rows coloured = rows;
    for (auto& r : coloured) {
      for (auto& c : r) c = colour(c);
    }
    ASSERT_EQ(Uncoloured(Rendered(o, colouredHeader, coloured)), Uncoloured(Rendered(o, header, rows)))
        << "round " << round << " mW " << o.mW << " fit " << o.fitWidth << " truncate " << o.truncate << " reflow "
        << o.reflowText << "\n" << ::testing::PrintToString(colouredHeader) << ::testing::PrintToString(coloured);
  }
}

// What a line starts with is what is set, not every sequence before it: the
// output of a cell of many coloured words grows with the cell.
TEST(Table, KeepsColouredOutputLinear) {
  std::string cell;
  for (int k = 0; k < 10000; ++k) cell += (k % 3 == 0 ? "\x1b[1m" : k % 3 == 1 ? "\x1b[32mx " : "\x1b[44my ");
  const std::string out = Rendered(Options{.mW = 4}, {}, {{cell}});
  EXPECT_LT(out.size(), 4 * cell.size());
}

TEST(Table, EmptyRowsPrintNothing) {
  // Before: two rules together for the empty row, and a leading empty row
  // drew a rule under the missing top rule.
  EXPECT_EQ(Rendered(Options{.rowLine = true}, {}, {{"a"}, {}, {"b"}}),
            "+---+\n| a |\n+---+\n| b |\n+---+\n");
  EXPECT_EQ(Rendered(Options{.rowLine = true, .borders = {true, true, false, true}}, {}, {{}, {"b"}}),
            "| b |\n+---+\n");
  // A row of empty cells is a row.
  EXPECT_EQ(Rendered(Options{.rowLine = true}, {}, {{"a"}, {""}}), "+---+\n| a |\n+---+\n|   |\n+---+\n");
}

// Rows padded with empty cells to the table's width, as fillRows prints them.
Rows Padded(const Rows& rows, size_t width) {
  Rows out = rows;
  for (auto& r : out) r.resize(std::max(r.size(), width));
  return out;
}

std::string RenderedInto(Sink& out, const Options& o, const std::vector<std::string>& header, const Rows& rows) {
  Table t = NewWriter(out, o);
  if (!header.empty()) t.SetHeader(header);
  for (const auto& r : rows) t.Append(r);
  t.Render();
  return "";
}

// Filled, a short row prints as the row of empty cells it lacks would, in
// every style, in the record view and streamed, whether the sink offers
// room or takes piece after piece.
TEST(Table, FillsShortRowsAsEmptyCells) {
  const std::vector<std::string> header = {"id", "name", "note"};
  const Rows rows = {{"1", "ant", "small"}, {"2"}, {}, {"3", "bee\nhive"}, {"44", "", "long enough to wrap here"}};
  std::vector<Options> looks;
  for (std::string_view style : StyleNames()) looks.push_back(Options{.style = StyleNamed(style)});
  looks.push_back(Options{.rowLine = true});
  looks.push_back(Options{.borders = {false, false, true, true}});
  looks.push_back(Options{.mW = 8, .truncate = true});
  looks.push_back(Options{.expanded = Expanded::kAlways});
  looks.push_back(Options{.stream = 1});
  looks.push_back(Options{.stream = 1, .expanded = Expanded::kAlways});
  looks.push_back(Options{.stream = 2, .columnWidths = {2, 3}, .fixedWidths = true});
  looks.push_back(Options{.fitWidth = 24, .stream = 1});
  for (size_t i = 0; i < looks.size(); ++i) {
    for (const bool withHeader : {true, false}) {
      const std::vector<std::string> h = withHeader ? header : std::vector<std::string>{};
      Options filled = looks[i];
      filled.fillRows = true;
      const std::string want = Rendered(looks[i], h, Padded(rows, 3));
      EXPECT_EQ(Rendered(filled, h, rows), want) << "look " << i << " header " << withHeader;
      testing_support::GatheringSink pieces(0);
      RenderedInto(pieces, filled, h, rows);
      EXPECT_EQ(pieces.Text(), want) << "look " << i << " header " << withHeader;
    }
  }
  // Off, short rows end at their last cell, as ever.
  EXPECT_EQ(Rendered(Options{.fillRows = true}, {}, {{"a", "b"}, {"c"}}),
            "+---+---+\n"
            "| a | b |\n"
            "| c |   |\n"
            "+---+---+\n");
  EXPECT_EQ(Rendered(Options{}, {}, {{"a", "b"}, {"c"}}),
            "+---+---+\n"
            "| a | b |\n"
            "| c |\n"
            "+---+---+\n");
}

// ALIGN_AUTO is the alignment a caller would choose from the cells: decimal
// with its header right when every non-empty data cell is a number, left
// with its header left otherwise.
TEST(Table, AlignsAutomaticallyByWhatColumnsHold) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<bool> numbers;  // per column
  } cases[] = {
      {"all numbers", {{"1.5", "7"}, {"-12", "1,234.25"}, {"1e5", " 3 "}}, {true, true}},
      {"one word among numbers", {{"1", "2"}, {"n/a", "3"}, {"4", "5"}}, {false, true}},
      {"empty cells", {{"", "1"}, {"", ""}, {"", "22.5"}}, {false, true}},
      {"short rows", {{"1", "x"}, {"2"}, {"3"}}, {true, false}},
      {"a number of two lines", {{"1\n2", "1"}, {"3", "2"}}, {false, true}},
      {"white space alone", {{"  ", "1"}, {"2", "3"}}, {false, true}},
  };
  for (const auto& c : cases) {
    for (const bool withHeader : {true, false}) {
      const std::vector<std::string> header = withHeader ? std::vector<std::string>{"first", "second"}
                                                         : std::vector<std::string>{};
      Options chosen;
      for (bool n : c.numbers) {
        chosen.columnAlign.push_back(n ? ALIGN_DECIMAL : ALIGN_LEFT);
        chosen.headerColumnAlign.push_back(n ? ALIGN_RIGHT : ALIGN_LEFT);
      }
      EXPECT_EQ(Rendered(Options{.align = ALIGN_AUTO}, header, c.rows), Rendered(chosen, header, c.rows)) << c.name;
      Options perColumn{.columnAlign = {ALIGN_AUTO, ALIGN_AUTO}};
      EXPECT_EQ(Rendered(perColumn, header, c.rows), Rendered(chosen, header, c.rows)) << c.name;
      // A header alignment given is kept.
      Options centred = chosen;
      centred.headerColumnAlign = {ALIGN_CENTER, ALIGN_CENTER};
      EXPECT_EQ(Rendered(Options{.hAlign = ALIGN_CENTER, .align = ALIGN_AUTO}, header, c.rows),
                Rendered(centred, header, c.rows))
          << c.name;
    }
  }
  EXPECT_EQ(Rendered(Options{.align = ALIGN_AUTO}, {"name", "n"}, {{"ant", "1.5"}, {"bee", "12"}}),
            "+------+------+\n"
            "| NAME |    N |\n"
            "+------+------+\n"
            "| ant  |  1.5 |\n"
            "| bee  | 12   |\n"
            "+------+------+\n");
  // The header's cells are no data: a word there leaves a column decimal.
  EXPECT_EQ(Rendered(Options{.align = ALIGN_AUTO, .style = StyleNamed("markdown")}, {"n"}, {{"1"}, {"22"}}),
            "|  N |\n"
            "|---:|\n"
            "|  1 |\n"
            "| 22 |\n");
}

TEST(Table, RendersTheCellsGivenWhateverCameBefore) {
  // Before: the second Render kept the first one's narrowed column, so the
  // table differed from one rendered once.
  const Options o{.fitWidth = 20};
  StringSink twice;
  Table t = NewWriter(twice, o);
  t.SetHeader({"a", "b"});
  t.Append({"one two three four", "x"});
  t.Render();
  t.Append({"y", "five six seven eight nine"});
  twice.SizeHint(0);
  const size_t first = twice.Text().size();
  t.Render();
  EXPECT_EQ(twice.Text().substr(first),
            Rendered(o, {"a", "b"}, {{"one two three four", "x"}, {"y", "five six seven eight nine"}}));
}

TEST(Table, FitsAHeaderByItsTitle) {
  // U+0345 is 0 columns wide and its title U+0399 1: before, the column was
  // measured narrow, wrapped as one line and never narrowed.
  EXPECT_EQ(Rendered(Options{.fitWidth = 16}, {"\u0345\u0345 \u0345\u0345 \u0345\u0345", "bcdefgh"}, {{"a", "x y z"}}),
            "+----+---------+\n"
            "| \u0399\u0399 | BCDEFGH |\n"
            "| \u0399\u0399 |         |\n"
            "| \u0399\u0399 |         |\n"
            "+----+---------+\n"
            "| a  | x y z   |\n"
            "+----+---------+\n");
}

TEST(Table, WritesMarkdownAReaderReadsBack) {
  Options md;
  md.style = StyleNamed("markdown");
  // Before: "a|b" made two cells, "x" and "y" two rows; with hdrLine off or
  // the borders off there was no pipe table at all.
  md.hdrLine = false;
  md.borders = {false, false, false, false};
  md.rowLine = true;
  md.mW = 2;
  EXPECT_EQ(Rendered(md, {}, {{"a|b", "c\\d"}, {"x\ny", ""}}),
            "|        |     |\n"
            "|--------|-----|\n"
            "| a\\|b   | c\\d |\n"
            "| x<br>y |     |\n");
  md.columnAlign = {ALIGN_RIGHT};
  EXPECT_EQ(Rendered(md, {"h"}, {{""}}), "| H |\n|--:|\n|   |\n");
  // No columns: no table to read back.
  EXPECT_EQ(Rendered(md, {}, {{}}), "");
}

TEST(Table, TruncatesWhenAsked) {
  const Options o{.mW = 5, .truncate = true};
  EXPECT_EQ(Rendered(o, {"header long"}, {{"abcdefgh", "ab"}, {"two\nlines", "z"}, {"\x1b[31mredredred", "\u6F22\u5B57\u6F22"}}),
            "+-------+-------+\n"
            "| HEAD\u2026 |       |\n"
            "+-------+-------+\n"
            "| abcd\u2026 | ab    |\n"
            "| two \u2026 | z     |\n"
            "| \x1b[31mredr\u2026\x1b[0m | \u6F22\u5B57\u2026 |\n"
            "+-------+-------+\n");
  // Without wrapping too: before, short cells of plain text were left whole.
  EXPECT_EQ(Rendered(Options{.autoWrap = false, .mW = 3, .truncate = true}, {}, {{"abcdef"}}), "+-----+\n| ab\u2026 |\n+-----+\n");
  // A limit narrower than the ellipsis leaves it alone.
  EXPECT_EQ(Rendered(Options{.mW = 1, .truncate = true}, {}, {{"\u6F22\u5B57"}}), "+---+\n| \u2026 |\n+---+\n");
  // A header whose title is wider than its text (U+0345, 0 columns, is 1
  // upper-cased) is cut where the title reaches the limit, from the start.
  EXPECT_EQ(Rendered(Options{.mW = 4, .truncate = true}, {"\u0345\u0345\u0345\u0345\u0345\u0345"}, {}),
            "+------+\n| \u0399\u0399\u0399\u2026 |\n+------+\n+------+\n");
  // Fitted, each header keeps its first word, or 7 columns of it and the
  // ellipsis: at every width, whichever step narrows its column.
  const std::vector<std::string> header = {"id", "created at", "status", "customer", "updated_at", "etag"};
  const Rows rows = {{"1", "2024-05-01T17:03:44Z", "shipped", "Ann Lee", "2024-05-02T09:00:00Z", "3f2a9c1e"}};
  for (int64_t width = 30; width <= 90; ++width) {
    Options fitted{.autoFmt = false, .fitWidth = width, .truncate = true};
    fitted.leaveOut = true;
    const std::string heading = LinesOf(RenderWith(fitted, header, rows))[1];
    for (const char* readable : {"created", "status", "customer", "updated"}) {
      if (heading.find(std::string(readable).substr(0, 3)) != std::string::npos) {
        EXPECT_NE(heading.find(readable), std::string::npos) << width << ": " << heading;
      }
    }
  }
}

TEST(Table, AlignsTheNumbersPeopleWrite) {
  // Before: ".5", "+7.125", "1,234.5" and "1e5" stood left as text.
  EXPECT_EQ(Rendered(Options{.align = ALIGN_DECIMAL}, {"n"}, {{".5"}, {"+7.125"}, {"1,234.5"}, {"1e5"}, {"1,23"}, {"-"}}),
            "+-----------+\n"
            "|     N     |\n"
            "+-----------+\n"
            "|      .5   |\n"
            "|    +7.125 |\n"
            "| 1,234.5   |\n"
            "|     1e5   |\n"
            "| 1,23      |\n"
            "| -         |\n"
            "+-----------+\n");
  // The default keeps its own numbers: "+7" and ".5" stay left there.
  EXPECT_EQ(Rendered(Options{}, {}, {{"+7"}, {".5"}, {"12"}}), "+----+\n| +7 |\n| .5 |\n| 12 |\n+----+\n");
}

TEST(Table, RefusesFrameGlyphsThatBreakTheFrame) {
  StringSink out;
  for (const char* glyph : {"\n", "|\t", "\x1b[2K", "\x7f", "\u009b"}) {
    EXPECT_THROW(NewWriter(out, Options{.pColumn = glyph}), std::invalid_argument) << glyph;
  }
  Style s = *StyleNamed("light");
  s.row.junction = "\r";
  EXPECT_THROW(NewWriter(out, Options{.rowLine = true, .style = s}), std::invalid_argument);
  // A rule not drawn, and colour, are no harm.
  EXPECT_NO_THROW(NewWriter(out, Options{.style = s}));
  EXPECT_NO_THROW(NewWriter(out, Options{.pColumn = "\x1b[34m|\x1b[0m"}));
}

// A pipe table draws its delimiter row and no other rule, whatever the
// options and its style's rules say: only that row's glyphs are checked.
TEST(Table, ChecksOnlyTheRulesAPipeTableDraws) {
  StringSink out;
  Style s = *StyleNamed("markdown");
  for (Style::Rule* r : {&s.top, &s.row, &s.bottom}) {
    r->draw = true;
    r->junction = "\r";
  }
  const Options o{.rowLine = true, .borders = {true, true, true, true}, .style = s};
  Table t = NewWriter(out, o);
  t.SetHeader({"a", "b"});
  t.AppendBulk(std::vector<std::vector<std::string>>{{"1", "2"}, {"3", "4"}});
  t.Render();
  EXPECT_EQ(out.Text(), "| A | B |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n");
  s.header.junction = "\r";
  EXPECT_THROW(NewWriter(out, Options{.hdrLine = false, .style = s}), std::invalid_argument);
}

// The record view draws a rule between records and under the header even
// where the table would not: their glyphs are checked then too.
TEST(Table, ChecksTheRulesTheRecordViewDraws) {
  StringSink out;
  for (const bool row : {true, false}) {
    Style s = *StyleNamed("light");
    (row ? s.row : s.header).left = "\r";
    const Options table{.rowLine = false, .hdrLine = false, .style = s};
    EXPECT_NO_THROW(NewWriter(out, table));
    Options records = table;
    records.expanded = Expanded::kAlways;
    EXPECT_THROW(NewWriter(out, records), std::invalid_argument);
  }
}

TEST(Table, HoldsOnRealText) {
  CellMaker make(23);
  const char* styles[] = {"ascii", "light", "heavy", "rounded", "plain", "markdown"};
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    Options o;
    const std::string style = styles[make.Below(std::size(styles))];
    o.style = StyleNamed(style);
    o.mW = 1 + make.Below(20);
    o.autoWrap = make.Below(4) != 0;
    o.reflowText = make.Below(3) != 0;
    o.autoFmt = make.Below(2) != 0;
    o.truncate = make.Below(4) == 0;
    if (make.Below(2) == 0) o.fitWidth = 1 + make.Below(70);
    std::vector<std::string> header;
    for (int k = make.Below(4); k > 0; --k) header.push_back(RealCell(make));
    Rows rows(static_cast<size_t>(make.Below(5)));
    for (auto& r : rows) {
      r.resize(static_cast<size_t>(make.Below(5)));
      for (auto& c : r) c = RealCell(make);
    }
    const std::string text = Rendered(o, header, rows);
    const std::vector<std::string> lines = LinesOf(text);
    for (const auto& line : lines) ASSERT_FALSE(EndsColoured(line)) << line << "\n" << text;
    // No value is cut: each stands whole on a line, unless cells are.
    if (!o.truncate) {
      for (const auto& r : rows) {
        for (const auto& cell : r) {
          for (size_t from = 0; from <= cell.size();) {
            const size_t end = std::min(cell.find_first_of(" \n", from), cell.size());
            const std::string word = cell.substr(from, end - from);
            if (internal::IsValueWord(word)) {
              ASSERT_NE(text.find(word), std::string::npos) << word << "\n" << text;
            }
            from = end + 1;
          }
        }
      }
    }
    // Without a right edge, no line ends in a space.
    if (style == "plain") {
      for (const auto& line : lines) ASSERT_TRUE(line.empty() || line.back() != ' ') << line << "\n" << text;
    }

    size_t columns = header.size();
    for (const auto& r : rows) columns = std::max(columns, r.size());
    if (style == "markdown") {
      if (columns == 0) {
        ASSERT_EQ(text, "");
        continue;
      }
      // A reader finds the header row, the delimiter row and every row with
      // cells, each cell as given.
      std::vector<std::vector<std::string>> read;
      for (const auto& line : lines) {
        auto cells = testing_support::GfmRowCells(line);
        ASSERT_TRUE(cells.has_value()) << line;
        read.push_back(*cells);
      }
      size_t r = 2;
      ASSERT_GE(read.size(), 2u);
      ASSERT_EQ(read[0].size(), columns);
      for (const auto& cell : read[1]) ASSERT_GE(cell.size(), 3u) << text;
      for (const auto& row : rows) {
        if (row.empty()) continue;
        ASSERT_LT(r, read.size());
        ASSERT_EQ(read[r].size(), row.size()) << text;
        for (size_t c = 0; c < row.size(); ++c) {
          std::string want;
          for (char ch : row[c]) want += ch == '\n' ? std::string("<br>") : std::string(1, ch);
          auto trim = [](std::string t) {
            while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
            size_t lead = t.find_first_not_of(" \t");
            return lead == std::string::npos ? std::string() : t.substr(lead);
          };
          // A colour left open is closed at the end of its line.
          if (EndsColoured(want)) want += "\x1b[0m";
          EXPECT_EQ(read[r][c], trim(want)) << text;
        }
        ++r;
      }
      EXPECT_EQ(r, read.size());
      continue;
    }
    // Fitting to a width the frame and each column's widest character leave
    // room for, every line is at most that wide; the table takes no width
    // below the least.
    const int64_t fit = o.fitWidth > 0 ? std::max(o.fitWidth, LeastFitWidth(o)) : 0;
    if (fit > 0 && (o.autoWrap || o.truncate)) {
      auto widest = [&](const std::string& cell, bool isHeader) {
        int64_t w = 0;
        std::string shown = isHeader && o.autoFmt ? Title(cell) : cell;
        for (size_t pos = 0; pos < shown.size();) {
          if (size_t n = internal::EscapeLengthAt(shown, pos); n > 0) {
            // Never cut: as wide as it shows.
            w = std::max(w, DisplayWidth(shown.substr(pos, n)));
            pos += n;
            continue;
          }
          w = std::max<int64_t>(w, internal::CodePointWidth(internal::DecodeAt(shown, &pos), internal::EastAsianMode()));
        }
        // Nor is a value, with a space for each word beside it that shows
        // nothing and so stays with it.
        std::vector<std::string_view> words;
        for (size_t from = 0; from <= shown.size();) {
          const size_t end = std::min(shown.find_first_of(" \n", from), shown.size());
          words.push_back(std::string_view(shown).substr(from, end - from));
          from = end + 1;
        }
        auto nothing = [&](size_t k) { return !words[k].empty() && DisplayWidth(words[k]) == 0; };
        // A header's words are never broken: they are split at spaces alone,
        // as its text has them.
        if (isHeader && !o.truncate) {
          for (size_t from = 0; from <= cell.size();) {
            const size_t end = std::min(cell.find_first_of(" \n", from), cell.size());
            w = std::max(w, DisplayWidth(std::string_view(cell).substr(from, end - from)));
            from = end + 1;
          }
        }
        for (size_t k = 0; k < words.size(); ++k) {
          // A word that shows nothing stays, with its space, beside the
          // character before it (or after it, when first). What the value
          // rule keeps whole inside a word ("a=10.0.0.1:8080") is as wide.
          int64_t unit = internal::IsValueWord(words[k])
                             ? DisplayWidth(words[k])
                             : std::max(std::min<int64_t>(DisplayWidth(words[k]), 2), internal::WidestUnbroken(words[k]));
          for (size_t j = k + 1; j < words.size() && nothing(j); ++j) ++unit;
          bool first = true;
          for (size_t j = 0; j < k; ++j) first = first && nothing(j);
          if (first) unit += static_cast<int64_t>(k);
          w = std::max(w, unit);
        }
        return w;
      };
      std::vector<int64_t> least(columns, 1);
      for (size_t c = 0; c < header.size(); ++c) least[c] = std::max(least[c], widest(header[c], true));
      for (const auto& r : rows) {
        for (size_t c = 0; c < r.size(); ++c) least[c] = std::max(least[c], widest(r[c], false));
      }
      if (o.truncate) {
        // A cut cell is as narrow as its ellipsis; a title may widen what
        // stands before it; a column keeps its header's first word, or 8
        // columns of it.
        least.assign(columns, 1);
        for (size_t c = 0; c < header.size(); ++c) {
          const std::string_view h = header[c];
          least[c] = std::max(widest(header[c], true) + 1,
                              std::min<int64_t>(DisplayWidth(h.substr(0, std::min(h.find(' '), h.size()))), 8));
        }
      }
      const int64_t edges = style == "plain" ? 0 : 2;
      int64_t frame = edges + (columns > 0 ? int64_t(columns - 1) * (style == "plain" ? 2 : 3) : 0) +
                      (style == "plain" ? 0 : 2);
      for (int64_t w : least) frame += w;
      if (fit >= frame) {
        for (const auto& line : lines) ASSERT_LE(DisplayWidth(line), fit) << text;
      }
    }
    // Truncated, every row is one line.
    if (o.truncate) {
      size_t printed = !header.empty() ? 1 : 0;
      for (const auto& r : rows) printed += !r.empty();
      const size_t rules = style == "plain" ? 0 : (header.empty() ? 2 : 3);
      ASSERT_EQ(lines.size(), printed + rules) << text;
    }
  }
}

}  // namespace
}  // namespace gridtext

namespace gridtext {
namespace {

// What a table fitted with columns left out shows: how many leading
// columns, and the names of the others under it.
struct Shown {
  bool records = false;
  size_t columns = 0;
  std::string note;
};
Shown ShownIn(const std::string& text, size_t n) {
  Shown s;
  s.records = text.rfind("+-[ 1 ]", 0) == 0;
  s.columns = n;
  // The note follows the bottom rule, the last line that starts with "+".
  const size_t rule = text.rfind("\n+");
  const size_t start = rule == std::string::npos ? std::string::npos : text.find('\n', rule + 1) + 1;
  if (!s.records && start < text.size()) {
    s.columns = n - std::stoul(text.substr(start));
    for (char c : text.substr(start)) {
      if (c != '\n') s.note += c;  // the names, wherever the note wraps
    }
  }
  return s;
}

// A random table of `columns` columns, its header cells words numbered by
// their column, one to `rows` rows of one to three words a cell.
struct WordTable {
  std::vector<std::string> header;
  Rows rows;
};
WordTable RandomWordTable(std::mt19937& rng, const std::vector<std::string>& words, size_t columns, size_t rows) {
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  WordTable t;
  for (size_t c = 0; c < columns; ++c) t.header.push_back(words[pick(words.size())] + std::to_string(c));
  t.rows.resize(1 + pick(rows));
  for (auto& r : t.rows) {
    for (size_t c = 0; c < columns; ++c) {
      std::string cell;
      for (size_t k = pick(3) + 1; k > 0; --k) cell += (cell.empty() ? "" : " ") + words[pick(words.size())];
      r.push_back(cell);
    }
  }
  return t;
}

// A cell's words that are values (IsValueWord), split at its spaces.
std::vector<std::string> ValueWordsOf(const std::string& cell) {
  std::vector<std::string> values;
  for (size_t from = 0; from <= cell.size();) {
    const size_t end = std::min(cell.find(' ', from), cell.size());
    if (internal::IsValueWord(cell.substr(from, end - from))) values.push_back(cell.substr(from, end - from));
    from = end + 1;
  }
  return values;
}

// A record view's text with each line that goes on a value ("↳" on it)
// joined to the line before: a value broken at its room reads whole again.
std::string JoinedAtMarks(const std::string& text) {
  const std::string mark(internal::kContinued);
  std::string joined;
  for (std::string line : LinesOf(text)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '|')) line.pop_back();
    const size_t at = line.find(mark);
    if (at == std::string::npos) {
      joined += "\n" + line;
    } else {
      joined += line.substr(at + mark.size());
    }
  }
  return joined;
}

// The ladder's boundaries: a table exactly as wide as the width is shown
// whole; a column narrower, its last column is left out and named.
TEST(Table, LeavesColumnsOutAndNamesThem) {
  const std::vector<std::string> header = {"version", "created", "release", "eol"};
  const Rows rows = {{"4.10", "2004-03-05", "2004-10-20", "2006-04-30"}};
  Options o{.fitWidth = 50};
  o.leaveOut = true;
  o.leftOutHint = "-x shows every field";
  EXPECT_EQ(RenderWith(o, header, rows), RenderWith(Options{}, header, rows));
  o.fitWidth = 49;
  EXPECT_EQ(RenderWith(o, header, rows),
            "+---------+------------+------------+---+\n"
            "| VERSION |  CREATED   |  RELEASE   | … |\n"
            "+---------+------------+------------+---+\n"
            "|    4.10 | 2004-03-05 | 2004-10-20 |   |\n"
            "+---------+------------+------------+---+\n"
            "1 column not shown: eol (-x shows every field)\n");
  // The note is asked for before anything is written, as the table is.
  testing_support::CountingSink counted(false);
  Table t = NewWriter(counted, o);
  t.SetHeader(header);
  t.AppendBulk(rows);
  t.Render();
  EXPECT_GE(counted.Hinted(), counted.Text().size());
  // A colour a name leaves set ends with the name, and on every line it spans.
  std::vector<std::string> coloured = header;
  coloured[3] = "\x1b[31meol";
  EXPECT_TRUE(RenderWith(o, coloured, rows).ends_with("shown: \x1b[31meol\x1b[0m (-x shows every field)\n"));
  coloured[3] = "\x1b[31meol, the end of life of the release";
  const std::string text = RenderWith(o, coloured, rows);
  EXPECT_TRUE(text.ends_with("the\x1b[0m\n\x1b[31mrelease\x1b[0m (-x shows every field)\n")) << text;
  for (const auto& line : LinesOf(text)) EXPECT_FALSE(testing_support::EndsColoured(line)) << text;
  // A name's controls are shown as its cell would show them, safeText or not.
  coloured[3] = "e\x01ol";
  EXPECT_TRUE(RenderWith(o, coloured, rows).ends_with("shown: e^Aol (-x shows every field)\n"));
  // A shown cell keeps its own lines, as in the table of every column.
  Rows twoLines = {{"4.10\nLTS", "2004-03-05", "2004-10-20", "2006-04-30"}};
  EXPECT_NE(RenderWith(o, header, twoLines).find("|    4.10 | 2004-03-05 | 2004-10-20 |   |\n"
                                                  "| LTS     |            |            |   |\n"),
            std::string::npos)
      << RenderWith(o, header, twoLines);
  // Without a header to title it, the "…" column marks the rows it stands
  // for.
  StringSink headless;
  Table t2 = NewWriter(headless, Options{.fitWidth = 36, .leaveOut = true});
  t2.Append({"4.10\nLTS", "2004-03-05", "2004-10-20", "2006-04-30"});
  t2.Append({"5.04", "2004-10-20"});
  t2.Render();
  EXPECT_EQ(headless.Text(),
            "+------+------------+---+\n"
            "| 4.10 | 2004-03-05 | … |\n"
            "| LTS  |            |   |\n"
            "| 5.04 | 2004-10-20 |\n"
            "+------+------------+---+\n"
            "2 columns not shown: 3, 4\n");
  // A word of up to 12 columns, alone in its column, stays whole: the
  // columns after it are left out rather than break it a letter from its end.
  const std::vector<std::string> ls = {"mode", "links", "owner", "size", "name"};
  const Rows lsRows = {{"lrwxrwxrwx", "1", "root", "68496", "FileCheck-14"}, {"-rwxr-xr-x", "1", "root", "28", "X11"}};
  for (int64_t width = 16; width <= 60; ++width) {
    Options fitted = o;
    fitted.fitWidth = width;
    const std::string text = RenderWith(fitted, ls, lsRows);
    EXPECT_NE(text.find("lrwxrwxrwx"), std::string::npos) << text;
    EXPECT_NE(text.find("-rwxr-xr-x"), std::string::npos) << text;
  }
  // Fewer than two columns: records with kAuto; without leaving out, the
  // narrowest table whole values allow, wider than asked.
  o.fitWidth = 25;
  o.expanded = Expanded::kAuto;
  EXPECT_EQ(ShownIn(RenderWith(o, header, rows), 4).records, true);
  o.expanded = Expanded::kNever;
  o.leaveOut = false;
  EXPECT_EQ(RenderWith(o, header, rows), RenderWith(Options{}, header, rows));
}

// Over random tables and widths: every line of a table within the width,
// every value and short word of a shown column whole, every column shown
// or named, and of two widths that both print a table, the wider never shows fewer columns.
TEST(Table, LeavesOutWhatTheWidthCannotHold) {
  std::mt19937 rng(30);
  const std::vector<std::string> words = {
      "a",          "word",      "2024-05-01T17:03:44Z", "v2.0.0-rc.1", "/usr/share/doc/averylongpath",
      "10.0.0.1:80", "1,234.5", "3f2a9c1e",             "漢字",        "https://example.org/a?b=1&c=2",
      "{\"k\":1.5}", "-7",      "first_name",           "ok",         "Running", "lrwxrwxrwx"};
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const size_t n = 1 + pick(7);
    const auto [header, rows] = RandomWordTable(rng, words, n, 4);
    size_t before = 0;
    for (int64_t width = 16; width <= 140; width += 1 + static_cast<int64_t>(pick(9))) {
      Options o;
      o.fitWidth = width;
      o.leaveOut = true;
      o.expanded = Expanded::kAuto;
      o.autoFmt = false;
      const std::string text = RenderWith(o, header, rows);
      const Shown s = ShownIn(text, n);
      for (const auto& line : LinesOf(text)) ASSERT_LE(DisplayWidth(line), width) << text;
      if (s.records) {
        // Every value whole, or, wider than all the room a value has (the
        // width less the frame: the indent under its name never costs a
        // value its wholeness), broken there with its later lines marked.
        const std::string joined = JoinedAtMarks(text);
        for (const auto& r : rows) {
          for (const std::string& cell : r) {
            for (const std::string& value : ValueWordsOf(cell)) {
              if (text.find(value) != std::string::npos) continue;
              ASSERT_GT(DisplayWidth(value), width - 4) << value << "\n" << text;
              ASSERT_NE(joined.find(value), std::string::npos) << value << "\n" << text;
            }
          }
        }
        continue;
      }
      ASSERT_GE(s.columns, before) << text;
      before = s.columns;
      for (size_t c = s.columns; c < n; ++c) ASSERT_NE(s.note.find(header[c]), std::string::npos) << text;
      for (const auto& r : rows) {
        for (size_t c = 0; c < s.columns; ++c) {
          for (size_t from = 0; from <= r[c].size();) {
            const size_t end = std::min(r[c].find(' ', from), r[c].size());
            const std::string word = r[c].substr(from, end - from);
            // Values are whole, and words of 8 columns or less (of 12 where no longer one shares their column): a column
            // that would break them is left out instead.
            if (internal::IsValueWord(word) || DisplayWidth(word) <= 8) {
              ASSERT_NE(text.find(word), std::string::npos) << word << "\n" << text;
            }
            from = end + 1;
          }
        }
      }
    }
  }
}

// The rows streamed with growColumns: the header's first columns, then rows
// of as many cells, a later row now and then bringing more and their names.
// The rows are cut to the cells appended.
std::string RenderGrowing(Options o, const std::vector<std::string>& header, Rows& rows, std::mt19937& rng) {
  o.growColumns = true;
  StringSink out;
  Table t = NewWriter(out, o);
  size_t shown = 1 + rng() % header.size();
  t.SetHeader(std::vector<std::string>(header.begin(), header.begin() + static_cast<ptrdiff_t>(shown)));
  for (auto& r : rows) {
    if (shown < header.size() && rng() % 2 == 0) {
      const size_t more = shown + 1 + rng() % (header.size() - shown);
      t.SetHeader(std::vector<std::string>(header.begin() + static_cast<ptrdiff_t>(shown),
                                           header.begin() + static_cast<ptrdiff_t>(more)));
      shown = more;
    }
    r.resize(shown);
    t.Append(r);
  }
  t.Render();
  return out.Text();
}

// Streamed, a table or records from the first row or from the kept ones,
// and streams that gain columns: every line within the width, whatever
// later rows hold, and nothing of a value lost.
TEST(Table, StreamsWithinTheWidth) {
  std::mt19937 rng(31);
  const std::vector<std::string> words = {
      "a", "word", "2024-05-01T17:03:44.123+02:00", "v2.0.0-rc.1", "/usr/share/doc/averylongpath",
      "10.0.0.1:8080", "1,234.5", "0123456789abcdef0123456789abcdef01234567", "漢字", "-7", "first_name", "ok"};
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    auto [header, rows] = RandomWordTable(rng, words, 1 + pick(5), 6);
    Options o;
    o.fitWidth = 16 + static_cast<int64_t>(pick(100));
    o.stream = pick(3);
    o.streamAtOnce = o.stream == 0;
    o.expanded = pick(2) == 0 ? Expanded::kAlways : Expanded::kAuto;
    o.autoFmt = false;
    const std::string text = pick(2) == 0 ? RenderWith(o, header, rows) : RenderGrowing(o, header, rows, rng);
    for (const auto& line : LinesOf(text)) ASSERT_LE(DisplayWidth(line), o.fitWidth) << text;
    std::string shown = text;
    for (const std::string_view drop : {internal::kContinued, std::string_view(" "), std::string_view("|"),
                                        std::string_view("\n")}) {
      for (size_t at = shown.find(drop); at != std::string::npos; at = shown.find(drop, at)) shown.erase(at, drop.size());
    }
    // A value's characters come in order, whatever breaks it.
    for (const auto& r : rows) {
      for (const std::string& cell : r) {
        for (const std::string& value : ValueWordsOf(cell)) {
          // Broken in a column of a table: each piece is on its own line.
          if (shown.find(value) == std::string::npos && text.find(value) == std::string::npos) {
            ASSERT_NE(text.find(internal::kContinued), std::string::npos) << value << "\n" << text;
          }
        }
      }
    }
  }
}

// A width narrower than the least counts as the least, in every style.
TEST(Table, TakesNoWidthBelowTheLeast) {
  const std::vector<std::string> header = {"version", "released"};
  const Rows rows = {{"4.10", "2004-10-20"}, {"26.04 LTS", "2026-04-23"}};
  for (const auto& [style, least] : {std::pair<const char*, int64_t>{"ascii", 16}, {"light", 16}, {"plain", 12}}) {
    SCOPED_TRACE(style);
    Options o;
    o.style = StyleNamed(style);
    EXPECT_EQ(LeastFitWidth(o), least);
    for (const Expanded e : {Expanded::kNever, Expanded::kAuto, Expanded::kAlways}) {
      o.expanded = e;
      o.fitWidth = least;
      const std::string atLeast = RenderWith(o, header, rows);
      // Without a way down the table may stay wider; with one it keeps the width.
      for (const auto& line : LinesOf(atLeast)) EXPECT_TRUE(e == Expanded::kNever || DisplayWidth(line) <= least) << atLeast;
      for (const int64_t narrower : {int64_t{1}, least - 1}) {
        o.fitWidth = narrower;
        EXPECT_EQ(RenderWith(o, header, rows), atLeast) << narrower;
      }
    }
  }
}

}  // namespace
}  // namespace gridtext
