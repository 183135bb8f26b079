#include "gridtext/column_plan.h"

#include <algorithm>
#include <queue>
#include <string>
#include <span>
#include <utility>

#include "gridtext/cell_measure.h"
#include "gridtext/cell_store.h"
#include "gridtext/formats.h"
#include "gridtext/cut.h"
#include "gridtext/util.h"
#include "gridtext/widening.h"

namespace gridtext {

ColumnPlan::ColumnPlan(const Options& o, const Style& s) : ColumnPlan(o, s, FormatOf(s)) {}

ColumnPlan::ColumnPlan(const Options& o, const Style& s, const OutputFormat& f)
    : align_(o.align),
      hAlign_(o.hAlign),
      declaredColumns_(o.columnWidths.size()),
      mW_(std::max<int64_t>(o.mW, 1)),
      // Cells written whole are never fitted; no width is narrower than
      // what fitting can keep.
      fitWidth_((o.autoWrap || o.truncate) && !f.cellsWhole && o.fitWidth > 0 ? std::max(o.fitWidth, LeastWidth(o, s))
                                                                               : 0),
      truncate_(o.truncate),
      leaveOut_(o.leaveOut && !f.cellsWhole),
      fixedWidths_(o.fixedWidths),
      leastWidth_(f.leastWidth),
      cellsWhole_(f.cellsWhole),
      geometry_(s, DrawnOf(s, o)) {
  settings_.resize(std::max({o.columnAlign.size(), o.headerColumnAlign.size(), o.columnWidths.size()}));
  for (size_t c = 0; c < settings_.size(); ++c) {
    ColumnSetting& setting = settings_[c];
    setting.align = c < o.columnAlign.size() ? o.columnAlign[c] : o.align;
    setting.headerAlign = c < o.headerColumnAlign.size() ? o.headerColumnAlign[c] : o.hAlign;
    setting.declared = c < o.columnWidths.size() ? std::clamp<int64_t>(o.columnWidths[c], 1, kWidestDeclared) : 0;
  }
}

int64_t ColumnPlan::LeastWidth(const Options& o, const Style& s) {
  return std::max(FrameGeometry(s, DrawnOf(s, o)).total(std::vector<int64_t>{8, 1}), RecordPlan::LeastWidth(o, s));
}

int64_t ColumnPlan::widthOf(const CellStore& store, size_t c) const {
  return c < pinned_.size() && pinned_[c] > 0 ? pinned_[c] : store.width(c);
}

PlannedColumns ColumnPlan::decide(const CellStore& store) const {
  const size_t shown = shownOf(store);
  PlannedColumns out;
  out.leftOut = leavesOut(store);
  const size_t n = shown + out.leftOut;
  out.widths.resize(n);
  out.aligns.resize(n);
  out.headerAligns.resize(n);
  if (out.leftOut) {
    // The "…" column: its title, or without a header the mark of each row
    // with cells not shown; flush left.
    out.widths[shown] = std::max<int64_t>(DisplayWidth(internal::kEllipsis), leastWidth_);
    LaidAlign& align = out.aligns[shown];
    LaidAlign& headerAlign = out.headerAligns[shown];
    align = LaidOut(align_);
    headerAlign = LaidOut(hAlign_);
    if (align == ALIGN_AUTO) {
      align = ALIGN_LEFT;
      if (headerAlign == ALIGN_DEFAULT || headerAlign == ALIGN_AUTO) headerAlign = ALIGN_LEFT;
    }
  }
  bool decimal = false;
  for (size_t c = 0; c < shown; ++c) {
    const ColumnSetting s = setting(c);
    LaidAlign& align = out.aligns[c];
    LaidAlign& headerAlign = out.headerAligns[c];
    align = LaidOut(s.align);
    headerAlign = LaidOut(s.headerAlign);
    if (align == ALIGN_AUTO) {
      const bool numbers = store.allNumbers(c);
      align = numbers ? ALIGN_DECIMAL : ALIGN_LEFT;
      if (headerAlign == ALIGN_DEFAULT || headerAlign == ALIGN_AUTO) headerAlign = numbers ? ALIGN_RIGHT : ALIGN_LEFT;
    }
    decimal = decimal || align == ALIGN_DECIMAL;
    out.widths[c] = std::max({widthOf(store, c), leastWidth_, s.declared, c < floors_.size() ? floors_[c] : 0});
  }
  if (decimal) {
    // Decimal columns widen to hold the widest integer part beside the
    // widest fraction.
    out.decInt.assign(n, 0);
    out.decFrac.assign(n, 0);
    for (size_t c = 0; c < shown; ++c) {
      if (out.aligns[c] != ALIGN_DECIMAL) continue;
      const DecimalBlock b = store.decimalBlock(c);
      out.decInt[c] = b.whole;
      out.decFrac[c] = b.fraction;
      out.widths[c] = std::max(out.widths[c], b.whole + b.fraction);
    }
  }
  for (size_t c = 0; c < n; ++c) out.widths[c] = geometry_.filled(c, out.widths[c], n);
  return out;
}

bool ColumnPlan::fits(const CellStore& store) const { return total(decide(store)) <= fitWidth_; }

int64_t ColumnPlan::readableHeader(const CellStore& store, size_t c) const {
  if (c >= store.headerCells().size()) return 0;
  const std::string_view h = store.headerText(c);
  const size_t word = std::min(h.find(' '), h.size());
  // A header cut after its first word shows the word whole, then the ellipsis.
  const int64_t ellipsis = word < h.size() ? DisplayWidth(internal::kEllipsis) : 0;
  return std::min<int64_t>(DisplayWidth(h.substr(0, word)) + ellipsis, 8);
}

size_t ColumnPlan::shownColumns(const CellStore& store) const {
  const PlannedColumns p = decide(store);
  std::vector<int64_t> widths;
  size_t shown = 0;
  for (size_t c = 0; c < store.columns(); ++c) {
    // The header's words are whole in what the store cannot narrow below.
    int64_t least = truncate_ ? std::max<int64_t>(readableHeader(store, c), 1)
                              : std::max({ShortWordsWhole(store.leastWidths(c)), leastWidth_, int64_t{1}});
    least = std::max(least, setting(c).declared);
    if (!p.decInt.empty()) least = std::max(least, p.decInt[c] + p.decFrac[c]);
    widths.push_back(least);
    widths.push_back(1);  // the "…" column after it
    if (geometry_.total(widths) > fitWidth_) break;
    widths.pop_back();
    shown = c + 1;
  }
  return shown;
}

void ColumnPlan::restore(CellStore& store) {
  store.restore();
  narrowed_.clear();
}

int64_t ColumnPlan::narrowColumn(CellStore& store, size_t c, CellStore::Request r) {
  const int64_t was = store.width(c);
  // No cell wider than the wrapping width, but for what nothing breaks.
  if (!r.forced) r.limit = std::min(r.limit, mW_);
  int64_t width = store.layOutColumn(c, r);
  if (width < was && width > r.limit) {
    // A value (or a character) wider than the limit widens the column: its
    // cells are laid out at that width, none narrower than their column.
    store.dropLaidOut();
    r.limit = width;
    width = store.layOutColumn(c, r);
  }
  if (width >= was) {
    // A column that cannot narrow (a word, or a character, as wide as it)
    // keeps what it had.
    store.dropLaidOut();
    return was;
  }
  store.keepLaidOut();
  ++narrowings_;
  if (narrowed_.size() <= c) narrowed_.resize(store.columns());
  // Later cells are laid out at the width the column took, which its lines
  // may leave narrower than the limit.
  r.limit = std::min(r.limit, width);
  narrowed_[c].push_back(r);
  return width;
}

void ColumnPlan::fit(CellStore& store, bool wholeWords) {
  // Each fit starts from the cells as given, whatever an earlier one narrowed.
  restore(store);
  // Lines that narrowing makes may be numbers that widen a decimal column's
  // block: narrowing goes on from there while it changes anything.
  for (int round = 0; round < 4; ++round) {
    const size_t before = narrowings_;
    narrow(store, wholeWords);
    if (narrowings_ == before || fits(store)) return;
  }
}

// One pass of fitting: the table's excess over fitWidth, what each column
// cannot narrow below, and the steps that narrow them.
class ColumnPlan::Narrowing {
 public:
  Narrowing(ColumnPlan& plan, CellStore& store) : plan_(plan), store_(store), n_(plan.shownOf(store)) {
    const PlannedColumns start = plan.decide(store);
    all_ = start.widths.size();
    excess_ = plan.total(start) - plan.fitWidth_;
    if (start.decInt.empty()) return;
    blocks_.resize(n_);
    for (size_t c = 0; c < n_; ++c) blocks_[c] = start.decInt[c] + start.decFrac[c];
  }

