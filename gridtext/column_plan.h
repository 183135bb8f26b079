// Every column's printed width and alignment, decided here and nowhere else:
// from what the store measured, each column's settings (alignment, header
// alignment, declared width), the frame and the limits. Fitting narrows
// columns here, in named steps; a streamed table's widths are fixed and
// widened here. The store lays cells out again at the widths chosen; the
// layout and the printer only read them. Internal to gridtext.
#ifndef GRIDTEXT_COLUMN_PLAN_H_
#define GRIDTEXT_COLUMN_PLAN_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/frame_geometry.h"
#include "gridtext/output_format.h"
#include "gridtext/table.h"

namespace gridtext {

// One column as the caller asked for it.
struct ColumnSetting {
  int64_t align = ALIGN_DEFAULT;
  int64_t headerAlign = ALIGN_DEFAULT;
  int64_t declared = 0;  // its least width in columns, 0 when none is declared
};

// An alignment as laid out, in a byte (a table may have a million columns):
// one of the ALIGN_ values, or kOtherAlign for any other a caller gave,
// which lays out as they do (data flush left, a header centred).
using LaidAlign = int8_t;
inline constexpr LaidAlign kOtherAlign = -1;
inline LaidAlign LaidOut(int64_t a) {
  return a >= ALIGN_DEFAULT && a <= ALIGN_AUTO ? static_cast<LaidAlign>(a) : kOtherAlign;
}

// The plan, as the layout takes it: per column its width as printed (a
// frame's glyphs two columns wide evened out), its alignments, with decimal
// columns the widest integer part and fraction their numbers stand in.
// Where columns are left out, the leading ones show and the last column is
// the "…" one that stands for the rest.
struct PlannedColumns {
  std::vector<int64_t> widths;
  std::vector<LaidAlign> aligns;        // data alignment per column, ALIGN_AUTO decided
  std::vector<LaidAlign> headerAligns;  // header alignment per column
  std::vector<int64_t> decInt, decFrac;
  bool leftOut = false;  // the last column is the "…" one
};

// The widest a declared width counts: wider than any line (a line is
// shorter than 2 GiB), and far from overflowing when widths are summed.
inline constexpr int64_t kWidestDeclared = INT32_MAX;

class ColumnPlan {
 public:
  // fitWidth is taken at least LeastWidth.
  ColumnPlan(const Options& o, const Style& s);
  ColumnPlan(const Options& o, const Style& s, const OutputFormat& f);

  // The narrowest width that every step of fitting keeps with these
  // settings' frame: a column of 8 beside the narrow "…" column, and a
  // record view whose values have RecordPlan::kLeastValues columns.
  static int64_t LeastWidth(const Options& o, const Style& s);

  // The limits the table's cells are measured at: mW, at least 1, and
  // fitWidth, 0 for none (as without autoWrap, unless cells are truncated,
  // and where the format writes cells whole).
  int64_t mW() const { return mW_; }
  int64_t fitWidth() const { return fitWidth_; }
  ColumnSetting setting(size_t c) const {
    return c < settings_.size() ? settings_[c] : ColumnSetting{align_, hAlign_, 0};
  }
  size_t declaredColumns() const { return declaredColumns_; }

  // The columns as the store holds them: ALIGN_AUTO decided from the store's
  // counts, decimal columns widened to their blocks of numbers, declared
  // columns to their widths, each evened for the frame's glyphs.
  PlannedColumns decide(const CellStore& store) const;

  // Whether the table, laid out as the store holds it, is within fitWidth.
  bool fits(const CellStore& store) const;
  // Narrows the columns (the store lays their cells out again) until the
  // table fits fitWidth: first with whole words, then with words broken
  // (with leaveOut, short words whole: ShortWordsWhole), unless `wholeWords`.
  // Each fit starts from the cells as given.
  void fit(CellStore& store, bool wholeWords);
  // Every column laid out at mW again, as the cells were given.
  void restore(CellStore& store);
  // Whether no fit can bring the table within fitWidth: too wide even with
  // each column at the least it narrows to, words broken. Where it holds,
  // fit would narrow every cell and still fail.
  bool beyondReach(CellStore& store);
  // How many leading columns show, beside a narrow "…" column, in a table
  // that does not fit fitWidth: as many as fit, each at least as wide as
  // its header's words and what its values cannot narrow below, and its
  // words whole up to 8 columns. Asked with every column shown.
  size_t shownColumns(const CellStore& store) const;
  // The leading `shown` columns are the table, and a "…" column after them
  // stands for the rest: decide, fits and fit count those alone. SIZE_MAX
  // (or the store's columns) shows every column.
  void showColumns(size_t shown) { shown_ = shown; }
  // What a truncated column keeps of its header at the least: its first
  // word (and the ellipsis, where more follows), or 8 columns of it,
  // whichever is less (0 without a header).
  int64_t readableHeader(const CellStore& store, size_t c) const;

