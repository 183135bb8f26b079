#include "gridtext/table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "gridtext/cell_store.h"
#include "gridtext/colour.h"
#include "gridtext/column_plan.h"
#include "gridtext/cut.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/int128.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/layout.h"
#include "gridtext/record_view.h"
#include "gridtext/small_copy.h"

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
  const std::pair<const Style::Rule*, bool> rules[] = {
      {&s.top, o.borders.Top}, {&s.header, o.hdrLine || s.markdown}, {&s.row, o.rowLine}, {&s.bottom, o.borders.Bottom}};
  for (auto [r, drawn] : rules) {
    if (!drawn || !r->draw) continue;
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
  plan_ = std::make_unique<ColumnPlan>(options_, fitWidth_);
}

Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

// One Render's writing: the layout, and the sink the table writes to.
class Table::Printer {
 public:
  Printer(Sink& out, const CellStore& store, const Layout& layout, const std::string& newLine);

  // At least the bytes the table takes: each line's frame and column widths,
  // and all stored text for what a line's text holds beyond its width.
  size_t sizeBound() const;

  void printLine(const RuleText& rule);
  void printHeading();
  void printRows();
  void printRow(const Row& row, const Cell* cells);  // cells: the row's
  // A streamed table's next block begins: its first row has no rule before it.
  void startBlock() { printedRow_ = false; }

 private:
  template <bool kExtras>
  Placed placeAt(size_t line, size_t c);  // of the row being printed
  size_t lineCells(size_t line, size_t count) const;
  // A row's lines: its tallest cell's; one, for a row of no cells that is
  // filled.
  size_t heightOf(const Row& row, const Cell* cells) const {
    const size_t height = CellStore::HeightOf(cells, row.count);
    return height == 0 && layout_.cellsOf(row.count) > 0 ? 1 : height;
  }
  template <bool kExtras>
  bool printRowInRoom(const Row& row, size_t height);
  template <bool kExtras>
  void printRowPieceByPiece(const Row& row, size_t height);

  // An edge before a cell, as a block of 16 bytes, so that laying out a
  // line in room copies it in one move.
  struct Edge {
    char bytes[16] = {};
    size_t size = 0;
  };
  // printRowInRoom's stores of spaces run up to 32 bytes past where they
  // end, and an edge's up to 16.
  static constexpr size_t kSlack = 64;
  static_assert(kSlack >= 32 + 16);
  static constexpr char kSpaces[17] = "                ";

  Sink& out_;
  const CellStore& store_;
  const Layout& layout_;
  const std::string& newLine_;
  bool inRoom_ = false;  // whether rows may be laid out in the sink's room
  bool printedRow_ = false;  // a data row is out, so a row rule goes before the next
  const Cell* rowCells_ = nullptr;  // the cells of the row being printed
  size_t rowHas_ = 0;              // how many it has; those past them, filled, are empty
  size_t rowCount_ = 0;             // how many the line being printed takes
  Edge sepEdge_, leftEdge_;
  std::vector<char> padded_;  // where a piece is padded before it is written
  std::string piece_;        // where a header or a rule piece is made
  std::vector<internal::ColourCarry> carries_;  // per column: the colour its cell's lines carry
  internal::ColourCarry boundCarry_;  // what rows' bounds take from colour, counted
  size_t allRowBytes_ = 0;            // the bytes of all the rows' lines (rowBytes), when made
};

Table::Printer::Printer(Sink& out, const CellStore& store, const Layout& layout, const std::string& newLine)
    : out_(out), store_(store), layout_(layout), newLine_(newLine) {
  inRoom_ = layout.sepV.size() <= sizeof sepEdge_.bytes && layout.leftV.size() <= sizeof leftEdge_.bytes;
  if (inRoom_) {
    std::memcpy(sepEdge_.bytes, layout.sepV.data(), sepEdge_.size = layout.sepV.size());
    if (layout.leftEdge) std::memcpy(leftEdge_.bytes, layout.leftV.data(), leftEdge_.size = layout.leftV.size());
  }
  // The scratch is sized before anything is written: the widest piece a
  // line can make is its column's width and the most bytes a row holds.
  size_t widest = layout.blanks.size(), rowBytes = 0;
  bool extras = false;
  const Cell* cells = store.cellsFrom(0);
  for (const Row& row : store.rows()) {
    const size_t bytes = store.rowBytes(row, cells, boundCarry_);
    cells += row.count;
    rowBytes = std::max(rowBytes, bytes);
    allRowBytes_ = bytes > SIZE_MAX - allRowBytes_ ? SIZE_MAX : allRowBytes_ + bytes;
    extras = extras || row.extras;
  }
  padded_.resize(widest + rowBytes);
  size_t title = 0;
  for (size_t at = 0; at < layout.titleEnds.size(); ++at) title = std::max(title, layout.title(at).size());
  size_t piece = widest + title + layout.sepV.size() + layout.rightV.size() + 2;
  for (const RuleText* r : {&layout.topRule, &layout.headerRule, &layout.rowRule, &layout.bottomRule}) {
    // A run of the column's padded width in glyphs (or spaces), its marks and its end.
    const size_t glyph = std::max<size_t>(r->horizontal.size(), 1);
    piece = std::max(piece, (widest + 2) * glyph + std::max(r->junction.size(), r->right.size()) + 2);
  }
  piece_.reserve(piece);
  if (extras) carries_.resize(layout.columns());
}

