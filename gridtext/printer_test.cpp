#include <iterator>
#include <string>
#include <vector>

#include "gridtext/sink.h"
#include "gridtext/style.h"
#include "gridtext/table.h"
#include "gtest/gtest.h"
#include "testing/counting_sink.h"
#include "testing/random_cells.h"
#include "testing/render_rows.h"

namespace gridtext {
namespace {

using testing_support::CellMaker;
using testing_support::CountingSink;
using testing_support::RealCell;

// A frame whose vertical glyphs and junctions, coloured, take more than the
// 16 bytes an edge is copied in at once.
Style ColouredBox() {
  const std::string dim = "\x1b[38;5;245m", off = "\x1b[0m";
  Style s = *StyleNamed("light");
  for (Style::Rule* r : {&s.top, &s.header, &s.row, &s.bottom}) {
    r->left = dim + r->left + off;
    r->junction = dim + r->junction + off;
    r->right = dim + r->right + off;
  }
  s.left = s.separator = s.right = dim + s.left + off;
  return s;
}

// The printer's rules, header lines and rows each go into the sink's room where it has
// room for them, else piece by piece: over random looks and cells, a sink
// without room, one that offers exactly the room asked (a line laid out
// past its bound writes out of bounds) and a string get the same text, and
// none is told fewer bytes than it gets.
TEST(Printer, LaysOutInRoomWhatItPutsPieceByPiece) {
  std::vector<Style> styles{ColouredBox()};
  for (std::string_view name : StyleNames()) styles.push_back(*StyleNamed(name));
  const int64_t aligns[] = {ALIGN_DEFAULT, ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER, ALIGN_DECIMAL, ALIGN_AUTO};
  CellMaker make(29);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    Options o;
    o.style = styles[static_cast<size_t>(make.Below(styles.size()))];
    o.borders = {make.Below(4) != 0, make.Below(4) != 0, make.Below(4) != 0, make.Below(4) != 0};
    o.rowLine = make.Below(2) == 0;
    o.hdrLine = make.Below(4) != 0;
    o.fillRows = make.Below(3) == 0;
    o.autoFmt = make.Below(2) == 0;
    o.truncate = make.Below(5) == 0;
    o.mW = 1 + make.Below(20);
    o.hAlign = aligns[make.Below(4)];
    o.align = aligns[make.Below(std::size(aligns))];
    if (make.Below(4) == 0) o.newLine = "\r\n";
    if (make.Below(4) == 0) o.stream = static_cast<size_t>(make.Below(3));
    if (make.Below(3) == 0) o.repeatHeader = static_cast<size_t>(1 + make.Below(6));
    // Some tables of more columns than a line's bound sums widths in at once,
    // their rows short of them and past them.
    const size_t columns = round % 8 == 0 ? 150 : 5;
    std::vector<std::string> header;
    for (int k = make.Below(columns); k > 0; --k) header.push_back(RealCell(make));
    const testing_support::Rows rows = make.Table(columns, 5);
    auto render = [&](Sink& sink) { testing_support::RenderKeepingRowsThatFit(sink, o, header, rows); };
    StringSink text;
    render(text);
    for (const bool room : {false, true}) {
      CountingSink counted(room);
      render(counted);
      ASSERT_EQ(counted.Text(), text.Text()) << "room " << room;
      if (o.stream == 0) {
        ASSERT_GE(counted.Hinted(), text.Text().size());
      }
    }
  }
}

// The header and its rule again before the row that would start N lines or
// more after the table's top or the last header, in place of a row rule;
// rows taller than the rest of a page are not split.
TEST(Printer, RepeatsTheHeaderEveryNLines) {
  const std::vector<std::string> header = {"k", "v"};
  const testing_support::Rows rows = {{"1", "a"}, {"2", "b\nb"}, {"3", "c"}, {"4", "d"}, {"5", "e"}};
  const std::string top = "+---+---+\n", head = "| k | v |\n", rule = "+---+---+\n";
  struct Case {
    size_t every;
    bool rowLines;
    std::string want;
  } cases[] = {
      {0, false, top + head + rule + "| 1 | a |\n| 2 | b |\n|   | b |\n| 3 | c |\n| 4 | d |\n| 5 | e |\n" + rule},
      // A row that would start on line 6 or below.
      {5, false,
       top + head + rule + "| 1 | a |\n| 2 | b |\n|   | b |\n" + head + rule + "| 3 | c |\n| 4 | d |\n| 5 | e |\n" +
           rule},
      {1, true,
       top + head + rule + "| 1 | a |\n" + head + rule + "| 2 | b |\n|   | b |\n" + head + rule + "| 3 | c |\n" + head +
           rule + "| 4 | d |\n" + head + rule + "| 5 | e |\n" + rule},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.every);
    Options o;
    o.autoWrap = false;
    o.autoFmt = false;
    o.rowLine = c.rowLines;
    o.repeatHeader = c.every;
    StringSink whole;
    testing_support::RenderKeepingRowsThatFit(whole, o, header, rows);
    EXPECT_EQ(whole.Text(), c.want);
    // Streamed, the rows are written as they come, the lines counted on.
    o.stream = 1;
    StringSink streamed;
    testing_support::RenderKeepingRowsThatFit(streamed, o, header, rows);
    EXPECT_EQ(streamed.Text(), c.want);
  }
  // A Markdown table, a table without header and the record view never
  // repeat one.
  for (int kind = 0; kind < 3; ++kind) {
    Options o;
    if (kind == 0) o.style = StyleNamed("markdown");
    if (kind == 2) o.expanded = Expanded::kAlways;
    const std::vector<std::string> named = kind == 1 ? std::vector<std::string>{} : header;
    StringSink plain, repeated;
    testing_support::RenderKeepingRowsThatFit(plain, o, named, rows);
    o.repeatHeader = 1;
    testing_support::RenderKeepingRowsThatFit(repeated, o, named, rows);
    EXPECT_EQ(repeated.Text(), plain.Text()) << kind;
  }
}

}  // namespace
}  // namespace gridtext