  // A streamed table's widths, once: with fixed widths, fitted with the
  // declared columns counted at their widths (whether it then fits, with
  // whole words where `wholeWords`), then fixed.
  bool fitAroundDeclared(CellStore& store, bool wholeWords);
  void fixWidths(CellStore& store, bool rowsFollow);
  // The block a streamed table starts with: a decimal column's block fills
  // its column, so that a later number whose integer part fits beside the
  // widest fraction is aligned with the rest.
  PlannedColumns startStream(const CellStore& store);
  // How a streamed row's cells are measured: per column, the layouts its
  // column was narrowed to, in order, as the table laid out the cells before.
  std::span<const std::vector<CellStore::Request>> narrowed() const { return narrowed_; }
  // A streamed row, appended last, made to fit the block's columns (`now`):
  // with fixed widths wrapped (and cut) to them; otherwise the next block
  // when the row needs wider columns, its cells laid out again in them.
  std::optional<PlannedColumns> fitRow(CellStore& store, const PlannedColumns& now);
  // A streamed row, appended last, with more cells than the block's
  // columns (`now`), or header cells past them, set after placeholders for
  // the columns it has: the next block, `now` with the new columns at the
  // end, aligned by what their cell holds, as wide as their header (with
  // fixed widths, their share of what the limit leaves), and the row fitted
  // to them all, the new columns widening with the others (widen).
  PlannedColumns addColumns(CellStore& store, const PlannedColumns& now);
  // Whether the streamed row appended last, its cells at the least they
  // need with long words broken and values whole, and any new columns at
  // their headers, is within fitWidth beside the block's columns (`now`):
  // else fitRow and addColumns break values at the room.
  bool holdsRow(const CellStore& store, const PlannedColumns& now);

 private:
  class Narrowing;
  void narrow(CellStore& store, bool wholeWords);
  // Column c's cells laid out again as asked, kept where the column then
  // narrows: its width.
  int64_t narrowColumn(CellStore& store, size_t c, CellStore::Request r);
  // Column c's width before the frame: pinned while fitting around declared
  // widths, else as the store measured it.
  int64_t widthOf(const CellStore& store, size_t c) const;
  std::optional<PlannedColumns> widen(CellStore& store, const PlannedColumns& now);
  // Cell c of the row appended last wrapped in its column, `width` wide:
  // where what nothing breaks (a value, a character) leaves it wider, the
  // column takes what it needs of `spare` more columns (all it needs
  // without fitWidth), and the cell is broken at that, its later lines
  // marked (BreakAtRoom). The column's width.
  int64_t wrapInRoom(CellStore& store, size_t c, int64_t width, int64_t spare);
  // Column c's header's widest line, or the format's least width.
  int64_t titleWidth(const CellStore& store, size_t c) const;
  // What cell c of the row appended last needs with its long words broken
  // and its values and short words whole.
  int64_t LeastOfCell(const CellStore& store, size_t c) const;
  int64_t total(const PlannedColumns& p) const { return geometry_.total(p.widths); }
  // The store's columns that show, and whether a "…" column follows them.
  size_t shownOf(const CellStore& store) const { return std::min(store.columns(), shown_); }
  bool leavesOut(const CellStore& store) const { return shown_ < store.columns(); }

  std::vector<ColumnSetting> settings_;  // columns given an alignment or a width
  int64_t align_ = ALIGN_DEFAULT, hAlign_ = ALIGN_DEFAULT;
  size_t declaredColumns_ = 0;
  size_t shown_ = SIZE_MAX;  // showColumns'
  int64_t mW_ = 1, fitWidth_ = 0;
  bool truncate_ = false, leaveOut_ = false, fixedWidths_ = false;
  // Where columns may be left out, the least a column narrows to: words of
  // up to 12 columns whole, as a column left out and named reads better than
  // a word broken a letter or two from its end; longer ones in pieces of 8.
  static int64_t ShortWordsWhole(const Least& l) {
    return l.word <= 12 ? std::max(l.word, l.character) : std::max<int64_t>(l.character, 8);
  }
  int64_t leastWidth_ = 0;   // the format's least width of a column
  bool cellsWhole_ = false;  // the format's: cells never wrapped, so columns never widen
  FrameGeometry geometry_;
  std::vector<int64_t> pinned_;  // fitAroundDeclared's: declared widths, which fitting leaves alone
  std::vector<int64_t> floors_;  // the least each column prints at: fixed widths
  std::vector<std::vector<CellStore::Request>> narrowed_;  // per column, since it was last restored
  size_t narrowings_ = 0;  // columns narrowColumn has narrowed, ever
  // A streamed table's, per decimal column: the widest integer part in its
  // blocks; and per column fitRow's scratch: what the row needs (and with
  // words broken, least_), and the
  // block its numbers need (integer part and fraction; -1 when they fit).
  std::vector<int64_t> whole_, needs_, least_, wantWhole_, wantFrac_;
  bool leastKnown_ = false;  // least_ holds the row's, as holdsRow found them
  std::vector<int64_t> scratch_;  // holdsRow's widths
};

// ---------------------------------------------------------------------------
// The record view's columns. A record view is a table of two columns, the
// names (the header's titles) and the values (values alone when the table
// has no header), a block of lines for each record; its widths are decided
// here by rules of its own: names take at most half of the width, values
// the rest, no more than the limit cells wrap at, and a block is wide enough
// for the labels of its records. Where half the width cannot hold the
// names' words whole, the view is one column: each name on lines of its
// own, its value under it, indented. With a width, no line is wider: a
// value that the whole room it can have cannot hold is broken at that room
// (BreakAtRoom).

class RecordPlan {
 public:
  // How wide the values are. kOfRows: as the widest value of the rows,
  // which come all at once. A stream's, whose rows come a few at a time:
  // kFromFirst, as the widest of the first rows (the kept ones; at least
  // two, and at most the room), later values wrapped to that; kRoom, as the
  // room values have (for rows that come one at a time from the first), or
  // without a limit as the first rows, widened by later ones as a streamed
  // table's columns are. A stream's block widens for a later value that
  // nothing breaks, within the room.
  enum class Width { kOfRows, kFromFirst, kRoom };

