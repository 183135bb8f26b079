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