  bool done() const { return excess_ <= 0; }

  // What each column cannot narrow below, with whole words or without, for
  // the pass at hand (a table of many columns keeps one such floor, not
  // both). These are bounds from below: a column may stop wider, where the
  // lines its words make are. A decimal column is never narrower than its
  // block of numbers, nor a declared one than its width.
  const std::vector<int64_t>& floor(bool breakWords) {
    if (floorOf_ == static_cast<int>(breakWords)) return floor_;
    floor_.resize(n_);
    const int64_t ellipsis = DisplayWidth(internal::kEllipsis);
    for (size_t c = 0; c < n_; ++c) {
      if (c < plan_.pinned_.size() && plan_.pinned_[c] > 0) {
        floor_[c] = now(c);  // fixed: not narrowed here
        continue;
      }
      const CellStore::Least l = store_.leastWidths(c);
      const int64_t broken = plan_.leaveOut_ ? ShortWordsWhole(l) : l.character;
      const int64_t least = !breakWords  ? l.word
                            : plan_.truncate_ ? std::max(ellipsis, plan_.readableHeader(store_, c))
                                              : broken;
      floor_[c] = std::max(least, declared(c));
    }
    floorOf_ = breakWords;
    return floor_;
  }

  // The excess left with every column at `floor`, or at its own width when
  // that is narrower.
  int64_t excessAt(const std::vector<int64_t>& floor) const {
    int64_t e = excess_;
    for (size_t c = 0; c < n_; ++c) e -= printed(c, now(c)) - printed(c, std::min(floor[c], now(c)));
    return e;
  }

