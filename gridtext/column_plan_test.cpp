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

// The record view's two columns: names take at most half of what the frame
// leaves of the width and values the rest, no more than mW, at least one
// column; names too wide for that, or beside which a value never broken
// cannot fit, stand above their values; a block is as wide as its labels
// need; a stream's values keep the width they started with unless a value
// nothing breaks needs more, or, without a limit, a record does, and then
// take a quarter more; runs under a glyph two columns wide are even.
TEST(RecordPlan, SizesNamesAndValues) {
  using Width = RecordPlan::Width;
  Options o;
  o.mW = 30;
  o.rowLine = true;
  // The ascii frame of two columns takes 7: three edges and four blanks; of
  // one, 4.
  struct Placing {
    int64_t words, valueLeast;
    bool truncate;
    int64_t room;
    bool above;
  };
  for (const Placing& c : {Placing{1, 0, false, 16, false}, Placing{16, 0, false, 16, false},
                           // A value never broken that needs more than half:
                           // the names give it room, or stand above it.
                           Placing{1, 30, false, 3, false}, Placing{1, 33, false, 36, true},
                           Placing{17, 0, false, 36, true}, Placing{17, 0, true, 16, false}}) {
    RecordPlan plan(o, kAscii, 40, true, Width::kOfRows);
    EXPECT_EQ(plan.placeNames(c.words, c.valueLeast, c.truncate), c.room) << c.words << " " << c.valueLeast;
    EXPECT_EQ(plan.namesAbove(), c.above) << c.words << " " << c.valueLeast;
  }
  RecordPlan fitted(o, kAscii, 40, true, Width::kOfRows);
  fitted.placeNames(10, 0, false);
  fitted.setNameWidth(10);
  EXPECT_EQ(fitted.valueRoom(), 23);
  EXPECT_EQ(fitted.valueWhole(), 23);
  RecordPlan above(o, kAscii, 40, true, Width::kOfRows);
  above.placeNames(20, 0, false);
  above.setNameWidth(20);
  EXPECT_EQ(above.valueRoom(), 30);  // mW
  EXPECT_EQ(above.valueWhole(), 34);
  EXPECT_EQ(above.columns(10).widths, std::vector<int64_t>{20});
  EXPECT_EQ(above.columns(30).widths, std::vector<int64_t>{32});
  o.mW = 5;
  RecordPlan narrow(o, kAscii, 40, true, Width::kOfRows);
  narrow.setNameWidth(10);
  EXPECT_EQ(narrow.valueRoom(), 5);
  RecordPlan tight(o, kAscii, 10, true, Width::kOfRows);
  tight.setNameWidth(10);
  EXPECT_EQ(tight.valueRoom(), 1);
  o.autoWrap = false;
  RecordPlan unlimited(o, kAscii, 0, true, Width::kOfRows);
  EXPECT_EQ(unlimited.placeNames(40, 10, false), 0);
  unlimited.setNameWidth(1);
  EXPECT_EQ(unlimited.valueRoom(), 0);
  // "-[ 100 ]-" runs over 9 columns: values of none widen to 4 beside a name of 1.
  EXPECT_EQ(unlimited.block(0, 100).width, 4);
  EXPECT_EQ(unlimited.block(6, 1).width, 6);

  o.autoWrap = true;
  o.mW = 30;
  RecordPlan first(o, kAscii, 40, true, Width::kFromFirst);
  first.setNameWidth(3);
  EXPECT_EQ(first.block(1, 1).width, 2);  // two columns hold any character
  EXPECT_EQ(first.valueRoom(), 2);
  // A value wider: a quarter more, within the room.
  const RecordPlan::Block value = first.block(9, 2);
  EXPECT_EQ(value.width, 12);
  EXPECT_TRUE(value.widened);
  EXPECT_EQ(first.valueRoom(), 12);
  EXPECT_EQ(first.block(29, 3).width, 30);
  RecordPlan room(o, kAscii, 40, true, Width::kRoom);
  room.setNameWidth(3);
  EXPECT_EQ(room.block(1, 1).width, 30);
  o.mW = 20;
  RecordPlan mW(o, kAscii, 40, true, Width::kRoom);
  mW.setNameWidth(3);
  EXPECT_EQ(mW.block(1, 1).width, 20);
  EXPECT_EQ(mW.block(25, 2).width, 30);
  o.mW = 30;

  o.autoWrap = false;
  RecordPlan grows(o, kAscii, 0, true, Width::kRoom);
  grows.setNameWidth(3);
  const RecordPlan::Block start = grows.block(8, 1);
  EXPECT_EQ(start.width, 8);
  EXPECT_FALSE(start.widened);
  EXPECT_EQ(grows.block(2, 2).width, 8);
  const RecordPlan::Block wider = grows.block(12, 3);
  EXPECT_EQ(wider.width, 15);
  EXPECT_TRUE(wider.widened);
  EXPECT_FALSE(grows.block(15, 4).widened);

  // A rule glyph two columns wide: each run even, padding included.
  RecordPlan wide(o, GlyphStyle("+", "\uFF1D", "|"), 0, true, Width::kOfRows);
  wide.setNameWidth(3);
  const PlannedColumns p = wide.columns(5);
  EXPECT_EQ(p.widths, (std::vector<int64_t>{4, 6}));
  EXPECT_EQ(RecordPlan(o, kAscii, 0, false, Width::kOfRows).columns(5).widths, std::vector<int64_t>{5});
}

}  // namespace
}  // namespace gridtext
