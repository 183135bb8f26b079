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
    std::vector<std::string> header;
    for (int k = make.Below(5); k > 0; --k) header.push_back(RealCell(make));
    const testing_support::Rows rows = make.Table(5, 5);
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

}  // namespace
}  // namespace gridtext