  // Every column down to its floor at once, one layout per cell.
  void toFloor(bool breakWords) {
    const std::vector<int64_t>& f = floor(breakWords);
    for (size_t c = 0; c < n_; ++c) {
      if (f[c] < now(c)) refit(c, std::max(f[c], lowest(c, breakWords)), breakWords);
    }
    excess_ = plan_.total(plan_.decide(store_)) - plan_.fitWidth_;
  }

  // The columns come down together to the lowest level that, judged by
  // their floors, still leaves the table too wide: one layout a cell, not
  // one per column of narrowing.
  void level(bool breakWords) {
    const std::vector<int64_t>& f = floor(breakWords);
    auto reduction = [&](int64_t level) {
      int64_t r = 0;
      for (size_t c = 0; c < n_; ++c) r += printed(c, now(c)) - printed(c, std::max(std::min(now(c), level), f[c]));
      return r;
    };
    int64_t low = 0, high = 0;
    for (size_t c = 0; c < n_; ++c) high = std::max(high, now(c));
    while (low < high) {  // the highest level whose reduction is enough
      const int64_t mid = low + (high - low + 1) / 2;
      if (reduction(mid) >= excess_) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    const int64_t level = low + 1;
    for (size_t c = 0; c < n_; ++c) {
      const int64_t was = now(c);
      if (was <= level || f[c] >= was) continue;
      excess_ -= printed(c, was) - printed(c, refit(c, std::max({level, f[c], lowest(c, breakWords)}), breakWords));
    }
  }

  // The widest column narrows by a column at a time, the last of equals
  // first, until the table fits.
  void widestFirst(bool breakWords) {
    const std::vector<int64_t>& f = floor(breakWords);
    std::priority_queue<std::pair<int64_t, size_t>> widest;
    for (size_t c = 0; c < n_; ++c) {
      if (now(c) > f[c]) widest.push({now(c), c});
    }
    while (excess_ > 0 && !widest.empty()) {
      const auto [width, c] = widest.top();
      widest.pop();
      const int64_t narrowed = refit(c, std::max(width - 1, lowest(c, breakWords)), breakWords);
      if (narrowed >= width) continue;  // a word, or a character, as wide as it
      excess_ -= printed(c, width) - printed(c, narrowed);
      if (narrowed > f[c]) widest.push({narrowed, c});
    }
  }

 private:
  int64_t now(size_t c) const { return plan_.widthOf(store_, c); }
  // The width column c prints for cells `width` wide.
  int64_t printed(size_t c, int64_t width) const { return plan_.geometry_.filled(c, std::max(width, block(c)), all_); }
  int64_t refit(size_t c, int64_t limit, bool breakWords) {
    return plan_.narrowColumn(store_, c, {.limit = limit, .breakWords = breakWords, .fitting = true});
  }
  int64_t lowest(size_t c, bool breakWords) const { return std::max<int64_t>(breakWords ? block(c) : declared(c), 1); }
  int64_t declared(size_t c) const { return plan_.setting(c).declared; }
  // The least a column prints at: its block of numbers, or its declared width.
  int64_t block(size_t c) const { return std::max(blocks_.empty() ? 0 : blocks_[c], declared(c)); }

  ColumnPlan& plan_;
  CellStore& store_;
  size_t n_;    // the columns narrowed: those shown
  size_t all_ = 0;  // the table's, a "…" column included
  int64_t excess_;
  std::vector<int64_t> blocks_;  // with decimal columns: their blocks' widths
  std::vector<int64_t> floor_;
  int floorOf_ = -1;             // the pass floor_ is for: whole words (0), broken (1)
};

bool ColumnPlan::beyondReach(CellStore& store) {
  Narrowing pass(*this, store);
  return !pass.done() && pass.excessAt(pass.floor(true)) > 0;
}

void ColumnPlan::narrow(CellStore& store, bool wholeWords) {
  Narrowing pass(*this, store);
  if (pass.done()) return;
  // Too wide even with every column down to its widest character (or a
  // value): breaking words would cut every cell and fit nothing, so words
  // stay whole. A cut, or a table that just fits there, goes there at once.
  if (const int64_t leastExcess = pass.excessAt(pass.floor(true)); !wholeWords && leastExcess >= 0) {
    if (leastExcess > 0 && !truncate_) {
      wholeWords = true;
    } else {
      pass.toFloor(true);
      return;
    }
  }
  // First words stay whole; then, when the table is still too wide, they
  // break. Truncation cuts anywhere: its one pass is the second.
  for (const bool breakWords : {false, true}) {
    if (truncate_ && !breakWords) continue;
    if (wholeWords && breakWords) return;
    if (pass.excessAt(pass.floor(breakWords)) >= 0) {
      // Even at the floor of this pass too wide: the next pass begins there.
      pass.toFloor(breakWords);
    } else {
      pass.level(breakWords);
      if (!pass.done()) pass.widestFirst(breakWords);
    }
    if (pass.done()) return;
  }
}

bool ColumnPlan::fitAroundDeclared(CellStore& store, bool wholeWords) {
  // Fitting narrows the other columns, the declared ones counted at their
  // widths: they are laid out at them by fixWidths.
  pinned_.assign(declaredColumns_, 0);
  for (size_t c = 0; c < declaredColumns_; ++c) pinned_[c] = setting(c).declared;
  fit(store, wholeWords);
  const bool fitted = fits(store);
  pinned_.clear();
  return fitted;
}

void ColumnPlan::fixWidths(CellStore& store, bool rowsFollow) {
  store.ensureColumns(declaredColumns_);
  floors_.assign(store.columns(), 0);
  for (size_t c = 0; c < store.columns(); ++c) {
    // Two columns hold any character: a later row's too.
    const int64_t width = std::max<int64_t>(c < declaredColumns_ ? setting(c).declared : store.width(c), rowsFollow ? 2 : 1);
    // Own lines or not: the column is declared. Cells written whole (a
    // Markdown table's) are never wrapped or cut: a reader wraps them.
    if (!cellsWhole_ && store.width(c) > width) narrowColumn(store, c, {.limit = width, .breakWords = true, .forced = true, .fitting = true});
    floors_[c] = width;  // wider only where a character is
  }
}

PlannedColumns ColumnPlan::startStream(const CellStore& store) {
  PlannedColumns p = decide(store);
  const size_t n = p.widths.size();
  needs_.assign(n, 0);
  least_.assign(n, 0);
  if (p.decInt.empty()) return p;
  wantWhole_.assign(n, -1);
  wantFrac_.assign(n, -1);
  // What the kept rows print is the same, as the block stands right.
  whole_ = p.decInt;
  for (size_t c = 0; c < n; ++c) p.decInt[c] = p.widths[c] - p.decFrac[c];
  return p;
}

std::optional<PlannedColumns> ColumnPlan::fitRow(CellStore& store, const PlannedColumns& now) {
  // Cells written whole never widen their columns: a reader wraps them.
  if (cellsWhole_) return std::nullopt;
  if (!fixedWidths_) return widen(store, now);
  for (size_t c = 0; c < store.lastRowCells(); ++c) {
    if (store.rowWidth(c) > now.widths[c]) store.wrapCell(c, now.widths[c], true);
  }
  return std::nullopt;
}

std::optional<PlannedColumns> ColumnPlan::widen(CellStore& store, const PlannedColumns& now) {
  const size_t count = store.lastRowCells();
  // What each cell needs; in a decimal column whose block does not hold the
  // cell's numbers, also the block they need: the widest integer part so
  // far beside the widest fraction.
  bool fits = true;
  for (size_t c = 0; c < count; ++c) {
    needs_[c] = store.rowWidth(c);
    fits = fits && needs_[c] <= now.widths[c];
    // holdsRow's, where it asked for this row.
    if (!leastKnown_) least_[c] = needs_[c] > now.widths[c] ? LeastOfCell(store, c) : 0;
    if (now.aligns[c] != ALIGN_DECIMAL) continue;
    const DecimalBlock b = store.decimalBlockOf(store.cellAt(c));
    wantWhole_[c] = -1;
    if (b.whole <= now.decInt[c] && b.fraction <= now.decFrac[c]) {
      whole_[c] = std::max(whole_[c], b.whole);
      continue;
    }
    fits = false;
    wantWhole_[c] = std::max(whole_[c], b.whole);
    wantFrac_[c] = std::max(now.decFrac[c], b.fraction);
    needs_[c] = std::max(needs_[c], wantWhole_[c] + wantFrac_[c]);
    least_[c] = needs_[c];  // a number is never broken
  }
  leastKnown_ = false;
  if (fits) return std::nullopt;
  const int64_t room = fitWidth_ > 0 ? fitWidth_ - total(now) : kNoLimit;
  PlannedColumns next = now;
  next.widths = WidenedWidths(now.widths, std::span(needs_).first(count), std::span(least_).first(count), mW_, room);
  std::vector<int64_t>& widths = next.widths;
  // A cell that the limit leaves no room for wraps in its column; what
  // nothing breaks (a value, a character) widens its column by what it
  // needs of the room left, and is broken where that is not enough.
  int64_t spare = room;
  if (fitWidth_ > 0) {
    std::vector<int64_t> filled(widths.size());
    for (size_t c = 0; c < widths.size(); ++c) filled[c] = geometry_.filled(c, widths[c], widths.size());
    spare = std::max<int64_t>(fitWidth_ - geometry_.total(filled), 0);
  }
  for (size_t c = 0; c < count; ++c) {
    if (store.rowWidth(c) <= widths[c]) continue;
    const int64_t was = widths[c];
    widths[c] = wrapInRoom(store, c, widths[c], spare);
    spare -= geometry_.filled(c, widths[c], widths.size()) - geometry_.filled(c, was, widths.size());
  }
  bool changed = widths != now.widths;
  for (size_t c = 0; c < count && !next.decInt.empty(); ++c) {
    const int64_t whole = wantWhole_[c], frac = wantFrac_[c];
    if (now.aligns[c] != ALIGN_DECIMAL || whole < 0 || whole + frac > widths[c]) continue;
    // A fraction that grows takes a quarter more, as a column does.
    if (frac > next.decFrac[c]) {
      next.decFrac[c] = std::max(std::min(Widened(frac, kNoLimit), widths[c] - whole), frac);
      changed = true;
    }
    whole_[c] = whole;
  }
  if (!changed) return std::nullopt;
  for (size_t c = 0; c < next.decInt.size(); ++c) next.decInt[c] = widths[c] - next.decFrac[c];
  for (size_t c = 0; c < widths.size(); ++c) widths[c] = geometry_.filled(c, widths[c], widths.size());
  return next;
}

int64_t ColumnPlan::LeastOfCell(const CellStore& store, size_t c) const {
  // Truncated cells are cut anywhere; short words stay whole, as where
  // columns may be left out.
  if (truncate_) return 0;
  const Least l = LeastOf(store.dataText(c), false, false, true);
  return ShortWordsWhole(l);
}

int64_t ColumnPlan::wrapInRoom(CellStore& store, size_t c, int64_t width, int64_t spare) {
  const int64_t wrapped = store.wrapCell(c, width, false);
  if (wrapped <= width) return width;
  // Without a limit the column is as wide as the cell needs.
  const int64_t room = fitWidth_ > 0 ? width + std::max<int64_t>(spare, 0) : wrapped;
  int64_t taken = std::min(wrapped, room);
  // A two-column rule glyph evens the column: within the room.
  const size_t n = store.columns();
  while (taken > width && geometry_.filled(c, taken, n) - geometry_.filled(c, width, n) > spare) --taken;
  // Broken at the width the column prints at; a character wider than that
  // widens it past the room, nothing breaking it, and the cell is laid out
  // again at that.
  taken = geometry_.filled(c, taken, n);
  if (const int64_t broken = store.wrapCell(c, taken, true); broken > taken) {
    taken = broken;
    store.wrapCell(c, taken, true);
  }
  return taken;
}

int64_t ColumnPlan::titleWidth(const CellStore& store, size_t c) const {
  int64_t title = 0;
  if (c < store.headerCells().size()) {
    const Cell& h = store.headerCells()[c];
    for (size_t i = 0; i < h.count(); ++i) title = std::max<int64_t>(title, store.lineOf(h, i).width);
  }
  return std::max(title, leastWidth_);
}

bool ColumnPlan::holdsRow(const CellStore& store, const PlannedColumns& now) {
  const size_t n = store.columns(), cells = store.lastRowCells(), had = now.widths.size();
  // Most rows fit the block as it is.
  bool wider = n > had;
  for (size_t c = 0; c < std::min(cells, had) && !wider; ++c) wider = store.rowWidth(c) > now.widths[c];
  if (fitWidth_ <= 0 || !wider) return true;
  std::vector<int64_t>& widths = scratch_;
  widths.resize(n);
  least_.resize(std::max(least_.size(), n), 0);
  for (size_t c = 0; c < n; ++c) {
    const int64_t width = c < had ? now.widths[c] : titleWidth(store, c);
    // Kept for widen, which asks the same of the row's cells.
    if (c < cells) least_[c] = store.rowWidth(c) > width ? LeastOfCell(store, c) : 0;
    widths[c] = geometry_.filled(c, std::max(width, c < cells ? least_[c] : 0), n);
  }
  leastKnown_ = true;
  return geometry_.total(widths) <= fitWidth_;
}

PlannedColumns ColumnPlan::addColumns(CellStore& store, const PlannedColumns& now) {
  const size_t from = now.widths.size(), n = store.columns();
  const PlannedColumns all = decide(store);
  PlannedColumns next = now;
  next.widths.resize(n, 0);
  next.aligns.assign(all.aligns.begin(), all.aligns.end());
  next.headerAligns.assign(all.headerAligns.begin(), all.headerAligns.end());
  std::copy(now.aligns.begin(), now.aligns.end(), next.aligns.begin());
  std::copy(now.headerAligns.begin(), now.headerAligns.end(), next.headerAligns.begin());
  const bool decimal = !all.decInt.empty();
  if (decimal) {
    next.decInt.resize(n, 0);
    next.decFrac.resize(n, 0);
    whole_.resize(n, 0);
    wantWhole_.resize(n, -1);
    wantFrac_.resize(n, -1);
  }
  needs_.resize(n, 0);
  least_.resize(n, 0);
  if (narrowed_.size() < n && !narrowed_.empty()) narrowed_.resize(n);
  if (!floors_.empty()) floors_.resize(n, 0);
  // Fixed widths: the room the limit leaves the new columns, shared among them.
  const int64_t share = fitWidth_ > 0 ? std::max<int64_t>((fitWidth_ - total(next)) / int64_t(n - from), 1) : kNoLimit;
  for (size_t c = from; c < n; ++c) {
    const int64_t title = titleWidth(store, c);
    // With a limit a new column starts as its header, and the row's cells
    // widen it below as they widen the others, by need, the least first.
    int64_t width = fitWidth_ <= 0 ? std::max(all.widths[c], title) : title;
    if (fixedWidths_) {
      width = std::max(std::min(all.widths[c], share), title);
      if (c < store.lastRowCells() && store.rowWidth(c) > width) width = wrapInRoom(store, c, width, 0);
    }
    if (c < floors_.size()) floors_[c] = width;
    if (decimal && next.aligns[c] == ALIGN_DECIMAL) {
      next.decFrac[c] = all.decFrac[c];
      whole_[c] = all.decInt[c];
      width = std::max(width, all.decInt[c] + all.decFrac[c]);
      next.decInt[c] = width - next.decFrac[c];
    }
    next.widths[c] = geometry_.filled(c, width, n);
  }
  if (std::optional<PlannedColumns> wider = fitRow(store, next)) return *std::move(wider);
  return next;
}

// ---------------------------------------------------------------------------
// The record view's columns.

RecordPlan::RecordPlan(const Options& frame, const Style& s, int64_t fitWidth, bool named, Width width)
    : geometry_(s, DrawnOf(s, frame)),
      width_(width),
      named_(named),
      wraps_(frame.autoWrap || frame.truncate),
      labelRule_(DrawnOf(s, frame).row),
      ruleGlyph_(DisplayWidth(s.row.horizontal)),
      mW_(std::max<int64_t>(frame.mW, 1)),  // as the table's plan clamps it
      fitWidth_(fitWidth) {
  frame_ = geometry_.total(columns(0).widths);
  frameOne_ = geometry_.total(std::vector<int64_t>{geometry_.filled(0, 0, 1)});
}

Options RecordPlan::FrameOptions(const Options& table) {
  Options o = table;
  o.rowLine = true;
  o.hdrLine = true;
  return o;
}

int64_t RecordPlan::LeastWidth(const Options& table, const Style& s) {
  const Options o = FrameOptions(table);
  const FrameGeometry g(s, DrawnOf(s, o));
  return g.total(std::vector<int64_t>{g.filled(0, kIndent + kLeastValues, 1)});
}

int64_t RecordPlan::placeNames(int64_t words, int64_t valueLeast, bool truncate) {
  if (fitWidth_ <= 0) return 0;
  // Narrower names only where that makes the block fit.
  const int64_t beside = fitWidth_ - frame_ - valueLeast;
  const int64_t room = beside >= 1 ? std::min(half(), beside) : half();
  above_ = named_ && !truncate && words > std::min(half(), beside);
  return above_ ? nameRoom() : room;
}

bool RecordPlan::moveNamesAbove(int64_t words, bool truncate) {
  if (above_ || !named_ || truncate || fitWidth_ <= 0 || words <= std::min(half(), fitWidth_ - frame_ - kLeastValues)) {
    return false;
  }
  above_ = true;
  setNameWidth(nameWidth_);
  // Values keep the first rows' width, or take the room they now have.
  if (width_ == Width::kFromFirst && fixed_ > 0) room_ = fixed_;
  if (width_ == Width::kRoom && fixed_ > 0) fixed_ = room_;
  return true;
}

int64_t RecordPlan::nameRoom() const {
  if (fitWidth_ <= 0) return 0;
  return above_ ? std::max<int64_t>(fitWidth_ - frameOne_, 1) : half();
}

void RecordPlan::setNameWidth(int64_t width) {
  nameWidth_ = width;
  room_ = wraps_ ? mW_ : 0;
  whole_ = 0;
  if (fitWidth_ > 0) {
    whole_ = std::max<int64_t>(above_ ? fitWidth_ - frameOne_ - kIndent : fitWidth_ - frame_ - nameWidth_, 1);
    room_ = std::min(room_, whole_);
  }
}

bool RecordPlan::widenNames(int64_t need) {
  if (need <= nameWidth_) return false;
  if (above_) {
    // The names have the column to themselves: it widens only for a name
    // wider than the values' lines.
    const int64_t column = std::max(nameWidth_, kIndent + fixed_);
    nameWidth_ = need;
    return need > column;
  }
  const int64_t room = nameRoom();
  const int64_t width = nameWidth_ == 0 ? need : Widened(need, mW_);  // the first names: as wide as they are
  setNameWidth(room > 0 ? std::min(width, std::max(room, need)) : width);
  // The first rows' width holds, unless the room left is now narrower.
  if (width_ == Width::kFromFirst && fixed_ > 0) fixed_ = room_ = room_ > 0 ? std::min(room_, fixed_) : fixed_;
  if (width_ == Width::kRoom && whole_ > 0) fixed_ = std::min(fixed_, whole_);
  return true;
}

int64_t RecordPlan::labelled(int64_t valueWidth, size_t last) const {
  if (!labelRule_) return valueWidth;
  const int64_t label = static_cast<int64_t>(std::to_string(last).size()) + 4 + 2 * std::max<int64_t>(ruleGlyph_, 1);
  // What the rule runs over: the columns and their padding, the junction aside.
  const std::vector<int64_t> widths = columns(valueWidth).widths;
  int64_t runs = 0;
  for (size_t c = 0; c < widths.size(); ++c) {
    runs += geometry_.padBefore(c) + widths[c] + geometry_.padAfter(c, widths.size(), widths.size());
  }
  if (label <= runs) return valueWidth;
  // Above, the values widen the one column only past the names.
  return above_ ? std::max(valueWidth, std::max(nameWidth_, kIndent + valueWidth) + label - runs - kIndent)
                : valueWidth + label - runs;
}

RecordPlan::Block RecordPlan::block(int64_t widest, size_t last) {
  if (width_ == Width::kOfRows) return {labelled(widest, last), false};
  if (width_ == Width::kFromFirst || room_ > 0) {
    if (fixed_ == 0) {
      // Two columns hold any character; later values wrap in the width.
      fixed_ = width_ == Width::kFromFirst ? std::max<int64_t>(widest, 2) : room_;
      if (width_ == Width::kFromFirst) room_ = fixed_;
      return {fixed_, false};
    }
    // Wider lines are what nothing breaks: the block takes what they need,
    // and a quarter more, within the room.
    if (widest <= fixed_) return {fixed_, false};
    fixed_ = whole_ > 0 ? std::min(Widened(widest, whole_), whole_) : Widened(widest, mW_);
    if (width_ == Width::kFromFirst) room_ = fixed_;
    return {fixed_, true};
  }
  // Without a limit, the first records' width, then a quarter more than a
  // wider one needs.
  const int64_t need = labelled(widest, last);
  if (started_ && need <= fixed_) return {fixed_, false};
  const bool widened = started_;
  fixed_ = widened ? Widened(need, mW_) : need;
  started_ = true;
  return {fixed_, widened};
}

PlannedColumns RecordPlan::columns(int64_t valueWidth) const {
  PlannedColumns p;
  p.widths = above_    ? std::vector<int64_t>{std::max(nameWidth_, kIndent + valueWidth)}
             : named_ ? std::vector<int64_t>{nameWidth_, valueWidth}
                      : std::vector<int64_t>{valueWidth};
  const size_t n = p.widths.size();
  for (size_t c = 0; c < n; ++c) p.widths[c] = geometry_.filled(c, p.widths[c], n);
  p.aligns.assign(n, ALIGN_LEFT);
  p.headerAligns.assign(n, ALIGN_LEFT);
  return p;
}

}  // namespace gridtext
