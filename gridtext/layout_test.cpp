#include "gridtext/layout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/column_plan.h"
#include "gridtext/style.h"
#include "gtest/gtest.h"

namespace gridtext {
namespace {

// Columns of these widths, data alignments and decimal blocks, as a plan
// gives them.
PlannedColumns Planned(std::vector<int64_t> widths, std::vector<LaidAlign> aligns, std::vector<int64_t> decInt = {},
                       std::vector<int64_t> decFrac = {}) {
  PlannedColumns p;
  p.headerAligns.assign(widths.size(), ALIGN_CENTER);
  p.widths = std::move(widths);
  p.aligns = std::move(aligns);
  p.decInt = std::move(decInt);
  p.decFrac = std::move(decFrac);
  return p;
}

Line LineOf(std::string_view s) {
  const internal::Number n = internal::NumberOf(s);
  return Line{0, static_cast<uint32_t>(s.size()), static_cast<int32_t>(s.size()), static_cast<int32_t>(n.point),
              n.decimal, 0, 0};
}

// A line stands in its column as its alignment says, numbers of a decimal
// column on their points, and the last column of a frame without a right
// edge ends at its text.
TEST(Layout, PlacesLinesByAlignment) {
  const Options o;
  const Layout l(Planned({6, 6, 6, 7}, {ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER, ALIGN_DECIMAL}, {0, 0, 0, 4},
                         {0, 0, 0, 3}),
                 o, GlyphStyle("+", "-", "|"));
  struct Case {
    size_t column;
    std::string_view text;
    int64_t before, after;
  } cases[] = {
      {0, "ab", 0, 4}, {1, "ab", 4, 0}, {2, "ab", 2, 2}, {2, "abc", 1, 2},
      {3, "1.5", 3, 1}, {3, "1234.56", 0, 0}, {3, "7", 3, 3},  // an integer's point after its last digit
      {3, "word", 0, 3},  // not a number: flush left
  };
  for (const Case& c : cases) {
    const Placed p = l.place(c.text, LineOf(c.text), c.column, 4);
    EXPECT_EQ(p.before, c.before) << c.text;
    EXPECT_EQ(p.after, c.after) << c.text;
    EXPECT_EQ(p.text, c.text);
  }
  // Without a right edge, the last column trims its blanks and its own.
  Options open;
  open.borders.Right = false;
  const Layout trimmed(Planned({6}, {ALIGN_LEFT}), open, GlyphStyle("+", "-", "|"));
  const Placed p = trimmed.place("ab  ", LineOf("ab  "), 0, 1);
  EXPECT_EQ(p.text, "ab");
  EXPECT_EQ(p.after, 0);
}

// The table's width and a line's bytes follow from the plan's widths and the
// frame: edges filled out to the widest glyph on them.
TEST(Layout, WidthsAndBoundsFromThePlan) {
  Style s = GlyphStyle("+", "-", "|");
  s.top.left = "++";  // the left edge two columns wide
  const Options o;
  const Layout l(Planned({3, 5}, {ALIGN_LEFT, ALIGN_LEFT}), o, s);
  EXPECT_EQ(l.total(), 2 + (1 + 3 + 1) + 1 + (1 + 5 + 1) + 1);
  EXPECT_EQ(l.leftV, "| ");
  EXPECT_EQ(l.lineBound(2), l.leftV.size() + 1 + 3 + 1 + 1 + 1 + 5 + 1 + 1 + 1);  // edges, blanks, widths, line break
  std::string piece;
  l.segment(l.topRule, 1, piece);
  EXPECT_EQ(piece, "-------+");
}

// A pipe table's delimiter row marks each column's alignment at its ends.
TEST(Layout, MarksAlignmentsInAPipeTable) {
  const Options o;
  const Layout l(Planned({3, 3, 3, 3}, {ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER, ALIGN_DECIMAL}), o,
                 *StyleNamed("markdown"));
  const std::vector<std::string> want = {":----|", "----:|", ":---:|", "----:|"};
  std::string piece;
  for (size_t c = 0; c < want.size(); ++c) {
    l.segment(l.headerRule, c, piece);
    EXPECT_EQ(piece, want[c]) << c;
  }
  EXPECT_FALSE(l.topRule.draw);
  EXPECT_TRUE(l.headerRule.draw);
}

}  // namespace
}  // namespace gridtext
