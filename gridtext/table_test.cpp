#include "gridtext/table.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace gridtext {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Keeps every piece, to check where the writes fall.
class RecordingSink final : public Sink {
 public:
  void Write(std::string_view piece) override { pieces.emplace_back(piece); }
  std::vector<std::string> pieces;
};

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

TEST(Table, WritesPieceByPiece) {
  RecordingSink out;
  Table t = NewWriter(out);
  t.SetHeader(kRosterHeader);
  t.AppendBulk(kRosterRows);
  t.Render();
  ASSERT_EQ(out.pieces.size(), 78u);
  const std::vector<std::string> border = {"+", "-----------+", "-------+", "-------+",
                                           "-----------------------+", "\n"};
  const std::vector<std::string> headerLine = {"|", "   NAME    |", " SPEED |", " POWER |",
                                               "       LOCATION        |", "\n"};
  const std::vector<std::string> firstRow = {
      "|", " ", "Alfred   ", " ", "|", " ", "   15", " ", "|", " ", "10/20", " ",
      "|", " ", "(10.32, 56.21, 30.25)", " ", "|", "\n"};
  auto slice = [&](size_t from, size_t n) {
    return std::vector<std::string>(out.pieces.begin() + from, out.pieces.begin() + from + n);
  };
  EXPECT_EQ(slice(0, 6), border);
  EXPECT_EQ(slice(6, 6), headerLine);
  EXPECT_EQ(slice(12, 6), border);
  EXPECT_EQ(slice(18, 18), firstRow);
  EXPECT_EQ(slice(72, 6), border);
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
      {"markdown",
       "| NAME | NOTE  |   N   |\n"
       "|------|-------|-------|\n"
       "| 漢字 | \x1b[32mok\x1b[0m    |   1.5 |\n"
       "| b    | two   | 12.25 |\n"
       "|      | lines |       |\n"
       "| c    | x     |   100 |\n"},
      {"plain",
       "NAME  NOTE     N\n"
       "漢字  \x1b[32mok\x1b[0m       1.5\n"
       "b     two    12.25\n"
       "      lines  \n"
       "c     x        100\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderWith(WithStyle(c.style)), c.want) << c.style;
  ASSERT_EQ(StyleNames().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(StyleNames()[i], cases[i].style);
  EXPECT_FALSE(StyleNamed("fancy").has_value());
  // The ascii preset is the default table.
  EXPECT_EQ(RenderWith(WithStyle("ascii")), RenderWith(Options{}));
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
  };
  for (const auto& c : cases) EXPECT_EQ(RenderWith(c.o), c.want) << c.name;

  Options md = WithStyle("markdown");
  md.columnAlign = {ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT};
  EXPECT_EQ(RenderWith(md),
       "| NAME | NOTE  |   N   |\n"
       "|:-----|:-----:|------:|\n"
       "| 漢字 |  \x1b[32mok\x1b[0m   |   1.5 |\n"
       "| b    |  two  | 12.25 |\n"
       "|      | lines |       |\n"
       "| c    |   x   |   100 |\n");
  // Text in a decimal column stays left; numbers keep their own order of magnitude.
  EXPECT_EQ(RenderWith(Options{.align = ALIGN_DECIMAL}, {"v"}, {{"-1,234.5"}, {"n/a"}, {"7"}, {" 0.125 "}}),
            "+------------+\n"
            "|     V      |\n"
            "+------------+\n"
            "| -1,234.5   |\n"
            "| n/a        |\n"
            "|      7     |\n"
            "|      0.125 |\n"
            "+------------+\n");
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

TEST(Table, FitsToAWidth) {
  const Rows rows = {{"one two three four five six", "alpha beta gamma delta", "x"}};
  const std::vector<std::string> header = {"a", "b", "c"};
  EXPECT_EQ(RenderWith(Options{.fitWidth = 40}, header, rows),
            "+-----------------+----------------+---+\n"
            "|        A        |       B        | C |\n"
            "+-----------------+----------------+---+\n"
            "| one two three   | alpha beta     | x |\n"
            "| four five six   | gamma delta    |   |\n"
            "+-----------------+----------------+---+\n");
  // Down to the widest words, never further; a table that fits is left alone.
  EXPECT_EQ(RenderWith(Options{.fitWidth = 1}, header, rows),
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