// A streamed table, once it has started: the layout of the block being
// written, and the printer that writes each row as it comes.
struct Table::Stream {
  Stream(Sink& out, const CellStore& store, Layout l, std::string nl)
      : layout(std::move(l)), newLine(std::move(nl)), printer(out, store, layout, newLine) {}
  Layout layout;
  std::string newLine;
  Printer printer;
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
    if (store_->rows().size() >= std::max<size_t>(options_.stream, 1)) startStream(true);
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
  store.ensureColumns(plan_->declaredColumns());
  // Records where the table cannot fit with whole words, unless it will
  // never have a row.
  const bool mayRecords = expanded_ == Expanded::kAuto && (rowsFollow || !store.rows().empty());
  if (options_.fixedWidths) {
    if (fitWidth_ > 0 && !plan_->fitAroundDeclared(store, options_, style_, mayRecords) && mayRecords) {
      startRecords(rowsFollow);
      return;
    }
    plan_->fixWidths(store, rowsFollow);
  } else if (fitWidth_ > 0) {
    plan_->fit(store, options_, style_, mayRecords);  // declared widths are where their columns stop narrowing
    if (mayRecords && !plan_->fits(store, options_, style_)) {
      startRecords(rowsFollow);
      return;
    }
  }
  stream_ = std::make_unique<Stream>(*out, store, Layout(store, *plan_, options_, style_), options_.newLine);
  Stream& s = *stream_;
  plan_->startStream(s.layout);
  Printer& p = s.printer;
  // A pipe table of no columns is no table, as in Render.
  if (!(style_.markdown && store.columns() == 0)) {
    out->SizeHint(p.sizeBound());
    if (s.layout.topRule.draw) p.printLine(s.layout.topRule);
    p.printHeading();
    p.printRows();
  }
  store.startStreaming();
}

void Table::streamRow() {
  Stream& s = *stream_;
  if (std::optional<ColumnPlan::NextBlock> next = plan_->fitRow(*store_, s.layout, options_, style_.markdown)) {
    // The next block is made whole before this one is closed.
    Layout wider = s.layout;
    wider.widen(std::move(next->widths), options_.newLine);
    wider.decInt = std::move(next->decInt);
    wider.decFrac = std::move(next->decFrac);
    Printer& p = s.printer;
    if (s.layout.bottomRule.draw) p.printLine(s.layout.bottomRule);
    s.layout = std::move(wider);
    p.startBlock();
    if (s.layout.topRule.draw) p.printLine(s.layout.topRule);
    p.printHeading();
  }
  s.printer.printRows();
  store_->dropRows();
}

void Table::startRecords(bool rowsFollow) {
  store_->restore();  // the names as the table prints them, not narrowed
  // Without rows to come, the records are the whole table's.
  using Width = RecordView::Width;
  const Width width = !rowsFollow ? Width::kOfRows : store_->rows().empty() ? Width::kRoom : Width::kFromFirst;
  records_ = std::make_unique<RecordView>(*store_, options_, style_, fitWidth_, width);
  // Without rows the header stays: should none come, it prints as a table.
  if (store_->rows().empty()) return;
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
    const Shape now{store_->rows().size(), store_->headerCells().size()};
    if (!fitted_ || *fitted_ != now) {
      // Records where the table cannot fit with whole words.
      const bool mayRecords = expanded_ == Expanded::kAuto && !store_->rows().empty();
      plan_->fit(*store_, options_, style_, mayRecords);
      asRecords_ = mayRecords && !plan_->fits(*store_, options_, style_);
      fitted_ = now;
    }
  }
  if ((expanded_ == Expanded::kAlways || asRecords_) && !store_->rows().empty()) {
    store_->restore();  // the names as the table prints them, not narrowed
    RecordView records(*store_, options_, style_, fitWidth_, RecordView::Width::kOfRows);
    records.printRows(*store_, *out);
    records.printEnd(*out);
    return;
  }
  // A pipe table of no columns is no table: nothing to read back.
  if (style_.markdown && store_->columns() == 0) return;
  const Layout layout(*store_, *plan_, options_, style_);
  Printer p(*out, *store_, layout, options_.newLine);
  // Everything is asked for before the first piece goes out, so that
  // running out of memory leaves nothing half-written.
  out->SizeHint(p.sizeBound());
  if (layout.topRule.draw) p.printLine(layout.topRule);
  p.printHeading();
  p.printRows();
  if (layout.bottomRule.draw) p.printLine(layout.bottomRule);
}

