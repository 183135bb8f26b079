#include "gridtext/table.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "gridtext/cell_store.h"
#include "gridtext/colour.h"
#include "gridtext/column_plan.h"
#include "gridtext/cut.h"
#include "gridtext/formats.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/frame_geometry.h"
#include "gridtext/layout.h"
#include "gridtext/printer.h"
#include "gridtext/row_chunks.h"
#include "gridtext/safe_row.h"
#include "gridtext/record_view.h"
#include "gridtext/text.h"
#include "gridtext/util.h"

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

void CheckRules(const Style& s, const Options& o) {
  for (const Style::Rule* r : DrawnOf(s, o).rulesOf(s)) {
    if (r == nullptr) continue;
    for (const std::string* g : {&r->left, &r->horizontal, &r->junction, &r->right}) CheckGlyph(*g);
  }
}

// A block of a table, whole or streamed: its top rule and its header, then
// its rows, then its bottom rule.
void OpenBlock(Printer& p, const Layout& l) {
  if (l.topRule.draw) p.printLine(l.topRule);
  p.printHeading();
}
void CloseBlock(Printer& p, const Layout& l) {
  if (l.bottomRule.draw) p.printLine(l.bottomRule);
}

void CheckGlyphs(const Style& s, const Options& o) {
  for (const std::string* g : {&s.left, &s.separator, &s.right}) CheckGlyph(*g);
  CheckRules(s, o);
  if (o.expanded != Expanded::kNever) CheckRules(s, RecordView::FrameOptions(o));
}

}  // namespace

Table::Table(Sink& sink, Options o)
    : out(&sink),
      options_(std::move(o)),
      style_(options_.style ? *options_.style : GlyphStyle(options_.pCenter, options_.pRow, options_.pColumn)),
      format_(&FormatOf(style_)) {
  CheckGlyphs(style_, options_);
  // Safe text is made of a title, not a title of safe text, which would
  // upper-case "\xff" and take the '_' of "^_" for a space.
  if (options_.safeText && options_.autoFmt) {
    titleFirst_ = true;
    options_.autoFmt = false;
  }
  plan_ = std::make_unique<ColumnPlan>(options_, style_, *format_);
  // Cells written whole are never wrapped or cut: a reader wraps them.
  const bool whole = format_->cellsWhole;
  Measuring m;
  m.autoWrap = options_.autoWrap && !whole;
  m.reflowText = options_.reflowText;
  m.titles = options_.autoFmt;
  m.mW = plan_->mW();
  m.truncate = options_.truncate && !whole;
  m.format = format_;
  fitWidth_ = plan_->fitWidth();
  streams_ = options_.stream > 0 || options_.streamAtOnce || !options_.columnWidths.empty();
  expanded_ = whole ? Expanded::kNever : options_.expanded;
  // The record view reads each cell's own lines again.
  m.ownLines = expanded_ != Expanded::kNever;
  // Declared widths narrow their columns as fitting does.
  m.refit = fitWidth_ > 0 || streams_ || m.ownLines;
  store_ = std::make_unique<CellStore>(m);
}

Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;


// A streamed table, once it has started: the layout of the block being
// written, and the printer that writes each row as it comes.
struct Table::Stream {
  Stream(Sink& out, const CellStore& store, Layout l, std::string nl)
      : layout(std::move(l)), newLine(std::move(nl)), printer(out, store, layout, newLine) {}
  Layout layout;
  std::string newLine;
  size_t written = 0;  // the rows written, in every block
  Printer printer;
};

// Only a streamed table writes before Render.
void Table::SetHeader(const std::vector<std::string>& keys) { setHeader(keys); flushIfAsked(streams_); }
void Table::SetHeader(std::span<const std::string_view> keys) { setHeader(keys); flushIfAsked(streams_); }
void Table::SetHeader(std::initializer_list<std::string_view> keys) { setHeader(keys); flushIfAsked(streams_); }
void Table::Append(const std::vector<std::string>& row) { append(row); flushIfAsked(streams_); }
void Table::Append(std::span<const std::string_view> row) { append(row); flushIfAsked(streams_); }
void Table::Append(std::initializer_list<std::string_view> row) { append(row); flushIfAsked(streams_); }


