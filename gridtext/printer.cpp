#include "gridtext/printer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gridtext/internal/int128.h"
#include "gridtext/small_copy.h"

namespace gridtext {

Printer::Printer(Sink& out, const CellStore& store, const Layout& layout, const std::string& newLine)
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
  for (const Row& row : store.lines) {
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

size_t Printer::sizeBound() const {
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
  for (const Row& row : store_.lines) {
    const size_t height = heightOf(row, cells);
    cells += row.count;
    printed += height > 0;
    total += Int128(height) * layout_.lineBound[layout_.cellsOf(row.count)];
  }
  total += allRowBytes_;
  if (printed > 0) total += ruleSize(layout_.rowRule) * Int128(printed - 1);
  return total > Int128(SIZE_MAX) ? SIZE_MAX : static_cast<size_t>(total);
}

void Printer::printLine(const RuleText& r) {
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

void Printer::printHeading() {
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

void Printer::printRows() {
  const Cell* cells = store_.cellsFrom(0);
  for (const Row& row : store_.lines) {
    // A row without cells prints nothing, and no rule for it either.
    if (layout_.cellsOf(row.count) > 0) {
      if (printedRow_ && layout_.rowRule.draw) printLine(layout_.rowRule);
      printRow(row, cells);
      printedRow_ = true;
    }
    cells += row.count;
  }
}

void Printer::printRow(const Row& row, const Cell* cells) {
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
size_t Printer::lineCells(size_t line, size_t count) const {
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
inline Placed Printer::placeAt(size_t line, size_t c) {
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
bool Printer::printRowInRoom(const Row& row, size_t height) {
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
void Printer::printRowPieceByPiece(const Row& row, size_t height) {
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