size_t Table::Printer::sizeBound() const {
  using internal::Int128;
  auto ruleSize = [&](const RuleText& r) { return Int128(r.draw ? layout_.ruleBytes(r) + newLine_.size() : 0); };
  const size_t n = layout_.columns();
  Int128 total = ruleSize(layout_.topRule) + ruleSize(layout_.bottomRule);
  if (layout_.headerHeight > 0) {
    total += ruleSize(layout_.headerRule) + Int128(layout_.headerHeight) * layout_.lineBound[n];
    total += layout_.titleText.size();
  }
  size_t printed = 0;
  const Cell* cells = store_.cellsFrom(0);
  for (const Row& row : store_.rows()) {
    const size_t height = heightOf(row, cells);
    cells += row.count;
    printed += height > 0;
    total += Int128(height) * layout_.lineBound[layout_.cellsOf(row.count)];
  }
  total += allRowBytes_;
  if (printed > 0) total += ruleSize(layout_.rowRule) * Int128(printed - 1);
  return total > Int128(SIZE_MAX) ? SIZE_MAX : static_cast<size_t>(total);
}

void Table::Printer::printLine(const RuleText& r) {
  if (!r.left.empty()) out_.Put(r.left);
  for (size_t c = 0; c < layout_.columns(); ++c) {
    layout_.segment(r, c, piece_);
    out_.Put(piece_);
  }
  out_.Put(newLine_);
}

namespace {
bool Blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }
}  // namespace

void Table::Printer::printHeading() {
  std::string& piece = piece_;
  for (size_t line = 0; line < layout_.headerHeight; ++line) {
    size_t n = layout_.columns();
    if (layout_.endsAtText()) {
      while (n > 0 && Blank(layout_.title((n - 1) * layout_.headerHeight + line))) --n;
    }
    if (layout_.leftEdge) out_.Put(layout_.leftV);
    for (size_t c = 0; c < n; ++c) {
      const Placed p = layout_.placeHeader(line, c, n);
      piece.assign(static_cast<size_t>(layout_.padBefore(c) + std::max<int64_t>(p.before, 0)), ' ');
      piece += p.text;
      piece.append(static_cast<size_t>(std::max<int64_t>(p.after, 0) + layout_.padAfter(c, n)), ' ');
      piece += c + 1 < n ? std::string_view(layout_.sepV) : std::string_view(layout_.endOf(n)).substr(0, layout_.endOf(n).size() - newLine_.size());
      out_.Put(piece);
    }
    out_.Put(newLine_);
  }
  if (layout_.headerHeight > 0 && layout_.headerRule.draw) printLine(layout_.headerRule);
}

void Table::Printer::printRows() {
  const Cell* cells = store_.cellsFrom(0);
  for (const Row& row : store_.rows()) {
    // A row without cells prints nothing, and no rule for it either.
    if (layout_.cellsOf(row.count) > 0) {
      if (printedRow_ && layout_.rowRule.draw) printLine(layout_.rowRule);
      printRow(row, cells);
      printedRow_ = true;
    }
    cells += row.count;
  }
}

void Table::Printer::printRow(const Row& row, const Cell* cells) {
  const size_t height = heightOf(row, cells);
  rowCells_ = cells;
  rowHas_ = row.count;
  rowCount_ = layout_.cellsOf(row.count);
  if (row.extras) {
    // Sized before the first row unless only a streamed row needs it.
    if (carries_.size() < row.count) carries_.resize(layout_.columns());
    for (size_t c = 0; c < row.count; ++c) carries_[c].Clear();
    if (!printRowInRoom<true>(row, height)) printRowPieceByPiece<true>(row, height);
  } else if (!printRowInRoom<false>(row, height)) {
    printRowPieceByPiece<false>(row, height);
  }
}

// How many of the row's `count` cells line `line` prints: where it ends at
// the text of its last cell that shows any, those after it are left out.
size_t Table::Printer::lineCells(size_t line, size_t count) const {
  if (!layout_.endsAtText()) return count;
  for (; count > 0; --count) {
    if (count > rowHas_) continue;  // filled: empty
    const Cell& cell = rowCells_[count - 1];
    if (line >= cell.count()) continue;
    const Line l = store_.lineOf(cell, line);
    if (l.cut || !Blank(store_.textOf(l))) break;
  }
  return count;
}

