// What a table looks like once its cells are in: the columns as the plan
// gives them, the header as printed, the vertical glyphs filled out to their
// edges' widths and the four rules, worked out once per Render or block.
// Internal to gridtext.
#ifndef GRIDTEXT_LAYOUT_H_
#define GRIDTEXT_LAYOUT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/column_plan.h"
#include "gridtext/cut.h"
#include "gridtext/frame_geometry.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/number.h"
#include "gridtext/table.h"
#include "gridtext/util.h"

namespace gridtext {

// A rule's pieces: its left end, then per column its run with the junction
// or right end after it (Layout::segment), made as they are written, so that
// a table of many columns keeps no text for them.
struct RuleText {
  bool draw = false;
  std::string left;              // filled out to the left edge's width
  std::string junction, right;   // filled out to their edges' widths
  std::string horizontal;        // the run's glyph
  int64_t horizontalWidth = 0;
  bool marks = false;            // alignment colons at the ends of a run
  // `cols` columns of the run's glyph appended to `out`, spaces for what a
  // whole glyph does not fill (all, for a glyph of no width): after the
  // glyphs, or before them.
  void fill(std::string& out, int64_t cols, bool spacesFirst = false) const;
};

// Where a line's text stands in its column: blanks before, the text,
// blanks after.
struct Placed {
  int64_t before;
  std::string_view text;
  int64_t after;
  // What printing adds around the text: colours carried from the cell's
  // lines before, and an ellipsis or a reset after.
  std::string_view lead = {}, tail = {};
};

class Layout : public PlannedColumns {
 public:
  // Where the titles come from. kFromStore: read from the store's header
  // cells as each is printed, the store outliving the layout and its header
  // left as it is (a table of many columns keeps no copy of them); kKept:
  // copied, for a stream's store, which lets its header go.
  enum class Titles { kFromStore, kKept };
  // The plan's columns in the style's frame, titled from the store's header.
  Layout(PlannedColumns plan, const CellStore& store, const Options& options, const Style& style, Titles titles);
  // Without a header (the record view's frame).
  Layout(PlannedColumns plan, const Options& options, const Style& style);

  size_t columns() const { return n_; }
  // Of a row of `count` cells, those that show: where columns are left out,
  // the leading ones.
  size_t shownOf(size_t count) const { return leftOut ? std::min(count, n_ - 1) : count; }
  // Without a header to title it, the "…" column marks each row that has
  // cells not shown, on the row's first line; and the bytes that mark adds
  // to a row of `count` cells past its column's width.
  bool marksRows() const { return leftOut && headerHeight == 0; }
  size_t markBytes(size_t count) const {
    return marksRows() && shownOf(count) < count ? internal::kEllipsis.size() : 0;
  }
  // The cells a row of `count` prints: those that show, an empty one in the
  // "…" column for those that do not, and with Options::fillRows every
  // column.
  size_t cellsOf(size_t count) const {
    const size_t k = shownOf(count) < count ? n_ : count;
    return fillRows_ ? std::max(k, n_) : k;
  }
  int padBefore(size_t c) const { return c > 0 || leftEdge ? 1 : 0; }
  // Column c on a line of `count` cells (a rule's or the header's: all of
  // them): the padding after it, and whether it ends the line with no
  // blanks after its text, as where no glyph follows it.
  int padAfter(size_t c, size_t count) const { return trimsAfter(c, count) ? 0 : 1; }
  bool trimsAfter(size_t c, size_t count) const { return c + 1 == count && (count < n_ ? trimsShort_ : !rightEdge); }
  // Whether a line ends at the text of its last cell that shows any: with
  // no right edge and blanks between columns, what follows it is blanks.
  bool endsAtText() const { return trimsShort_; }
  // What ends a line of `count` cells, its line break included.
  const std::string& endOf(size_t count) const { return count < n_ ? sepEnd : rightEnd; }
  // The whole table's width in columns.
  int64_t total() const { return geometry_.total(widths); }
  // A streamed table's next block: the plan's next columns, none narrower
  // than now, and the blanks and frame bytes that follow from them.
  void widen(PlannedColumns wider, const std::string& newLine);
  // A streamed table's next block with columns added at the end: the titles
  // of the new ones from the store's header cells in their columns (none
  // where it has none), those of the others as they were.
  void addColumns(PlannedColumns wider, const CellStore& store, const Options& options, const Style& style);

  // Line `line` of a cell in column c of a row of `count` cells.
  Placed place(std::string_view s, const Line& line, size_t c, size_t count) const;
  // Header line `line`'s title in column c, on a line of `count` cells;
  // `scratch` holds it where it is made as it is read.
  Placed placeHeader(size_t line, size_t c, size_t count, std::string& scratch) const;