// Inlined into setHeader and append: a row passes here once, and most rows
// need nothing made safe.
template <class Cells>
[[gnu::always_inline]] inline void Table::storeHeader(const Cells& keys) {
  if (!streams_) {
    store_->setHeader(keys);
    return;
  }
  const bool grows = options_.growColumns && !format_->ownFrame;  // a new block's header would be a row
  // Kept for the columns a row adds, and for the names of records a stream
  // may turn to.
  if (grows || turnsToRecords()) {
    for (const auto& k : keys) headerKeys_.emplace_back(k);
  }
  // Streaming, they are for the columns a row adds.
  if (grows && (phase_ == Phase::kStreamingTable || phase_ == Phase::kStreamingRecords)) return;
  if (phase_ != Phase::kCollecting) throw std::logic_error("gridtext: the header of a streamed table is written already");
  store_->setHeader(keys);
  // Records wait for their first row: no width but the names' is fixed.
  if (options_.stream == 0 && expanded_ != Expanded::kAlways) startStream(true);
}

template <class Cells>
[[gnu::always_inline]] inline void Table::storeRow(const Cells& row) {
  if (!streams_) {
    store_->append(row);
    return;
  }
  if (phase_ == Phase::kCollecting && expanded_ == Expanded::kAlways) startRecords(true);
  switch (phase_) {
    case Phase::kEnded:
      throw std::logic_error("gridtext: a streamed table is rendered already");
    case Phase::kStreamingRecords:
      store_->append(row);
      storeKeysFrom(records_->names());
      records_->printRows(*store_, *out);
      store_->dropRows();
      return;
    case Phase::kCollecting:
      store_->append(row);
      if (store_->rows().size() >= std::max<size_t>(options_.stream, 1)) startStream(true);
      return;
    case Phase::kStreamingTable:
      break;
  }
  const bool grows = options_.growColumns && !format_->ownFrame;  // a new block's header would be a row
  if (row.size() > store_->columns() && !grows) {
    throw std::invalid_argument("gridtext: a row of " + std::to_string(row.size()) + " cells in a table of " +
                                std::to_string(store_->columns()) + " columns");
  }
  store_->append(row, plan_->narrowed());  // measured as a whole table measures it
  try {
    if (row.size() > stream_->layout.columns() || headerKeys_.size() > stream_->layout.columns()) {
      growBlock();
      return;
    }
    streamRow();
  } catch (...) {
    store_->dropRows();  // a row that throws is not added
    throw;
  }
}

template <class Cells>
void Table::setHeader(const Cells& keys) {
  if (options_.safeText && SafeRow::Needed(keys, titleFirst_)) {
    storeHeader(SafeRow(keys, titleFirst_).cells());
  } else {
    storeHeader(keys);
  }
}

template <class Cells>
void Table::append(const Cells& row) {
  if (options_.safeText) [[unlikely]] {
    appendSafe(row);
    return;
  }
  storeRow(row);
}

// Out of line: the common row, with nothing to make safe, keeps the
// registers.
template <class Cells>
[[gnu::noinline]] void Table::appendSafe(const Cells& row) {
  if (SafeRow::Needed(row, false)) {
    storeRow(SafeRow(row, false).cells());
  } else {
    storeRow(row);
  }
}