// Cell c's piece on line `line`: blank below its lines, and nothing at all at
// the end of a line that keeps no trailing blanks. With kExtras, lines are
// asked in order, each once, as the colour carried follows them.
template <bool kExtras>
inline Placed Table::Printer::placeAt(size_t line, size_t c) {
  if (c < rowHas_ && line < rowCells_[c].count()) {
    const Cell& cell = rowCells_[c];
    const Line l = store_.lineOf(cell, line);
    Placed p = layout_.place({store_.textData() + l.off, l.len}, l, c, rowCount_);
    if constexpr (kExtras) {
      if (cell.escapes() || l.cut) {
        const internal::ColourCarry::Line colour = carries_[c].Next(p.text);
        p.lead = colour.prefix;
        p.tail = TailOf(l, colour.closes);
      }
    }
    return p;
  }
  if (layout_.trimsAfter(c, rowCount_)) return {0, {}, 0};
  return {0, std::string_view(layout_.blanks).substr(0, static_cast<size_t>(layout_.widths[c])), 0};
}

template <bool kExtras>
bool Table::Printer::printRowInRoom(const Row& row, size_t height) {
  // No line of a cell is wider than its column, nor holds more bytes than
  // the row's text and what printing adds: where the sink has room for all
  // that, the row's lines are laid out there whole. Each term of the bound
  // stays below a quarter of what size_t holds, so that their sum cannot
  // wrap.
  constexpr size_t kQuarter = SIZE_MAX / 4;
  const size_t lineBound = layout_.lineBound[layout_.cellsOf(row.count)];
  if (!inRoom_ || lineBound > kQuarter / height) return false;
  const size_t bytes = store_.rowBytes(row, rowCells_, boundCarry_);
  if (bytes > kQuarter) return false;
  char* to = out_.Room(height * lineBound + bytes + kSlack);
  if (to == nullptr) return false;
  // Stores of 16 bytes may run past what they are worth: the room has kSlack
  // bytes to spare, and what runs over is written again by what follows.
  auto spaces = [&to](size_t count) {
    std::memcpy(to, kSpaces, 16);
    std::memcpy(to + 16, kSpaces, 16);
    for (size_t k = 32; k < count; k += 16) std::memcpy(to + k, kSpaces, 16);
    to += count;
  };
  auto copy = [&to](std::string_view s) {
    internal::CopySmall(to, s.data(), s.size());
    to += s.size();
  };
  for (size_t line = 0; line < height; ++line) {
    const size_t count = rowCount_ = lineCells(line, layout_.cellsOf(row.count));
    for (size_t c = 0; c < count; ++c) {
      const Placed p = placeAt<kExtras>(line, c);
      const Edge& edge = c > 0 ? sepEdge_ : leftEdge_;
      std::memcpy(to, edge.bytes, sizeof edge.bytes);
      to += edge.size;
      spaces(static_cast<size_t>(layout_.padBefore(c) + p.before));
      if constexpr (kExtras) copy(p.lead);
      copy(p.text);
      if constexpr (kExtras) copy(p.tail);
      spaces(static_cast<size_t>(p.after + layout_.padAfter(c, count)));
    }
    copy(layout_.endOf(count));
  }
  out_.Commit(to);
  return true;
}

template <bool kExtras>
void Table::Printer::printRowPieceByPiece(const Row& row, size_t height) {
  for (size_t line = 0; line < height; ++line) {
    const size_t count = rowCount_ = lineCells(line, layout_.cellsOf(row.count));
    const std::string& end = layout_.endOf(count);
    const std::string_view closing = std::string_view(end).substr(0, end.size() - newLine_.size());
    for (size_t c = 0; c < count; ++c) {
      const std::string_view edge =
          c > 0 ? std::string_view(layout_.sepV) : layout_.leftEdge ? layout_.leftV : std::string_view();
      if (!edge.empty()) out_.Put(edge);
      if (layout_.padBefore(c)) out_.Put(" ");
      const Placed p = placeAt<kExtras>(line, c);
      std::string_view piece = p.text;
      if (p.before > 0 || p.after > 0 || !p.lead.empty() || !p.tail.empty()) {
        const auto before = static_cast<size_t>(p.before), after = static_cast<size_t>(p.after);
        const size_t size = before + p.lead.size() + p.text.size() + p.tail.size() + after;
        if (padded_.size() < size) padded_.resize(std::max(size, 2 * padded_.size()));
        char* to = padded_.data();
        std::memset(to, ' ', before);
        to += before;
        for (std::string_view part : {p.lead, p.text, p.tail}) {
          if (!part.empty()) std::memcpy(to, part.data(), part.size());
          to += part.size();
        }
        std::memset(to, ' ', after);
        piece = std::string_view(padded_.data(), size);
      }
      out_.Put(piece);
      if (layout_.padAfter(c, count)) out_.Put(" ");
    }
    if (!closing.empty()) out_.Put(closing);
    out_.Put(newLine_);
  }
}

}  // namespace gridtext
