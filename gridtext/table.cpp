#include "gridtext/table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gridtext/cell_store.h"
#include "gridtext/internal.h"
#include "gridtext/layout.h"
#include "gridtext/small_copy.h"

namespace gridtext {

static_assert(headerRowIdx == kHeaderRow);

Table NewWriter(Sink& out) { return NewWriter(out, Options{}); }
Table NewWriter(Sink& out, Options options) { return Table(out, std::move(options)); }

Table::Table(Sink& sink, Options o)
    : out(&sink),
      options_(std::move(o)),
      style_(options_.style ? *options_.style : GlyphStyle(options_.pCenter, options_.pRow, options_.pColumn)),
      fitWidth_(options_.autoWrap ? std::max<int64_t>(options_.fitWidth, 0) : 0) {
  options_.mW = std::max<int64_t>(options_.mW, 1);
  Measuring m;
  m.autoWrap = options_.autoWrap;
  m.reflowText = options_.reflowText;
  m.titles = options_.autoFmt;
  m.mW = options_.mW;
  m.refit = fitWidth_ > 0;
  store_ = std::make_unique<CellStore>(m);
}

Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

void Table::SetHeader(const std::vector<std::string>& keys) { store_->setHeader(keys); }
void Table::SetHeader(std::span<const std::string_view> keys) { store_->setHeader(keys); }
void Table::SetHeader(std::initializer_list<std::string_view> keys) { store_->setHeader(keys); }
void Table::Append(const std::vector<std::string>& row) { store_->append(row); }
void Table::Append(std::span<const std::string_view> row) { store_->append(row); }
void Table::Append(std::initializer_list<std::string_view> row) { store_->append(row); }

template <class Rows>
void Table::appendBulk(const Rows& rows) {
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

void Table::fitColumns() {
  CellStore& store = *store_;
  const size_t n = store.columns();
  int64_t excess = Layout(store, options_, style_).total() - fitWidth_;
  std::vector<bool> frozen(n, false);
  while (excess > 0) {
    // The widest column that can still narrow, the last of equals.
    size_t c = n;
    for (size_t k = 0; k < n; ++k) {
      if (!frozen[k] && store.cs[k] > 1 && (c == n || store.cs[k] >= store.cs[c])) c = k;
    }
    if (c == n) return;
    const int64_t width = store.cs[c];
    if (store.refit(c, width - 1) >= width) {
      frozen[c] = true;
      continue;
    }
    excess = Layout(store, options_, style_).total() - fitWidth_;
  }
}

// One Render's writing: the layout, and the sink the table writes to.
class Table::Printer {
 public:
  Printer(Sink& out, const CellStore& store, const Layout& layout, const std::string& newLine)
      : out_(out), store_(store), layout_(layout), newLine_(newLine) {
    inRoom_ = layout.sepV.size() <= sizeof sepEdge_.bytes && layout.leftV.size() <= sizeof leftEdge_.bytes;
    if (inRoom_) {
      std::memcpy(sepEdge_.bytes, layout.sepV.data(), sepEdge_.size = layout.sepV.size());
      if (layout.leftEdge) std::memcpy(leftEdge_.bytes, layout.leftV.data(), leftEdge_.size = layout.leftV.size());
    }
  }

  // At least the bytes the table takes: each line's frame and column widths,
  // and all stored text for what a line's text holds beyond its width.
  size_t sizeBound() const;

  void printLine(const RuleText& rule);
  void printHeading();
  void printRows();
  void printRow(size_t rowIdx);

 private:
  Placed placeAt(const Row& row, size_t line, size_t c) const;
  bool printRowInRoom(const Row& row, size_t height);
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
  Edge sepEdge_, leftEdge_;
  std::vector<char> padded_;  // where a piece is padded before it is written
};

void Table::Render() {
  if (fitWidth_ > 0 && Layout(*store_, options_, style_).total() > fitWidth_) fitColumns();
  const Layout layout(*store_, options_, style_);
  Printer p(*out, *store_, layout, options_.newLine);
  out->SizeHint(p.sizeBound());
  if (layout.topRule.draw) p.printLine(layout.topRule);
  p.printHeading();
  p.printRows();
  if (layout.bottomRule.draw) p.printLine(layout.bottomRule);
}

size_t Table::Printer::sizeBound() const {
  using internal::Int128;
  auto ruleSize = [&](const RuleText& r) {
    Int128 s = r.draw ? r.left.size() + newLine_.size() : 0;
    if (r.draw) {
      for (const auto& seg : r.segments) s += seg.size();
    }
    return s;
  };
  const size_t n = layout_.columns();
  Int128 total = ruleSize(layout_.topRule) + ruleSize(layout_.bottomRule);
  if (!store_.headers.empty()) {
    total += ruleSize(layout_.headerRule) + Int128(store_.heightOf(kHeaderRow)) * layout_.lineBound[n];
    for (const std::string& t : layout_.titles) total += t.size();
  }
  if (!store_.lines.empty()) total += ruleSize(layout_.rowRule) * Int128(store_.lines.size() - 1);
  for (size_t r = 0; r < store_.lines.size(); ++r) {
    total += Int128(store_.heightOf(static_cast<int64_t>(r))) * layout_.lineBound[store_.lines[r].count];
  }
  total += store_.textBytes();
  return total > Int128(SIZE_MAX) ? SIZE_MAX : static_cast<size_t>(total);
}

void Table::Printer::printLine(const RuleText& r) {
  if (!r.left.empty()) out_.Put(r.left);
  for (const std::string& seg : r.segments) out_.Put(seg);
  out_.Put(newLine_);
}

void Table::Printer::printHeading() {
  if (store_.headers.empty()) return;
  const auto height = static_cast<size_t>(store_.heightOf(kHeaderRow));
  const size_t n = layout_.columns();
  std::string piece;
  for (size_t line = 0; line < height; ++line) {
    if (layout_.leftEdge) out_.Put(layout_.leftV);
    for (size_t c = 0; c < n; ++c) {
      const Placed p = layout_.placeHeader(line, c);
      piece.assign(static_cast<size_t>(layout_.padBefore(c) + std::max<int64_t>(p.before, 0)), ' ');
      piece += p.text;
      piece.append(static_cast<size_t>(std::max<int64_t>(p.after, 0) + layout_.padAfter(c)), ' ');
      piece += c + 1 < n ? std::string_view(layout_.sepV) : layout_.rightEdge ? layout_.rightV : std::string_view();
      out_.Put(piece);
    }
    out_.Put(newLine_);
  }
  if (layout_.headerRule.draw) printLine(layout_.headerRule);
}

void Table::Printer::printRows() {
  for (size_t i = 0; i < store_.lines.size(); ++i) {
    if (i > 0 && layout_.rowRule.draw) printLine(layout_.rowRule);
    printRow(i);
  }
}

void Table::Printer::printRow(size_t rowIdx) {
  const Row row = store_.lines[rowIdx];
  const auto height = static_cast<size_t>(store_.heightOf(static_cast<int64_t>(rowIdx)));
  if (height == 0) return;
  if (!printRowInRoom(row, height)) printRowPieceByPiece(row, height);
}

// Cell c's piece on line `line`: blank below its lines, and nothing at all at
// the end of a line that keeps no trailing blanks.
inline Placed Table::Printer::placeAt(const Row& row, size_t line, size_t c) const {
  const Cell& cell = store_.cell(row, c);
  if (line < cell.count) {
    const Line l = cell.count == 1 ? cell : store_.lineData()[cell.off + line];
    return layout_.place({store_.textData() + l.off, l.len}, l, c);
  }
  if (layout_.trimsRight(c)) return {0, {}, 0};
  return {0, std::string_view(layout_.blanks).substr(0, static_cast<size_t>(layout_.widths[c])), 0};
}

bool Table::Printer::printRowInRoom(const Row& row, size_t height) {
  // No line of a cell is wider than its column, nor holds more bytes than
  // the row's text: where the sink has room for all that, the row's lines
  // are laid out there whole. Each term of the bound stays below a quarter
  // of what size_t holds, so that their sum cannot wrap.
  constexpr size_t kQuarter = SIZE_MAX / 4;
  const size_t lineBound = layout_.lineBound[row.count];
  if (!inRoom_ || row.bytes == UINT32_MAX || size_t{row.bytes} > kQuarter || lineBound > kQuarter / height) {
    return false;
  }
  char* to = out_.Room(height * lineBound + row.bytes + kSlack);
  if (to == nullptr) return false;
  const std::string& end = row.count < layout_.columns() ? layout_.sepEnd : layout_.rightEnd;
  // Stores of 16 bytes may run past what they are worth: the room has kSlack
  // bytes to spare, and what runs over is written again by what follows.
  auto spaces = [&to](size_t count) {
    std::memcpy(to, kSpaces, 16);
    std::memcpy(to + 16, kSpaces, 16);
    for (size_t k = 32; k < count; k += 16) std::memcpy(to + k, kSpaces, 16);
    to += count;
  };
  for (size_t line = 0; line < height; ++line) {
    for (size_t c = 0; c < row.count; ++c) {
      const Placed p = placeAt(row, line, c);
      const Edge& edge = c > 0 ? sepEdge_ : leftEdge_;
      std::memcpy(to, edge.bytes, sizeof edge.bytes);
      to += edge.size;
      spaces(static_cast<size_t>(layout_.padBefore(c) + p.before));
      internal::CopySmall(to, p.text.data(), p.text.size());
      to += p.text.size();
      spaces(static_cast<size_t>(p.after + layout_.padAfter(c)));
    }
    internal::CopySmall(to, end.data(), end.size());
    to += end.size();
  }
  out_.Commit(to);
  return true;
}

void Table::Printer::printRowPieceByPiece(const Row& row, size_t height) {
  const std::string& end = row.count < layout_.columns() ? layout_.sepEnd : layout_.rightEnd;
  const std::string_view closing = std::string_view(end).substr(0, end.size() - newLine_.size());
  for (size_t line = 0; line < height; ++line) {
    for (size_t c = 0; c < row.count; ++c) {
      const std::string_view edge =
          c > 0 ? std::string_view(layout_.sepV) : layout_.leftEdge ? layout_.leftV : std::string_view();
      if (!edge.empty()) out_.Put(edge);
      if (layout_.padBefore(c)) out_.Put(" ");
      const Placed p = placeAt(row, line, c);
      std::string_view piece = p.text;
      if (p.before > 0 || p.after > 0) {
        const auto before = static_cast<size_t>(p.before), after = static_cast<size_t>(p.after);
        const size_t size = before + p.text.size() + after;
        if (padded_.size() < size) padded_.resize(std::max(size, 2 * padded_.size()));
        char* to = padded_.data();
        std::memset(to, ' ', before);
        std::memcpy(to + before, p.text.data(), p.text.size());
        std::memset(to + before + p.text.size(), ' ', after);
        piece = std::string_view(padded_.data(), size);
      }
      out_.Put(piece);
      if (layout_.padAfter(c)) out_.Put(" ");
    }
    if (!closing.empty()) out_.Put(closing);
    out_.Put(newLine_);
  }
}

}  // namespace gridtext