  // The header's lines, and line `line`'s title in column c as printed
  // (colours carried in, an ellipsis or a reset after), in `scratch` or in
  // the layout; the bytes of all titles, and of the longest.
  size_t headerHeight = 0;
  std::string_view title(size_t line, size_t c, std::string& scratch) const;
  size_t titleBytes() const { return titleBytes_; }
  size_t longestTitle() const { return longestTitle_; }
  bool leftEdge = false, rightEdge = false;
  std::string leftV, sepV, rightV;  // vertical glyphs, filled out to their edges
  std::string blanks;               // as many spaces as the widest column
  std::string sepEnd, rightEnd;     // what ends a line of a short or a full row (endOf)
  // A data line of k cells: its frame bytes and its cells' widths, all but
  // their text's excess.
  size_t lineBound(size_t k) const { return k == n_ ? fullLineBound_ : boundOf(k); }
  RuleText topRule, headerRule, rowRule, bottomRule;
  // The lines under the bottom rule that name the columns left out, their
  // line breaks included; empty when none is (nameLeftOut).
  std::string leftOutNote;
  // Where the last column is the "…" one, leftOutNote for the store's
  // columns past the others: how many, their header cells made safe (their
  // numbers from 1 without), then `hint` in parentheses, wrapped to `width`.
  void nameLeftOut(const CellStore& store, std::string_view hint, int64_t width, const std::string& newLine);
  // Column c's piece of a rule, in `out` (cleared first): its run, then the
  // junction or the right end after it.
  void segment(const RuleText& r, size_t c, std::string& out) const;
  // Column c's run alone, as wide as the column with its padding.
  void run(const RuleText& r, size_t c, std::string& out) const;
  // The bytes of a rule's line, its line break aside.
  size_t ruleBytes(const RuleText& r) const;
  int64_t edgeWidth = 0;  // the frame's columns: its edges and the glyphs between columns

 private:
  void setTitles(const CellStore& store, bool autoFmt, Titles titles);
  // The titles of columns `from` on, at headerHeight lines each, kept.
  void appendTitles(const CellStore& store, bool autoFmt, size_t from);
  // Line `line` of column c's header cell as a title, `store`'s (kFromStore).
  std::string_view titleOf(const CellStore& store, size_t line, size_t c, std::string& scratch) const;
  void setEdges(const std::string& newLine, const Style& s);
  void setFrame(const Drawn& drawn, const Options& o, const Style& s);  // blanks, frame bytes and rules
  void setFrameBytes(const std::string& newLine);
  size_t boundOf(size_t k) const;  // lineBound's, worked out
  RuleText rule(const Style::Rule& glyphs, bool drawn, bool marks) const;
  // Column c's run of a rule: its alignment colons, where it has them, and
  // the columns between them.
  struct Marks {
    bool left, right;
    int64_t fill;
  };
  Marks marksOf(const RuleText& r, size_t c) const;

  bool headerRow_;  // a header row always, empty without a header (the format's own frame)
  // The titles: read from titleStore_ where it is set, else kept, column
  // after column, line after line, in one string (a table of many columns
  // keeps no string for each).
  const CellStore* titleStore_ = nullptr;
  bool autoFmt_ = false;
  std::string titleText_;
  std::vector<size_t> titleEnds_;  // where each ends in titleText_
  std::vector<int64_t> titleWidths_;
  size_t titleBytes_ = 0, longestTitle_ = 0;
  // lineBound's: a full line's, and the sum of the widths of every
  // kWidthRun columns (a table of many columns keeps no sum for each).
  static constexpr size_t kWidthRun = 64;
  size_t fullLineBound_ = 0;
  std::vector<size_t> widthRuns_;
  size_t newLineBytes_ = 0;
  size_t n_;        // columns
  bool fillRows_ = false;
  bool trimsShort_ = false;  // the geometry's, beside the edges for the lines' placing
  FrameGeometry geometry_;
};

// Inlined into each of the printer's row loops, where it is most of the work.
[[gnu::always_inline]] inline Placed Layout::place(std::string_view s, const Line& line, size_t c, size_t count) const {
  const int64_t w = widths[c];
  const int64_t a = aligns[c];
  Placed p{0, s, 0, {}, {}};
  std::pair<int64_t, int64_t> parts;
  // A streamed row's number may not fit the block its column was fixed
  // with: it is placed as other text then.
  if (a == ALIGN_DECIMAL && line.isNumber() &&
      ((parts = NumberParts(s, line)).first <= decInt[c] && parts.second <= decFrac[c])) {
    p.before = w - decInt[c] - decFrac[c] + (decInt[c] - parts.first);
    p.after = decFrac[c] - parts.second;
  } else {
    const int64_t gap = std::max<int64_t>(w - line.width, 0);
    // The default right-justifies only what `decimal` reads as a number;
    // decimal alignment reads more (".5", "1e5") and stands such a line right
    // when it falls outside the block.
    const bool right = a == ALIGN_RIGHT || (a == ALIGN_DEFAULT && line.decimal) || (a == ALIGN_DECIMAL && line.isNumber());
    p.before = right ? gap : a == ALIGN_CENTER ? gap / 2 : 0;
    p.after = gap - p.before;
  }
  if (trimsAfter(c, count)) {
    // Nothing follows: blanks after the text, its own included, would only
    // end the line in spaces.
    p.after = 0;
    while (!p.text.empty() && p.text.back() == ' ') p.text.remove_suffix(1);
  }
  return p;
}

}  // namespace gridtext

#endif  // GRIDTEXT_LAYOUT_H_
