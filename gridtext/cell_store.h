// The cells of a table as they are kept: every cell's text once, its lines
// as measured pieces of that text, the data rows, the column widths (`cs`)
// and the row heights (`rs`). Internal to gridtext; may change between
// releases.
#ifndef GRIDTEXT_CELL_STORE_H_
#define GRIDTEXT_CELL_STORE_H_

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "gridtext/flat_array.h"

namespace gridtext {

inline constexpr int64_t kHeaderRow = -1;  // the header's row key

// One line of a cell: a piece of the store's text, measured once.
struct Line {
  uint64_t off;    // its bytes in the text; for a cell of several lines, its first in the line table
  uint32_t len;    // its bytes
  int32_t width;   // its display width (never more than its bytes)
  int32_t point;   // a decimal number: columns before its point (the trimmed
                   // text's); otherwise -1
  uint32_t count;  // 1 for a line; a cell's number of lines
};
// A cell of one line is that line; a cell of several points into the table
// of lines and says how many it has.
using Cell = Line;

// A data row: a range of the stored cells.
struct Row {
  uint64_t first = 0;  // its first cell
  uint32_t count = 0;  // cells
  uint32_t bytes = 0;  // the cells' text, or UINT32_MAX for that much or more:
                       // the most their lines can hold, however wrapped
};

// How cells are measured, fixed for the store's life.
struct Measuring {
  bool autoWrap = true;
  bool reflowText = true;
  bool titles = true;  // header columns make room for their titles
  int64_t mW = 30;     // at least 1
  bool refit = false;  // whether columns may be narrowed later
};

class CellStore {
 public:
  explicit CellStore(const Measuring& m) : how_(m) {}

  // Measures and keeps header cells, in the columns after the existing ones.
  // Cells is a vector of strings, a span or an initializer list of views.
  template <class Cells>
  void setHeader(const Cells& keys);
  // Measures and keeps one data row; a row that throws is not added.
  template <class Cells>
  void append(const Cells& row);
  // Room for rows of this many cells and text bytes more.
  void reserve(size_t rows, size_t cells, size_t bytes);

  // Wraps column c's cells again at `limit`, below its width: its new width,
  // or its width unchanged (and nothing else) when a word is wider.
  int64_t refit(size_t c, int64_t limit);

  size_t columns() const { return cs.size(); }
  int64_t heightOf(int64_t rowKey) const {  // rs's entry for the key, or 0
    size_t slot = static_cast<size_t>(rowKey - kHeaderRow);
    return slot < rs.size() ? rs[slot] : 0;  // a row without cells has no entry
  }
  Line lineOf(const Cell& cell, size_t line) const {
    return cell.count == 1 ? cell : lineTable[cell.off + line];
  }
  std::string_view textOf(const Line& l) const { return {text.data() + l.off, l.len}; }
  const char* textData() const { return text.data(); }
  const Line* lineData() const { return lineTable.data(); }
  size_t textBytes() const { return text.size(); }
  const Cell& cell(const Row& row, size_t c) const { return cells[row.first + c]; }

  template <class T>
  using Array = internal::FlatArray<T>;

  Array<Row> lines;            // data rows in append order
  std::vector<int64_t> cs;     // column index -> width; its size is the column count
  Array<int64_t> rs;           // row key + 1 -> height in lines (slot 0: the header)
  std::vector<Cell> headers;   // header cells, not yet formatted

 private:
  struct Measured {
    Cell cell;
    int64_t width;  // the cell's measured width
    int64_t own;    // the width of its widest own line
  };
  // A header cell measured and its width and height folded into cs and rs.
  Measured parseDimension(std::string_view str, int64_t colKey, int64_t rowKey);
  // The one path of every cell, header or data: measured at `limit`, its
  // text stored once.
  Measured measure(std::string_view str, int64_t limit, bool header);
  Measured measureSlowly(std::string_view str, int64_t limit, bool header);
  // The cell whose text is stored at [base, base + len), laid out in lines
  // at `limit`; its lines go to the line table, its text stays where it is.
  Measured layOut(size_t base, size_t len, int64_t own, int64_t limit, bool header);
  Line storeLine(std::string_view line, int64_t width);  // its text stored first
  void addLine(size_t off, std::string_view line);       // a piece of stored text
  Measured asCell(size_t firstLine, Measured m);
  int64_t widthWithTitles(const Cell& cell, int64_t width) const;
  int64_t widthAt(const Cell& cell, int64_t own, int64_t limit, bool header) const;
  size_t textStart(const Cell& cell) const;
  size_t textEnd(const Cell& cell) const;
  int64_t& rowHeight(int64_t rowKey);  // rs's entry for the key, made if missing
  void keepRow(size_t first, size_t n, uint64_t bytes, int64_t height);  // cs, rs and lines
  void compactLines();

  Measuring how_;
  Array<char> text;        // every cell's text
  Array<Line> lineTable;   // the lines of cells of several lines
  Array<Cell> cells;       // data cells, row after row
  // With refitting: the width of each cell's own lines (header cells first,
  // data cells in order), and the limit each column is wrapped at.
  std::vector<int32_t> headerOwn;
  Array<int32_t> cellOwn;
  std::vector<int64_t> limits;
  size_t liveLines_ = 0;   // lineTable's size after the last compaction
  std::vector<int64_t> rowWidths;  // append's scratch: the widths of a row's cells
};

}  // namespace gridtext

#endif  // GRIDTEXT_CELL_STORE_H_
