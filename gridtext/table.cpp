#include "gridtext/table.h"

#include <algorithm>
#include <cstdint>
#include <queue>
#include <stdexcept>
#include <string>
#include <utility>

#include "gridtext/cell_store.h"
#include "gridtext/cut.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/layout.h"
#include "gridtext/printer.h"
#include "gridtext/record_view.h"
#include "gridtext/widening.h"

namespace gridtext {

static_assert(headerRowIdx == kHeaderRow);

Table NewWriter(Sink& out) { return NewWriter(out, Options{}); }
Table NewWriter(Sink& out, Options options) { return Table(out, std::move(options)); }

namespace {

// Throws std::invalid_argument when a glyph the table draws holds a control
// character outside a colour sequence: a line break or a tab in the frame
// would break every line of it.
void CheckGlyph(std::string_view glyph) {
  for (size_t i = 0; i < glyph.size(); ++i) {
    const auto b = static_cast<unsigned char>(glyph[i]);
    if (b == 0x1b) {
      if (const size_t n = internal::ColourLengthAt(glyph, i); n > 0) {
        i += n - 1;
        continue;
      }
    }
    size_t pos = i;
    const char32_t cp = b < 0x80 ? b : internal::DecodeAt(glyph, &pos);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      std::string shown;
      for (unsigned char g : glyph) {
        if (g >= 0x20 && g != 0x7F) {
          shown += static_cast<char>(g);
        } else {
          internal::AppendHex(shown, g);
        }
      }
      throw std::invalid_argument("gridtext: a frame glyph holds a control character: \"" + shown + "\"");
    }
  }
}

void CheckGlyphs(const Style& s, const Options& o) {
  for (const std::string* g : {&s.left, &s.separator, &s.right}) CheckGlyph(*g);
  for (const Style::Rule* r : DrawnOf(s, o).rulesOf(s)) {
    if (r == nullptr) continue;
    for (const std::string* g : {&r->left, &r->horizontal, &r->junction, &r->right}) CheckGlyph(*g);
  }
}

}  // namespace

Table::Table(Sink& sink, Options o)
    : out(&sink),
      options_(std::move(o)),
      style_(options_.style ? *options_.style : GlyphStyle(options_.pCenter, options_.pRow, options_.pColumn)) {
  CheckGlyphs(style_, options_);
  options_.mW = std::max<int64_t>(options_.mW, 1);
  // A pipe table's cells are written whole: a Markdown renderer wraps.
  const bool markdown = style_.markdown;
  Measuring m;
  m.autoWrap = options_.autoWrap && !markdown;
  m.reflowText = options_.reflowText;
  m.titles = options_.autoFmt;
  m.mW = options_.mW;
  m.truncate = options_.truncate && !markdown;
  m.markdown = markdown;
  fitWidth_ = m.autoWrap || m.truncate ? std::max<int64_t>(options_.fitWidth, 0) : 0;
  streams_ = options_.stream > 0 || !options_.columnWidths.empty();
  expanded_ = markdown ? Expanded::kNever : options_.expanded;
  // The record view reads each cell's own lines again.
  m.ownLines = expanded_ != Expanded::kNever;
  // Declared widths narrow their columns as fitting does.
  m.refit = fitWidth_ > 0 || streams_ || m.ownLines;
  store_ = std::make_unique<CellStore>(m);
}

Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

void Table::fitColumns(bool wholeWords) {
  // Each Render fits the cells as given, whatever an earlier one narrowed.
  store_->restore();
  // Lines that narrowing makes may be numbers that widen a decimal column's
  // block: narrowing goes on from there while it changes anything.
  for (int round = 0; round < 4; ++round) {
    const std::vector<int64_t> before = store_->cs;
    narrowColumns(wholeWords);
    if (store_->cs == before || fits()) return;
  }
}

bool Table::fits() const { return Layout(*store_, options_, style_, Layout::kWidthsOnly).total() <= fitWidth_; }

