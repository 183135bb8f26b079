#include "gridtext/table.h"

#include <algorithm>

#include "gridtext/internal.h"
#include "gridtext/util.h"
#include "gridtext/wrap.h"

namespace gridtext {
namespace {

constexpr std::string_view kFill = "  ";

// Line x of a cell, or "" when it has fewer lines. `from` walks along the
// cell so that reading its lines in order stays linear.
std::string_view LineOf(std::string_view cell, size_t* from) {
  if (*from >= cell.size()) return {};
  size_t end = internal::FindByte(cell, '\n', *from);
  std::string_view line = cell.substr(*from, end - *from);
  *from = end + 1;
  return line;
}

// Where each cell of a row is in its lines; rows are seldom wide, so their
// cursors usually fit on the stack.
class Cursors {
 public:
  explicit Cursors(size_t n) {
    if (n > kInline) heap_.resize(n);
  }
  size_t& operator[](size_t i) { return heap_.empty() ? inline_[i] : heap_[i]; }

 private:
  static constexpr size_t kInline = 16;
  size_t inline_[kInline] = {};
  std::vector<size_t> heap_;
};

int64_t LineCount(std::string_view cell) {
  return static_cast<int64_t>(std::count(cell.begin(), cell.end(), '\n'));
}

}  // namespace

Table NewWriter(Sink& out) { return Table(out); }

template <class F>
void Table::getLines(std::string_view str, F&& line) {
  for (size_t from = 0;;) {
    size_t end = internal::FindByte(str, '\n', from);
    line(str.substr(from, end - from));
    if (end == std::string_view::npos) return;
    from = end + 1;
  }
}

int64_t& Table::rowHeight(int64_t rowKey) {
  size_t slot = static_cast<size_t>(rowKey - headerRowIdx);
  if (slot >= rs.size()) rs.resize(slot + 1);
  return rs[slot];
}

int64_t Table::heightOf(int64_t rowKey) const {
  size_t slot = static_cast<size_t>(rowKey - headerRowIdx);
  return slot < rs.size() ? rs[slot] : 0;  // a row without cells has no entry
}

Table::Cell Table::parseDimension(std::string_view str, int64_t colKey, int64_t rowKey) {
  Cell cell;
  int64_t newMaxWidth;
  int64_t height = 1;
  bool controls = false;
  int64_t width = internal::DisplayWidth(str, internal::EastAsianMode(), &controls);
  if (!controls && width <= mW) {
    // Without line breaks or escapes, a text no wider than the limit is its
    // own single wrapped line: its words' widths and spaces add up to it.
    cell.reserve(str.size() + 1);
    cell.append(str);
    cell += '\n';
    newMaxWidth = width;
  } else {
    int64_t maxWidth = 0;
    getLines(str, [&](std::string_view raw) { maxWidth = std::max(maxWidth, DisplayWidth(raw)); });
    maxWidth = std::min(maxWidth, mW);
    // Joining the lines with single spaces is what WrapString does to them.
    auto paraLines = WrapString(str, maxWidth).lines;
    size_t bytes = 0;
    for (const auto& l : paraLines) bytes += l.size() + 1;
    cell.reserve(bytes);
    newMaxWidth = maxWidth;
    for (const auto& l : paraLines) {
      newMaxWidth = std::max(newMaxWidth, DisplayWidth(l));
      cell.append(l);
      cell += '\n';
    }
    height = static_cast<int64_t>(paraLines.size());
  }

  size_t col = static_cast<size_t>(colKey);
  if (col >= cs.size()) cs.resize(col + 1);
  cs[col] = std::max(cs[col], newMaxWidth);
  int64_t& rowH = rowHeight(rowKey);
  rowH = std::max(rowH, height);
  return cell;
}

void Table::SetHeader(const std::vector<std::string>& keys) {
  headers.reserve(headers.size() + keys.size());
  if (keys.size() > cs.size()) cs.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    headers.push_back(parseDimension(keys[i], static_cast<int64_t>(i), headerRowIdx));
  }
}

void Table::Append(const std::vector<std::string>& row) {
  int64_t rowKey = static_cast<int64_t>(lines.size());
  Row cells;
  cells.reserve(row.size());
  if (row.size() > cs.size()) cs.reserve(row.size());
  for (size_t i = 0; i < row.size(); ++i) {
    cells.push_back(parseDimension(row[i], static_cast<int64_t>(i), rowKey));
  }
  lines.push_back(std::move(cells));
}

void Table::AppendBulk(const std::vector<std::vector<std::string>>& rows) {
  lines.reserve(lines.size() + rows.size());
  rs.reserve(static_cast<size_t>(-headerRowIdx) + lines.size() + rows.size());
  for (const auto& row : rows) Append(row);
}

void Table::Render() {
  if (borders.Top) printLine(true);
  printHeading();
  printRows();
  if (borders.Bottom) printLine(true);
}

void Table::printLine(bool nl) {
  out.Write(pCenter);
  std::string piece;
  for (int64_t width : cs) {
    piece.clear();
    internal::AppendRepeated(piece, pRow, static_cast<uint64_t>(width) + 2);
    piece += pCenter;
    out.Write(piece);
  }
  if (nl) out.Write(newLine);
}

void Table::printHeading() {
  if (headers.empty()) return;
  int64_t height = heightOf(headerRowIdx);
  Cursors from(headers.size());
  std::string piece;
  for (int64_t x = 0; x < height; ++x) {
    out.Write(pColumn);
    for (size_t y = 0; y < cs.size(); ++y) {
      std::string_view h = y < headers.size() ? LineOf(headers[y], &from[y]) : "";
      std::string title = autoFmt ? Title(h) : std::string(h);
      piece.assign(1, ' ');
      internal::AppendPadded(piece, title, " ", cs[y], internal::Justify::kCentre);
      piece += ' ';
      piece += pColumn;
      out.Write(piece);
    }
    out.Write(newLine);
  }
  if (hdrLine) printLine(true);
}

void Table::printRows() {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (rowLine && i > 0) printLine(true);
    printRow(lines[i], static_cast<int64_t>(i));
  }
}

void Table::printRow(Row& columns, int64_t rowIdx) {
  int64_t height = heightOf(rowIdx);

  // Every cell has a line, so only taller rows need filling.
  for (Cell& cell : columns) {
    for (int64_t n = height > 1 ? LineCount(cell) : height; n < height; ++n) {
      cell += kFill;
      cell += '\n';
    }
  }

  Cursors from(columns.size());
  std::string padded;  // one buffer for the row's padded texts
  for (int64_t x = 0; x < height; ++x) {
    for (size_t y = 0; y < columns.size(); ++y) {
      // A row one line high holds one line per cell: no need to look for it.
      std::string_view s = height == 1 ? std::string_view(columns[y]).substr(0, columns[y].size() - 1)
                                       : LineOf(columns[y], &from[y]);
      out.Write(pColumn);
      out.Write(" ");
      // What PadLeft or PadRight give, built in one reused buffer.
      padded.clear();
      internal::AppendPadded(padded, s, " ", cs[y],
                             internal::IsDecimal(internal::TrimSpace(s)) ? internal::Justify::kRight
                                                                         : internal::Justify::kLeft);
      out.Write(padded);
      out.Write(" ");
    }
    out.Write(pColumn);
    out.Write(newLine);
  }
}

}  // namespace gridtext
