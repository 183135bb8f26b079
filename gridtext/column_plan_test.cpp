#include "gridtext/column_plan.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/frame_geometry.h"
#include "gridtext/style.h"
#include "gtest/gtest.h"

namespace gridtext {
namespace {

// A store measured as a table with these options measures its cells.
Measuring MeasuringOf(const Options& o, const ColumnPlan& plan) {
  Measuring m;
  m.autoWrap = o.autoWrap;
  m.mW = plan.mW();
  m.truncate = o.truncate;
  m.refit = true;
  return m;
}

using Texts = std::vector<std::string>;
const Style kAscii = GlyphStyle("+", "-", "|");

// A declared width as wide as an int64_t holds is counted at the widest a
// line can be: the table's width is summed without overflow and it cannot
// fit, while the other columns still narrow.
TEST(ColumnPlan, DeclaredWidthsAreClampedFromAbove) {
  Options o;
  o.columnWidths = {INT64_MAX, INT64_MAX};
  o.fitWidth = 40;
  ColumnPlan plan(o, kAscii);
  CellStore store(MeasuringOf(o, plan));
  store.setHeader(Texts{"a", "b", "c"});
  store.append(Texts{"x", "y", "some words that wrap in a narrower column"});
  EXPECT_FALSE(plan.fits(store));
  plan.fit(store, false);
  const PlannedColumns p = plan.decide(store);
  ASSERT_EQ(p.widths.size(), 3u);
  EXPECT_EQ(p.widths[0], kWidestDeclared);
  EXPECT_EQ(p.widths[1], kWidestDeclared);
  EXPECT_EQ(FrameGeometry(kAscii, DrawnOf(kAscii, o)).total(p.widths), 4 + 6 + 2 * kWidestDeclared + p.widths[2]);  // four glyphs, six blanks
  // Past what an int64_t holds, the total stops at its largest.
  EXPECT_EQ(FrameGeometry(kAscii, DrawnOf(kAscii, o)).total(std::vector<int64_t>{INT64_MAX, INT64_MAX}), INT64_MAX);
}

// The limits a table measures at are the plan's: mW at least 1, no fitting
// where cells are not wrapped, or are written whole for a pipe table.
TEST(ColumnPlan, ClampsItsLimits) {
  struct Case {
    int64_t mW, fitWidth;
    bool autoWrap, truncate, markdown;
    int64_t wantMW, wantFit;
  } cases[] = {
      {30, 50, true, false, false, 30, 50},  {0, 50, true, false, false, 1, 50},
      {-5, -3, true, false, false, 1, 0},    {30, 50, false, false, false, 30, 0},
      {30, 50, false, true, false, 30, 50},  {30, 50, true, false, true, 30, 0},
  };
  for (const Case& c : cases) {
    Options o;
    o.mW = c.mW;
    o.fitWidth = c.fitWidth;
    o.autoWrap = c.autoWrap;
    o.truncate = c.truncate;
    const ColumnPlan plan(o, c.markdown ? *StyleNamed("markdown") : kAscii);
    EXPECT_EQ(plan.mW(), c.wantMW);
    EXPECT_EQ(plan.fitWidth(), c.wantFit);
  }
}

// Under a rule whose glyph is two columns wide every column's run is even,
// and no column is narrower than its cells.
TEST(ColumnPlan, EvensRunsUnderWideGlyphs) {
  Style wide = GlyphStyle("+", "\uFF1D", "|");  // a fullwidth '='
  for (const bool rightEdge : {true, false}) {
    Options o;
    o.borders.Right = rightEdge;
    ColumnPlan plan(o, wide);
    CellStore store(MeasuringOf(o, plan));
    store.setHeader(Texts{"a", "bb", "ccc", "dddd"});
    const PlannedColumns p = plan.decide(store);
    const FrameGeometry g(wide, DrawnOf(wide, o));
    for (size_t c = 0; c < p.widths.size(); ++c) {
      EXPECT_GE(p.widths[c], store.width(c));
      EXPECT_EQ((g.padBefore(c) + p.widths[c] + g.padAfter(c, 4, 4)) % 2, 0) << c;
    }
  }
}

// Fitting narrows the columns to the limit, and a streamed row measured at
// what the plan narrowed its column to takes no more than that column.
TEST(ColumnPlan, FitsAndStreamsAtWhatItNarrowed) {
  Options o;
  o.fitWidth = 24;
  ColumnPlan plan(o, kAscii);
  CellStore store(MeasuringOf(o, plan));
  store.setHeader(Texts{"id", "note"});
  store.append(Texts{"1", "a few short words here and there"});
  ASSERT_FALSE(plan.fits(store));
  plan.fit(store, false);
  EXPECT_TRUE(plan.fits(store));
  const PlannedColumns p = plan.startStream(store);
  ASSERT_EQ(plan.narrowed().size(), 2u);
  EXPECT_FALSE(plan.narrowed()[1].empty());
  store.startStreaming();
  const std::vector<std::string_view> row = {"2", "more short words of the same kind"};
  store.append(row, plan.narrowed());
  EXPECT_LE(store.rowWidth(1), p.widths[1]);
  EXPECT_FALSE(plan.fitRow(store, p).has_value());
  // Restored, the plan narrows nothing any more.
  plan.restore(store);
  EXPECT_TRUE(plan.narrowed().empty());
}

}  // namespace
}  // namespace gridtext