void Table::narrowColumns(bool wholeWords) {
  CellStore& store = *store_;
  const Layout start(store, options_, style_, Layout::kWidthsOnly);
  int64_t excess = start.total() - fitWidth_;
  if (excess <= 0) return;
  const size_t n = store.columns();
  // A decimal column is never narrower than its block of numbers, nor a
  // declared one than its width.
  std::vector<int64_t> block(n, 0), declared(n, 0);
  for (size_t c = 0; c < std::min(n, options_.columnWidths.size()); ++c) {
    declared[c] = std::max<int64_t>(options_.columnWidths[c], 1);
  }
  for (size_t c = 0; c < n; ++c) {
    block[c] = std::max(start.decInt.empty() ? 0 : start.decInt[c] + start.decFrac[c], declared[c]);
  }
  auto printed = [&](size_t c, int64_t width) { return start.filled(c, std::max(width, block[c])); };
  auto lowest = [&](size_t c, bool breakWords) { return std::max<int64_t>(breakWords ? block[c] : declared[c], 1); };
  // The excess left with every column at `least`, or the table's own when
  // that is narrower.
  auto excessAt = [&](const std::vector<int64_t>& least) {
    int64_t e = excess;
    for (size_t c = 0; c < n; ++c) e -= printed(c, store.cs[c]) - printed(c, std::min(least[c], store.cs[c]));
    return e;
  };
  // What each column cannot narrow below, with whole words and without.
  // These are bounds from below: a column may stop wider, where the lines
  // its words make are.
  std::vector<int64_t> wordLeast(n), least(n);
  const int64_t ellipsis = DisplayWidth(internal::kEllipsis);
  for (size_t c = 0; c < n; ++c) {
    if (c < pinned_.size() && pinned_[c] > 0) {
      wordLeast[c] = least[c] = store.cs[c];  // fixed: not narrowed here
      continue;
    }
    const CellStore::Least l = store.leastWidths(c);
    wordLeast[c] = std::max(l.word, declared[c]);
    least[c] = std::max(options_.truncate ? ellipsis : l.character, declared[c]);
  }
  // Too wide even with every column down to its widest character (or a
  // value): breaking words would cut every cell and fit nothing, so words
  // stay whole. A cut, or a table that just fits there, goes there at once,
  // one layout per cell.
  if (const int64_t leastExcess = excessAt(least); !wholeWords && leastExcess >= 0) {
    if (leastExcess > 0 && !options_.truncate) {
      wholeWords = true;
    } else {
      for (size_t c = 0; c < n; ++c) {
        if (least[c] < store.cs[c]) store.refit(c, lowest(c, true), true);
      }
      return;
    }
  }
  // First words stay whole; then, when the table is still too wide, they
  // break. Truncation cuts anywhere: its one pass is the second.
  for (const bool breakWords : {false, true}) {
    if (options_.truncate && !breakWords) continue;
    if (wholeWords && breakWords) return;
    const std::vector<int64_t>& floor = breakWords ? least : wordLeast;
    const int64_t leastExcess = excessAt(floor);
    if (leastExcess >= 0) {
      // Even at the least of this pass too wide: the next pass begins there.
      for (size_t c = 0; c < n; ++c) {
        if (floor[c] < store.cs[c]) store.refit(c, lowest(c, breakWords), breakWords);
      }
      excess = Layout(store, options_, style_, Layout::kWidthsOnly).total() - fitWidth_;
      if (excess <= 0) return;
      continue;
    }
    // Otherwise the columns come down together to the lowest level that,
    // judged by their least widths, still leaves the table too wide: one
    // layout a cell, not one per column of narrowing.
    auto reduction = [&](int64_t level) {
      int64_t r = 0;
      for (size_t c = 0; c < n; ++c) {
        r += printed(c, store.cs[c]) - printed(c, std::max(std::min(store.cs[c], level), floor[c]));
      }
      return r;
    };
    int64_t low = 0, high = *std::max_element(store.cs.begin(), store.cs.end());
    while (low < high) {  // the highest level whose reduction is enough
      const int64_t mid = low + (high - low + 1) / 2;
      if (reduction(mid) >= excess) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    for (size_t c = 0; c < n; ++c) {
      const int64_t level = low + 1;
      if (store.cs[c] <= level || floor[c] >= store.cs[c]) continue;
      const int64_t was = store.cs[c];
      excess -= printed(c, was) - printed(c, store.refit(c, std::max(level, lowest(c, breakWords)), breakWords));
    }
    if (excess <= 0) return;
    // Then the widest column narrows by a column at a time, the last of
    // equals first, until the table fits.
    std::priority_queue<std::pair<int64_t, size_t>> widest;
    for (size_t c = 0; c < n; ++c) {
      if (store.cs[c] > floor[c]) widest.push({store.cs[c], c});
    }
    while (excess > 0 && !widest.empty()) {
      const auto [width, c] = widest.top();
      widest.pop();
      const int64_t now = store.refit(c, std::max(width - 1, lowest(c, breakWords)), breakWords);
      if (now >= width) continue;  // a word, or a character, as wide as it
      excess -= printed(c, width) - printed(c, now);
      if (now > floor[c]) widest.push({now, c});
    }
    if (excess <= 0) return;
  }
}

// A streamed table, once it has started: the layout of the block being
// written, and the printer that writes each row as it comes.
struct Table::Stream {
  Stream(Sink& out, const CellStore& store, Layout l, std::string nl)
      : layout(std::move(l)), newLine(std::move(nl)), printer(out, store, layout, newLine) {}
  Layout layout;
  std::string newLine;
  Printer printer;
  // Per decimal column: the widest integer part in its blocks.
  std::vector<int64_t> whole;
  // widen's, per column: what the row needs, and the block its numbers need
  // (integer part and fraction; -1 when they fit).
  std::vector<int64_t> needs, wantWhole, wantFrac;
};

void Table::SetHeader(const std::vector<std::string>& keys) { setHeader(keys); }
void Table::SetHeader(std::span<const std::string_view> keys) { setHeader(keys); }
void Table::SetHeader(std::initializer_list<std::string_view> keys) { setHeader(keys); }
void Table::Append(const std::vector<std::string>& row) { append(row); }
void Table::Append(std::span<const std::string_view> row) { append(row); }
void Table::Append(std::initializer_list<std::string_view> row) { append(row); }

template <class Cells>
void Table::setHeader(const Cells& keys) {
  if (!streams_) {
    store_->setHeader(keys);
    return;
  }
  if (stream_ || records_ || ended_) throw std::logic_error("gridtext: the header of a streamed table is written already");
  store_->setHeader(keys);
  // Records wait for their first row: no width but the names' is fixed.
  if (options_.stream == 0 && expanded_ != Expanded::kAlways) startStream(true);
}

template <class Cells>
void Table::append(const Cells& row) {
  if (!streams_) {
    store_->append(row);
    return;
  }
  if (ended_) throw std::logic_error("gridtext: a streamed table is rendered already");
  if (!stream_ && !records_ && expanded_ == Expanded::kAlways) startRecords(true);
  if (records_) {
    store_->append(row);
    records_->printRows(*store_, *out);
    store_->dropRows();
    return;
  }
  if (!stream_) {
    store_->append(row);
    if (store_->lines.size() >= std::max<size_t>(options_.stream, 1)) startStream(true);
    return;
  }
  if (row.size() > store_->columns()) {
    throw std::invalid_argument("gridtext: a row of " + std::to_string(row.size()) + " cells in a table of " +
                                std::to_string(store_->columns()) + " columns");
  }
  store_->append(row);  // measured as a whole table measures it
  try {
    streamRow();
  } catch (...) {
    store_->dropRows();  // a row that throws is not added
    throw;
  }
}

template <class Rows>
void Table::appendBulk(const Rows& rows) {
  if (streams_) {
    for (const auto& row : rows) append(row);
    return;
  }
  // Room for all of it at once: the arrays then grow no more while appending.
  size_t cellCount = 0, bytes = 0;
  for (const auto& row : rows) {
    cellCount += row.size();
    for (const auto& c : row) bytes += c.size();
  }
  store_->reserve(rows.size(), cellCount, bytes);
  for (const auto& row : rows) store_->append(row);
}

void Table::AppendBulk(const std::vector<std::vector<std::string>>& rows) { appendBulk(rows); }
void Table::AppendBulk(std::span<const std::vector<std::string_view>> rows) { appendBulk(rows); }

void Table::startStream(bool rowsFollow) {
  CellStore& store = *store_;
  store.ensureColumns(options_.columnWidths.size());
  // Records where the table cannot fit with whole words, unless it will
  // never have a row.
  const bool mayRecords = expanded_ == Expanded::kAuto && (rowsFollow || !store.lines.empty());
  if (options_.fixedWidths) {
    if (!fixWidths(rowsFollow, mayRecords)) return;
  } else if (fitWidth_ > 0) {
    fitColumns(mayRecords);  // declared widths are where their columns stop narrowing
    if (mayRecords && !fits()) {
      startRecords(rowsFollow);
      return;
    }
  }
  stream_ = std::make_unique<Stream>(*out, store, Layout(store, options_, style_), options_.newLine);
  Stream& s = *stream_;
  Layout& layout = s.layout;
  s.needs.assign(layout.columns(), 0);
  if (!layout.decInt.empty()) {
    s.wantWhole.assign(layout.columns(), -1);
    s.wantFrac.assign(layout.columns(), -1);
    // A decimal column's block fills its column: a later number whose
    // integer part fits beside the widest fraction is aligned with the rest.
    // What the kept rows print is the same, as the block stands right.
    s.whole = layout.decInt;
    for (size_t c = 0; c < layout.columns(); ++c) layout.decInt[c] = layout.widths[c] - layout.decFrac[c];
  }
  Printer& p = s.printer;
  // A pipe table of no columns is no table, as in Render.
  if (!(style_.markdown && store.columns() == 0)) {
    out->SizeHint(p.sizeBound());
    if (layout.topRule.draw) p.printLine(layout.topRule);
    p.printHeading();
    p.printRows();
  }
  store.startStreaming();
}

bool Table::fixWidths(bool rowsFollow, bool mayRecords) {
  CellStore& store = *store_;
  const std::vector<int64_t>& declared = options_.columnWidths;
  auto declaredWidth = [&](size_t c) { return std::max<int64_t>(declared[c], 1); };
  if (fitWidth_ > 0) {
    // Fitting narrows the other columns, the declared ones counted at their
    // widths: they are laid out at them below.
    std::vector<int64_t> measured(declared.size());
    pinned_.assign(declared.size(), 0);
    for (size_t c = 0; c < declared.size(); ++c) {
      measured[c] = store.cs[c];
      pinned_[c] = declaredWidth(c);
      store.cs[c] = pinned_[c];
    }
    fitColumns(mayRecords);
    const bool records = mayRecords && !fits();
    for (size_t c = 0; c < declared.size(); ++c) store.cs[c] = measured[c];
    pinned_.clear();
    if (records) {
      startRecords(rowsFollow);
      return false;
    }
  }
  for (size_t c = 0; c < store.columns(); ++c) {
    // Two columns hold any character: a later row's too.
    const int64_t width = std::max<int64_t>(c < declared.size() ? declaredWidth(c) : store.cs[c], rowsFollow ? 2 : 1);
    if (store.cs[c] > width) store.narrowTo(c, width);
    store.cs[c] = std::max(store.cs[c], width);  // wider only where a character is
  }
  return true;
}

void Table::streamRow() {
  CellStore& store = *store_;
  Stream& s = *stream_;
  if (style_.markdown) {
    // A pipe table's cells are written whole: a Markdown renderer wraps.
  } else if (options_.fixedWidths) {
    for (size_t c = 0; c < store.lines.back().count; ++c) {
      if (store.rowWidth(c) > s.layout.widths[c]) store.wrapCell(c, s.layout.widths[c], true);
    }
  } else {
    widen();
  }
  s.printer.printRows();
  store.dropRows();
}

void Table::widen() {
  CellStore& store = *store_;
  Stream& s = *stream_;
  const Layout& now = s.layout;
  const size_t count = store.lines.back().count;
  // What each cell needs; in a decimal column whose block does not hold the
  // cell's numbers, also the block they need: the widest integer part so
  // far beside the widest fraction.
  std::vector<int64_t>& needs = s.needs;
  bool fits = true;
  const Cell* cells = store.cellsFrom(0);
  for (size_t c = 0; c < count; ++c) {
    needs[c] = store.rowWidth(c);
    fits = fits && needs[c] <= now.widths[c];
    if (now.aligns[c] != ALIGN_DECIMAL) continue;
    int64_t whole = 0, frac = 0;
    for (size_t i = 0; i < cells[c].count(); ++i) {
      const Line line = store.lineOf(cells[c], i);
      if (!line.isNumber()) continue;
      const auto [w, f] = NumberParts(store.textOf(line), line);
      whole = std::max(whole, w);
      frac = std::max(frac, f);
    }
    s.wantWhole[c] = -1;
    if (whole <= now.decInt[c] && frac <= now.decFrac[c]) {
      s.whole[c] = std::max(s.whole[c], whole);
      continue;
    }
    fits = false;
    s.wantWhole[c] = std::max(s.whole[c], whole);
    s.wantFrac[c] = std::max(now.decFrac[c], frac);
    needs[c] = std::max(needs[c], s.wantWhole[c] + s.wantFrac[c]);
  }
  if (fits) return;
  const int64_t room = fitWidth_ > 0 ? fitWidth_ - now.total() : kNoLimit;
  std::vector<int64_t> widths = WidenedWidths(now.widths, std::span(needs).first(count), options_.mW, room);
  // A cell that the limit leaves no room for wraps in its column; what
  // nothing breaks (a value, a character) widens the table past the limit
  // by what it needs, as it would a whole table, and the cell wraps again
  // in that.
  for (size_t c = 0; c < count; ++c) {
    if (store.rowWidth(c) <= widths[c]) continue;
    const int64_t wrapped = store.wrapCell(c, widths[c], false);
    if (wrapped > widths[c]) {
      widths[c] = wrapped;
      store.wrapCell(c, widths[c], true);
    }
  }
  bool changed = widths != now.widths;
  std::vector<int64_t> decInt = now.decInt, decFrac = now.decFrac;
  for (size_t c = 0; c < count && !decInt.empty(); ++c) {
    const int64_t whole = s.wantWhole[c], frac = s.wantFrac[c];
    if (now.aligns[c] != ALIGN_DECIMAL || whole < 0 || whole + frac > widths[c]) continue;
    // A fraction that grows takes a quarter more, as a column does.
    if (frac > decFrac[c]) {
      decFrac[c] = std::max(std::min(Widened(frac, kNoLimit), widths[c] - whole), frac);
      changed = true;
    }
    s.whole[c] = whole;
  }
  if (!changed) return;
  for (size_t c = 0; c < decInt.size(); ++c) decInt[c] = widths[c] - decFrac[c];
  // The next block is made whole before this one is closed.
  Layout next = now;
  next.widen(std::move(widths), options_.newLine);
  next.decInt = std::move(decInt);
  next.decFrac = std::move(decFrac);
  Printer& p = s.printer;
  if (now.bottomRule.draw) p.printLine(now.bottomRule);
  s.layout = std::move(next);
  p.startBlock();
  if (s.layout.topRule.draw) p.printLine(s.layout.topRule);
  p.printHeading();
}

void Table::startRecords(bool rowsFollow) {
  store_->restore();  // the names as the table prints them, not narrowed
  // Without rows to come, the records are the whole table's.
  using Width = RecordView::Width;
  const Width width = !rowsFollow ? Width::kOfRows : store_->lines.empty() ? Width::kRoom : Width::kFromFirst;
  records_ = std::make_unique<RecordView>(*store_, options_, style_, fitWidth_, width);
  // Without rows the header stays: should none come, it prints as a table.
  if (store_->lines.empty()) return;
  records_->printRows(*store_, *out);
  store_->dropRows();
}

void Table::Render() {
  if (streams_) {
    if (ended_) return;
    if (!stream_ && !records_) startStream(false);  // no rows follow: the table of them all
    if (records_ && !records_->printedAny()) {
      // Records chosen, but no row came: the header alone, as a table.
      records_.reset();
      expanded_ = Expanded::kNever;
      startStream(false);
    }
    ended_ = true;
    if (records_) {
      records_->printEnd(*out);
      return;
    }
    if (style_.markdown && stream_->layout.columns() == 0) return;
    if (stream_->layout.bottomRule.draw) stream_->printer.printLine(stream_->layout.bottomRule);
    return;
  }
  if (fitWidth_ > 0 && expanded_ != Expanded::kAlways) {
    // Fitted again only when cells came in since the last fit.
    const Shape now{store_->lines.size(), store_->headers.size()};
    if (!fitted_ || *fitted_ != now) {
      // Records where the table cannot fit with whole words.
      const bool mayRecords = expanded_ == Expanded::kAuto && !store_->lines.empty();
      fitColumns(mayRecords);
      asRecords_ = mayRecords && !fits();
      fitted_ = now;
    }
  }
  if ((expanded_ == Expanded::kAlways || asRecords_) && !store_->lines.empty()) {
    store_->restore();  // the names as the table prints them, not narrowed
    RecordView records(*store_, options_, style_, fitWidth_, RecordView::Width::kOfRows);
    records.printRows(*store_, *out);
    records.printEnd(*out);
    return;
  }
  // A pipe table of no columns is no table: nothing to read back.
  if (style_.markdown && store_->columns() == 0) return;
  const Layout layout(*store_, options_, style_);
  Printer p(*out, *store_, layout, options_.newLine);
  // Everything is asked for before the first piece goes out, so that
  // running out of memory leaves nothing half-written.
  out->SizeHint(p.sizeBound());
  if (layout.topRule.draw) p.printLine(layout.topRule);
  p.printHeading();
  p.printRows();
  if (layout.bottomRule.draw) p.printLine(layout.bottomRule);
}

}  // namespace gridtext