template <class Rows>
void Table::appendBulk(const Rows& rows) {
  if (streams_ || options_.safeText) {
    for (const auto& row : rows) {
      append(row);
      flushIfAsked(streams_);
    }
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
  store.ensureColumns(plan_->declaredColumns());
  // Records where the table cannot fit with words broken, unless it will
  // never have a row.
  const bool mayRecords = expanded_ == Expanded::kAuto && (rowsFollow || !store.rows().empty());
  if (options_.fixedWidths) {
    if (fitWidth_ > 0 && !plan_->fitAroundDeclared(store, false) && mayRecords) {
      startRecords(rowsFollow);
      return;
    }
    plan_->fixWidths(store, rowsFollow);
  } else if (fitWidth_ > 0) {
    plan_->fit(store, false);  // declared widths are where their columns stop narrowing
    if (mayRecords && !plan_->fits(store)) {
      startRecords(rowsFollow);
      return;
    }
  }
  stream_ = std::make_unique<Stream>(*out, store, Layout(plan_->startStream(store), store, options_, style_, Layout::Titles::kKept),
                                     options_.newLine);
  phase_ = Phase::kStreamingTable;
  Stream& s = *stream_;
  s.printer.repeatHeading(repeatHeader());
  if (drawsTable(store.columns())) {
    out->SizeHint(s.printer.sizeBound());
    OpenBlock(s.printer, s.layout);
    s.printer.printRows();
  }
  s.written = store.rows().size();
  store.startStreaming();
}

void Table::streamRow() {
  Stream& s = *stream_;
  if (turnsToRecords() && !plan_->holdsRow(*store_, s.layout)) {
    recordsFromHere();
    return;
  }
  if (std::optional<PlannedColumns> next = plan_->fitRow(*store_, s.layout)) {
    // The next block is made whole before this one is closed.
    Layout wider = s.layout;
    wider.widen(std::move(*next), options_.newLine);
    CloseBlock(s.printer, s.layout);
    s.layout = std::move(wider);
    s.printer.startBlock();
    OpenBlock(s.printer, s.layout);
  }
  s.printer.printRows();
  s.written += store_->rows().size();
  store_->dropRows();
}

void Table::growBlock() {
  CellStore& store = *store_;
  storeKeysFrom(stream_->layout.columns());
  if (turnsToRecords() && !plan_->holdsRow(store, stream_->layout)) {
    recordsFromHere();
    return;
  }
  const size_t written = stream_->written;
  Layout next = stream_->layout;
  next.addColumns(plan_->addColumns(store, stream_->layout), store, options_, style_);
  CloseBlock(stream_->printer, stream_->layout);
  // A printer of its own: its room is sized for the columns it prints.
  stream_ = std::make_unique<Stream>(*out, store, std::move(next), options_.newLine);
  stream_->written = written + store.rows().size();
  Printer& p = stream_->printer;
  p.repeatHeading(repeatHeader());
  OpenBlock(p, stream_->layout);
  p.printRows();
  store.dropRows();
}

bool Table::turnsToRecords() const { return expanded_ == Expanded::kAuto && fitWidth_ > 0 && !options_.fixedWidths; }

void Table::recordsFromHere() {
  // No step is left for a streamed table that cannot hold a row's values
  // whole within the width, but records: the stream goes on as records.
  const size_t first = stream_->written + 1;
  CloseBlock(stream_->printer, stream_->layout);
  stream_.reset();
  // Every column's name, not the placeholders of those printed.
  const std::vector<std::string_view> keys(headerKeys_.begin(), headerKeys_.end());
  store_->dropHeader();
  store_->setHeader(std::span<const std::string_view>(keys));
  startRecords(true, first);
}

void Table::storeKeysFrom(size_t from) {
  if (headerKeys_.size() <= from) return;
  // The header's new cells in their columns, after placeholders: what came
  // before is printed, and the store has let it go.
  std::vector<std::string_view> keys(headerKeys_.size());
  for (size_t c = from; c < keys.size(); ++c) keys[c] = headerKeys_[c];
  store_->setHeader(std::span<const std::string_view>(keys));
  store_->ensureColumns(keys.size());
}

void Table::startRecords(bool rowsFollow, size_t first) {
  plan_->restore(*store_);  // the names as the table prints them, not narrowed
  // Without rows to come, the records are the whole table's; after a
  // streamed table's rows, they come one at a time.
  using Width = RecordView::Width;
  const Width width = !rowsFollow                        ? Width::kOfRows
                      : store_->rows().empty() ? Width::kRoom
                                                            : Width::kFromFirst;
  records_ = std::make_unique<RecordView>(*store_, options_, style_, fitWidth_, width);
  records_->numberFrom(first);
  phase_ = Phase::kStreamingRecords;
  // Without rows the header stays: should none come, it prints as a table.
  if (store_->rows().empty()) return;
  records_->printRows(*store_, *out);
  store_->dropRows();
}

// A repeated header would be a row of a format of its own frame.
size_t Table::repeatHeader() const { return format_->ownFrame ? 0 : options_.repeatHeader; }

bool Table::drawsTable(size_t columns) const { return !(format_->ownFrame && columns == 0); }

void Table::Render() {
  render();
  flushIfAsked(true);
}

void Table::render() {
  if (streams_) {
    if (phase_ == Phase::kEnded) return;
    if (phase_ == Phase::kCollecting) startStream(false);  // no rows follow: the table of them all
    if (phase_ == Phase::kStreamingRecords && !records_->printedAny()) {
      // Records chosen, but no row came: the header alone, as a table.
      records_.reset();
      expanded_ = Expanded::kNever;
      startStream(false);
    }
    const Phase was = std::exchange(phase_, Phase::kEnded);
    if (was == Phase::kStreamingRecords) {
      records_->printEnd(*out);
    } else if (drawsTable(stream_->layout.columns())) {
      CloseBlock(stream_->printer, stream_->layout);
    }
    return;
  }
  if (fitWidth_ > 0 && expanded_ != Expanded::kAlways) {
    // Fitted again only when cells came in since the last fit.
    const Shape now{store_->rows().size(), store_->headerCells().size()};
    if (!fitted_ || *fitted_ != now) {
      // Words broken where they must be; then columns left out, while two
      // show; then records.
      const bool mayRecords = expanded_ == Expanded::kAuto && !store_->rows().empty();
      const bool leavesOut = options_.leaveOut && !format_->cellsWhole;
      plan_->showColumns(SIZE_MAX);
      plan_->restore(*store_);
      // A table that no fit can bring within the width, where columns may
      // be left out, is not fitted whole first: that would lay out every
      // cell again for nothing.
      const bool reach = !leavesOut || !plan_->beyondReach(*store_);
      if (reach) plan_->fit(*store_, false);
      asRecords_ = false;
      if (!reach || !plan_->fits(*store_)) {
        const size_t shown = leavesOut ? plan_->shownColumns(*store_) : 0;
        if (shown >= (mayRecords ? 2u : 1u)) {
          // Those columns fitted again from their cells as given, beside
          // the "…" one.
          plan_->showColumns(shown);
          plan_->fit(*store_, false);
        } else if (mayRecords) {
          asRecords_ = true;
        } else if (!reach) {
          plan_->fit(*store_, false);  // the narrowest table whole values allow
        }
      }
      fitted_ = now;
    }
  }
  if ((expanded_ == Expanded::kAlways || asRecords_) && !store_->rows().empty()) {
    plan_->restore(*store_);  // the names as the table prints them, not narrowed
    RecordView records(*store_, options_, style_, fitWidth_, RecordView::Width::kOfRows);
    records.printRows(*store_, *out);
    records.printEnd(*out);
    return;
  }
  if (!drawsTable(store_->columns())) return;
  Layout layout(plan_->decide(*store_), *store_, options_, style_, Layout::Titles::kFromStore);
  layout.nameLeftOut(*store_, options_.leftOutHint, fitWidth_, options_.newLine);
  Printer p(*out, *store_, layout, options_.newLine);
  p.repeatHeading(repeatHeader());
  // Everything is asked for before the first piece goes out, so that
  // running out of memory leaves nothing half-written.
  out->SizeHint(p.sizeBound());
  // Where the header repeats, a row's place depends on every row before it.
  RowChunks rows(p, *store_, repeatHeader() > 0 ? 1 : options_.threads);
  OpenBlock(p, layout);
  rows.print(*out);
  CloseBlock(p, layout);
  p.printLeftOutNote();
}

int64_t LeastFitWidth(const Options& o) {
  return ColumnPlan::LeastWidth(o, o.style ? *o.style : GlyphStyle(o.pCenter, o.pRow, o.pColumn));
}

}  // namespace gridtext