  // The columns a value stands in from the left of its column, the names
  // above the values.
  static constexpr int64_t kIndent = 2;
  // The least room values have at the least width (a date's), and that a
  // stream, not knowing its values yet, leaves them beside the names.
  static constexpr int64_t kLeastValues = 10;

  // The options the view's frame is drawn with: the rule between records
  // and the one under the names are drawn whatever the table's rows get.
  static Options FrameOptions(const Options& table);
  // The narrowest width that keeps values kLeastValues wide, the names
  // above them, in the frame of the table's options `table`.
  static int64_t LeastWidth(const Options& table, const Style& s);

  // `frame`: the options the view's frame is drawn with; `fitWidth` the
  // table's (0: no limit).
  RecordPlan(const Options& frame, const Style& s, int64_t fitWidth, bool named, Width width);

  // Where the names stand, once, from the widest word of a name, `words`,
  // and what no value can be narrowed below, `valueLeast`: beside the
  // values where those words fit half of what the frame leaves and beside
  // `valueLeast`, else above them (always beside with `truncate`, which
  // cuts the names instead). Returns the widest a line of a name may be,
  // 0 for no limit: half of what the frame leaves, and less where a value
  // needs more than the rest and the block then fits; above, all of it.
  int64_t placeNames(int64_t words, int64_t valueLeast, bool truncate);
  bool namesAbove() const { return above_; }
  // A stream's later names, their widest word `words`: where they would not
  // have stood beside the values from the first (placeNames, values counted
  // kLeastValues), every name stands above its value from the next block
  // on. Whether they moved.
  bool moveNamesAbove(int64_t words, bool truncate);
  // The widest a line of a later name may be, as placeNames placed them.
  int64_t nameRoom() const;
  // With the names laid out that wide: the widest a line of a value may be
  // (valueRoom, 0 for no limit), what the frame and the names leave, and no
  // more than mW where cells wrap or are cut; and the widest any line of a
  // value may be with fitWidth, what nothing else breaks broken there
  // (valueWhole, 0 for no limit).
  void setNameWidth(int64_t width);
  int64_t valueRoom() const { return room_; }
  int64_t valueWhole() const { return whole_; }
  // A stream's names, widest `need`, once it has started: where they need
  // more than their width, it takes a quarter more (within nameRoom), and
  // the values what room is left them, their width never more than that.
  // Whether the names' column widened: the block written is then closed.
  bool widenNames(int64_t need);
  Width width() const { return width_; }

  // The values' width for the next records, whose widest line is `widest`
  // and the last of which is record `last`. What a stream has written is
  // never narrowed; `widened`: a block of a stream widens, after the last
  // one is closed.
  struct Block {
    int64_t width;
    bool widened;
  };
  Block block(int64_t widest, size_t last);

  // A block's columns, flush left: the names and the values `valueWidth`
  // wide, or, the names above, one column for both (evened for the
  // frame's glyphs).
  PlannedColumns columns(int64_t valueWidth) const;

 private:
  // `valueWidth`, or wider where the label of record `last` needs it, with
  // a glyph of the rule on either side.
  int64_t labelled(int64_t valueWidth, size_t last) const;
  // Half of what the frame leaves the names and values.
  int64_t half() const { return std::max<int64_t>((fitWidth_ - frame_) / 2, 1); }

  FrameGeometry geometry_;
  Width width_;
  bool named_;
  bool wraps_;         // values wrap or are cut at mW
  bool labelRule_;     // the rule that names records is drawn
  int64_t ruleGlyph_;  // its glyph's columns
  int64_t mW_, fitWidth_;
  int64_t frame_ = 0;     // the columns the frame takes with both columns empty
  int64_t frameOne_ = 0;  // and with one column, names above values
  bool above_ = false;
  int64_t nameWidth_ = 0;
  int64_t room_ = 0, whole_ = 0;
  int64_t fixed_ = 0;     // a stream's value width, once its first rows are out
  bool started_ = false;  // a stream's first block is out
};

}  // namespace gridtext

#endif  // GRIDTEXT_COLUMN_PLAN_H_
