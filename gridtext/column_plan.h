// Every column's printed width and alignment, decided here and nowhere else:
// from what the store measured, each column's settings (alignment, header
// alignment, declared width), the frame and the limits. Fitting narrows
// columns here, in named steps; a streamed table's widths are fixed and
// widened here. The store lays cells out again at the widths chosen; the
// layout and the printer only read them. Internal to gridtext.
#ifndef GRIDTEXT_COLUMN_PLAN_H_
#define GRIDTEXT_COLUMN_PLAN_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "gridtext/table.h"

namespace gridtext {

class CellStore;
class Layout;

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

// What the plan decides for a layout: per column its width as printed (the
// frame's even widening aside), its alignments, and with decimal columns
// the widest integer part and fraction of their numbers.
struct PlannedColumns {
  std::vector<int64_t> widths;
  std::vector<LaidAlign> aligns;        // data alignment per column, ALIGN_AUTO decided
  std::vector<LaidAlign> headerAligns;  // header alignment per column
  std::vector<int64_t> decInt, decFrac;
};

class ColumnPlan {
 public:
  // `fitWidth`: the table's limit, 0 for none.
  ColumnPlan(const Options& o, int64_t fitWidth);

  ColumnSetting setting(size_t c) const {
    return c < settings_.size() ? settings_[c] : ColumnSetting{align_, hAlign_, 0};
  }
  size_t declaredColumns() const { return declaredColumns_; }

  // The columns as the store holds them: ALIGN_AUTO decided from the store's
  // counts, decimal columns widened to their blocks of numbers, declared
  // columns to their widths.
  void decide(const CellStore& store, bool markdown, PlannedColumns& out) const;

  // Whether the table, laid out as the store holds it, is within fitWidth.
  bool fits(const CellStore& store, const Options& o, const Style& s) const;
  // Narrows the columns (the store lays their cells out again) until the
  // table fits fitWidth: first with whole words, then with words broken,
  // unless `wholeWords`. Each fit starts from the cells as given.
  void fit(CellStore& store, const Options& o, const Style& s, bool wholeWords);

  // A streamed table's widths, once: with fixed widths, fitted with the
  // declared columns counted at their widths (whether it then fits, with
  // whole words where `wholeWords`), then fixed.
  bool fitAroundDeclared(CellStore& store, const Options& o, const Style& s, bool wholeWords);
  void fixWidths(CellStore& store, bool rowsFollow);
  // The block a streamed table starts with, laid out: a decimal column's
  // block fills its column, so that a later number whose integer part fits
  // beside the widest fraction is aligned with the rest.
  void startStream(Layout& layout);
  // A streamed row, appended last, made to fit the block's columns: with
  // fixed widths wrapped (and cut) to them; otherwise the widths of the next
  // block when the row needs wider columns, its cells laid out again in them.
  struct NextBlock {
    std::vector<int64_t> widths, decInt, decFrac;
  };
  std::optional<NextBlock> fitRow(CellStore& store, const Layout& now, const Options& o, bool markdown);

 private:
  class Narrowing;
  void narrow(CellStore& store, const Options& o, const Style& s, bool wholeWords);
  // Column c's width before the frame: pinned while fitting around declared
  // widths, else as the store measured it.
  int64_t widthOf(const CellStore& store, size_t c) const;
  std::optional<NextBlock> widen(CellStore& store, const Layout& now, int64_t mW);

  std::vector<ColumnSetting> settings_;  // columns given an alignment or a width
  int64_t align_ = ALIGN_DEFAULT, hAlign_ = ALIGN_DEFAULT;
  size_t declaredColumns_ = 0;
  int64_t fitWidth_ = 0;
  bool truncate_ = false;
  std::vector<int64_t> pinned_;  // fitAroundDeclared's: declared widths, which fitting leaves alone
  std::vector<int64_t> floors_;  // the least each column prints at: fixed widths
  // A streamed table's, per decimal column: the widest integer part in its
  // blocks; and per column fitRow's scratch: what the row needs, and the
  // block its numbers need (integer part and fraction; -1 when they fit).
  std::vector<int64_t> whole_, needs_, wantWhole_, wantFrac_;
};

// ---------------------------------------------------------------------------
// The record view's columns. A record view is a table of two columns, the
// names (the header's titles) and the values (values alone when the table
// has no header), a block of lines for each record; its widths are decided
// here by rules of its own: names take at most half of the width, values
// the rest, no more than the limit cells wrap at.

class RecordPlan {
 public:
  // How wide the values are. kOfRows: as the widest value of the rows,
  // which come all at once. A stream's, whose rows come a few at a time:
  // kFromFirst, as the widest of the first rows (the kept ones; at least
  // two, and at most the room), later values wrapped to that; kRoom, as the
  // room values have (for rows that come one at a time from the first), or
  // without a limit as the first rows, widened by later ones as a streamed
  // table's columns are.
  enum class Width { kOfRows, kFromFirst, kRoom };

  // `frame`: the columns the frame takes of a line with both columns empty;
  // `fitWidth` the table's (0: no limit).
  RecordPlan(const Options& o, int64_t fitWidth, int64_t frame, bool named, Width width);

  // The widest a line of a name may be, 0 for no limit: half of what the
  // frame leaves, so that values keep the rest.
  int64_t nameRoom() const;
  // With the names laid out that wide: the widest a line of a value may be
  // (valueRoom, 0 for no limit), what the frame and the names leave, and no
  // more than mW where cells wrap or are cut.
  void setNameWidth(int64_t width);
  int64_t valueRoom() const { return room_; }

  // The values' width for the next records, whose widest line is `widest`,
  // their labels needing `labelled` (no less than `widest`). What a stream
  // has written is never narrowed; `widened`: a block of a stream widens,
  // after the last one is closed.
  struct Block {
    int64_t width;
    bool widened;
  };
  Block block(int64_t widest, int64_t labelled);
  Width width() const { return width_; }

  // A block's columns: the names and the values `valueWidth` wide, flush left.
  PlannedColumns columns(int64_t valueWidth) const { return Columns(named_, nameWidth_, valueWidth); }
  static PlannedColumns Columns(bool named, int64_t nameWidth, int64_t valueWidth);

 private:
  Width width_;
  bool named_;
  bool wraps_;  // values wrap or are cut at mW
  int64_t mW_, fitWidth_, frame_;
  int64_t nameWidth_ = 0;
  int64_t room_ = 0;
  int64_t fixed_ = 0;     // a stream's value width, once its first rows are out
  bool started_ = false;  // a stream's first block is out
};

}  // namespace gridtext

#endif  // GRIDTEXT_COLUMN_PLAN_H_
