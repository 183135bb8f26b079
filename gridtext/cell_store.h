// The cells of a table as they are kept: every cell's text once, its lines
// as measured pieces of that text, the data rows, and what each column's
// cells measure (their width, their decimal block, whether all are
// numbers), kept as cells arrive and as columns are laid out again.
// Internal to gridtext; may change between releases.
#ifndef GRIDTEXT_CELL_STORE_H_
#define GRIDTEXT_CELL_STORE_H_

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <span>
#include <utility>
#include <vector>

#include "gridtext/colour.h"
#include "gridtext/flat_array.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/number.h"
#include "gridtext/util.h"

namespace gridtext {

inline constexpr int64_t kHeaderRow = -1;  // the header's row key

// One line of a cell: a piece of the store's text, measured once.
struct Line {
  uint64_t off;    // its bytes in the text
  uint32_t len;    // its bytes
  int32_t width;   // its display width, "…" included when cut
  int32_t point;   // a number as decimal alignment reads them: columns before
                   // its point (the trimmed text's); kPointUnread when the
                   // line is a number not yet read (PointOf); otherwise -1
  uint32_t decimal : 1;  // a number as the default alignment reads them
  uint32_t cut : 1;      // truncated: "…" follows its text
  uint32_t escapes : 1;  // it holds an ESC byte
  bool isNumber() const { return point != -1; }
};
inline constexpr int32_t kPointUnread = -2;

// The columns of a number line before its point and from its point on, the
// white space around the number included: it is kept, not cut.
inline std::pair<int64_t, int64_t> NumberParts(std::string_view s, const Line& line) {
  const int64_t point = line.point == kPointUnread ? internal::NumberOf(s).point : line.point;
  // A number starts and ends with an ASCII character: most lines need no trimming.
  auto plain = [](char c) { return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80; };
  if (plain(s.front()) && plain(s.back())) return {point, line.width - point};
  std::string_view number = internal::TrimSpace(s);
  int64_t lead = number.size() == s.size() ? 0 : DisplayWidth(s.substr(0, static_cast<size_t>(number.data() - s.data())));
  return {lead + point, line.width - lead - point};
}

// What a decimal column needs for its numbers: the widest integer part and
// the widest fraction (NumberParts).
struct DecimalBlock {
  int64_t whole = 0, fraction = 0;
};

// A cell in 12 bytes: a cell of one line is that line (a number's point
// beside its width when both are small, else read again from the text when a
// decimal column needs it); a cell of several lines, or of one too long for
// these fields, points into the table of lines and says how many it has.
// Three words, built and read by shifts: stores of bit-fields would cost a
// read and a write apiece, and the words a stall when passed on whole.
class Cell {
 public:
  static constexpr uint64_t kMaxOff = (uint64_t{1} << 40) - 1;

  uint64_t off() const { return w0_ | uint64_t{w1_ & 0xFF} << 32; }
  // One line: its bytes and width; several: how many lines.
  size_t count() const { return several() ? (w1_ >> 8) | size_t{w2_ & kWidthMask} << 24 : 1; }
  bool several() const { return (w2_ & kSeveral) != 0; }
  uint32_t bytes() const { return w1_ >> 8; }  // one line: its bytes
  bool escapes() const { return (w2_ & kEscapes) != 0; }  // one of its lines holds an ESC byte
  bool cut() const { return (w2_ & kCut) != 0; }
  bool number() const { return !several() && (w2_ & kNumber) != 0; }  // one line, a number as decimal alignment reads them

  // Whether a line fits these fields as a cell of its own.
  static bool Holds(const Line& l) {
    return l.off <= kMaxOff && l.len < (1u << 24) && static_cast<uint32_t>(l.width) <= kWidthMask;
  }
  static Cell Of(const Line& l) {  // one that Holds
    const auto w = static_cast<uint32_t>(l.width);
    // A number's point beside its width, when both are small.
    const bool pointed = l.point >= 0 && w < kPointedWidth && static_cast<uint32_t>(l.point) < kPointedPoint;
    Cell c;
    c.w0_ = static_cast<uint32_t>(l.off);
    c.w1_ = static_cast<uint32_t>(l.off >> 32) | l.len << 8;
    c.w2_ = (pointed ? w | static_cast<uint32_t>(l.point) << 12 : w) |
            (l.point >= 0 || l.point == kPointUnread ? kNumber : 0) | (l.decimal ? kDecimal : 0) |
            (l.cut ? kCut : 0) | (l.escapes ? kEscapes : 0) | (pointed ? kPointed : 0);
    return c;
  }
  static Cell Lines(uint64_t first, size_t count, bool escapes) {
    Cell c;
    c.w0_ = static_cast<uint32_t>(first);
    c.w1_ = static_cast<uint32_t>(first >> 32) | static_cast<uint32_t>(count << 8);
    c.w2_ = static_cast<uint32_t>(count >> 24) | kSeveral | (escapes ? kEscapes : 0);
    return c;
  }
  Line line() const {  // a cell of one line, as a Line
    const uint32_t field = w2_ & kWidthMask;
    const bool pointed = (w2_ & kPointed) != 0;
    const int32_t point = (w2_ & kNumber) == 0 ? -1 : pointed ? static_cast<int32_t>(field >> 12) : kPointUnread;
    return Line{off(), w1_ >> 8, static_cast<int32_t>(pointed ? field & (kPointedWidth - 1) : field), point,
                (w2_ & kDecimal) != 0, cut(), escapes()};
  }
  void setOff(uint64_t off) {
    w0_ = static_cast<uint32_t>(off);
    w1_ = (w1_ & ~0xFFu) | static_cast<uint32_t>(off >> 32);
  }

 private:
  static constexpr uint32_t kWidthMask = (1u << 25) - 1;  // w2's width, or a count's high bits
  static constexpr uint32_t kNumber = 1u << 25, kDecimal = 1u << 26, kCut = 1u << 27, kEscapes = 1u << 28,
                            kSeveral = 1u << 29, kPointed = 1u << 30;
  static constexpr uint32_t kPointedWidth = 1u << 12, kPointedPoint = 1u << 13;

  uint32_t w0_ = 0;  // the offset's low 32 bits
  uint32_t w1_ = 0;  // its high 8, then a line's bytes (or a count's low bits)
  uint32_t w2_ = 0;  // width (and point), then the flags
};
static_assert(sizeof(Cell) == 12);
inline constexpr size_t kMaxLines = (size_t{1} << 49) - 1;

// What printing puts right after a line's text: the ellipsis of a cut, and a
// reset when a colour is still set at its end (`closes`, ColourCarry's).
inline std::string_view TailOf(const Line& l, bool closes) {
  static constexpr std::string_view kTails[] = {"", "\x1b[0m", "\u2026", "\u2026\x1b[0m"};
  return kTails[(l.cut ? 2 : 0) + (closes ? 1 : 0)];
}

// A data row: the next `count` stored cells, after those of the rows before
// it. Its height is its tallest cell's, its bytes its lines' (RowBytes).
struct Row {
  uint32_t count : 31 = 0;  // cells
  uint32_t extras : 1 = 0;  // printing adds to some of its lines (extraBytes)
};
static_assert(sizeof(Row) == 4);

// How cells are measured, fixed for the store's life.
struct Measuring {
  bool autoWrap = true;
  bool reflowText = true;
  bool titles = true;  // header columns make room for their titles
  int64_t mW = 30;     // at least 1
  bool refit = false;  // whether columns may be narrowed later
  bool truncate = false;  // every cell one line, cut to the limit
  bool markdown = false;  // every cell one line, written for a pipe table
  bool ownLines = false;  // with refit: where reflowing joined a cell's own lines is kept (ownLinesOf)
};

// `text`, stored at `start` of a store's text, split at its own line
// breaks: its '\n' bytes and the offsets in `breaks` (sorted) where
// reflowing turned one into a space. The lines, as views into `text`, are
// appended to `out`. Returns the bytes read looking for '\n': at most the
// text's, however many lines it has.
size_t SplitOwnLines(std::string_view text, uint64_t start, std::span<const uint64_t> breaks,
                     std::vector<std::string_view>& out);

class CellStore {
 public:
  template <class T>
  using Array = internal::FlatArray<T>;

  explicit CellStore(const Measuring& m) : how_(m) {}

  // How a column's cells are laid out again: at `limit`; with breakWords,
  // words wider than it broken; forced, wrapped whatever autoWrap says (a
  // declared or a streamed column); fitting, a header wrapped by its
  // title's widths.
  struct Request {
    int64_t limit;
    bool breakWords = false, forced = false, fitting = false;
  };

  // Measures and keeps header cells, in the columns after the existing ones.
  // Cells is a vector of strings, a span or an initializer list of views.
  template <class Cells>
  void setHeader(const Cells& keys);
  // Measures and keeps one data row; a row that throws is not added. A
  // streamed row's cell c is laid out as the table laid out those before
  // it: at mW, then again at each of narrowed[c] where it is wider.
  template <class Cells>
  void append(const Cells& row, std::span<const std::vector<Request>> narrowed = {});
  // Room for rows of this many cells and text bytes more.
  void reserve(size_t rows, size_t cells, size_t bytes);

  // Column c's cells laid out again as asked, those no wider than the limit
  // (and not cut) as they are: the width the column then takes. The column
  // changes only with keepLaidOut; dropLaidOut leaves it as it was. One
  // column at a time.
  int64_t layOutColumn(size_t c, const Request& r);
  void keepLaidOut();
  void dropLaidOut();
  // Every column laid out at mW again, as it was measured.
  void restore();
  // What column c cannot narrow below, at the least: its widest word, which
  // wrapping keeps whole, and its widest character (or escape sequence, as
  // wrapping measures it), which nothing splits; a header's as its title has
  // them.
  struct Least {
    int64_t word = 0, character = 0;
  };
  Least leastWidths(size_t c) const;

  // Streaming. Columns 0 .. n-1 at least.
  void ensureColumns(size_t n);
  // The rows and the header let go, for a stream's later rows.
  void startStreaming() { dropRows(); }
  // The width of cell c of the row appended last, as laid out.
  int64_t rowWidth(size_t c) const { return rowWidths[c]; }
  // A streamed table's one row: its cell c laid out again at `width`, words
  // broken where they must be and own lines wrapped too; with `cut`, lines
  // still wider (a word nothing breaks) cut to it by what they show. Returns
  // the cell's new width.
  int64_t wrapCell(size_t c, int64_t width, bool cut);
  // Every row and header cell let go; the columns' widths stay.
  void dropRows();

  // With refit and ownLines: data cell i's text (the cells counted row after
  // row) split at its own line breaks, as views into the store's text
  // appended to `out`; a truncated cell's whole text, as one line.
  void ownLinesOf(size_t i, std::vector<std::string_view>& out) const;

  size_t columns() const { return cs_.size(); }
  // The data rows kept, in append order, and the header's cells.
  const Array<Row>& rows() const { return rows_; }
  const std::vector<Cell>& headerCells() const { return headers_; }
  size_t lastRowCells() const { return rows_[rows_.size() - 1].count; }
  // Column c's width as its cells are laid out now, and every column's.
  int64_t width(size_t c) const { return cs_[c]; }
  const std::vector<int64_t>& widths() const { return cs_; }
  // Column c's decimal block over its data cells' number lines, as they are
  // laid out now.
  DecimalBlock decimalBlock(size_t c) const;
  // The same over one cell's lines.
  DecimalBlock decimalBlockOf(const Cell& cell) const {
    if (cell.several()) return decimalBlockOfLines(cell);
    if (!cell.number()) return {};
    const Line l = cell.line();
    const auto [whole, fraction] = NumberParts(textOf(l), l);
    return {whole, fraction};
  }
  DecimalBlock decimalBlockOfLines(const Cell& cell) const;  // of several
  // Whether column c's non-empty data cells, one at least, all read as
  // numbers as decimal alignment reads them, each whole: ALIGN_AUTO's
  // choice, kept as rows arrive and kept when they are let go.
  bool allNumbers(size_t c) const { return c < kinds_.size() && kinds_[c] == kNumbers; }
  int64_t headerHeight() const { return headerHeight_; }
  // A row's height: its tallest cell's lines, 0 without cells.
  static size_t HeightOf(const Cell* cells, size_t n) {
    size_t height = 0;
    for (size_t c = 0; c < n; ++c) height = std::max(height, cells[c].count());
    return height;
  }
  Line lineOf(const Cell& cell, size_t line) const {
    return cell.several() ? lineTable[cell.off() + line] : cell.line();
  }
  std::string_view textOf(const Line& l) const { return {text.data() + l.off, l.len}; }
  const char* textData() const { return text.data(); }
  const Line* lineData() const { return lineTable.data(); }
  // The bytes of a row's lines and what printing adds to them, `cells`
  // being its cells; `carry` is scratch.
  size_t rowBytes(const Row& row, const Cell* cells, internal::ColourCarry& carry) const {
    size_t bytes = 0;
    for (size_t c = 0; c < row.count; ++c) {
      if (cells[c].several()) return rowBytesSlowly(row, cells, carry);
      bytes += cells[c].bytes();
    }
    return row.extras ? rowBytesSlowly(row, cells, carry) : bytes;
  }
  size_t rowBytesSlowly(const Row& row, const Cell* cells, internal::ColourCarry& carry) const;
  // What printing adds to a cell's lines: the colours carried into each, the
  // reset after each that ends with one set, and the ellipsis of a cut.
  size_t extraBytes(const Cell& cell, internal::ColourCarry& carry) const;
  const Cell* cellsFrom(uint64_t first) const { return cells.data() + first; }  // a row's, at its first

 private:
  Array<Row> rows_;             // data rows in append order
  std::vector<int64_t> cs_;     // column index -> width; its size is the column count
  std::vector<Cell> headers_;   // header cells, not yet formatted
  // Read when first asked for, for every column, and kept until a row or a
  // header cell comes (appended_ counts them) or, for a block, its column
  // is laid out again.
  mutable std::vector<DecimalBlock> blocks_;
  mutable std::vector<Least> least_;
  mutable uint64_t blocksAt_ = UINT64_MAX, leastAt_ = UINT64_MAX;  // appended_ when read
  void redoBlock(size_t c);  // keepLaidOut's: blocks_[c] again, over the column's cells as laid out
  Least leastOf(std::string_view s, bool header) const;  // one cell's
  uint64_t appended_ = 0;  // rows and header cells appended, and drops, so far

  struct Measured {
    Cell cell;
    int64_t width;  // the cell's measured width
    int64_t own;    // the width of its widest own line
    size_t extra = 0;  // the bytes printing adds to its lines (extraBytes)
  };
  // A header cell measured and its width and height folded into cs_ and the
  // header's height.
  Measured parseDimension(std::string_view str, int64_t colKey, int64_t rowKey);
  // The one path of every cell, header or data: measured at `limit`, its
  // text stored once.
  Measured measure(std::string_view str, int64_t limit, bool header);
  Measured measureSlowly(std::string_view str, int64_t limit, bool header);
  Measured measureStreamed(std::string_view str, std::span<const Request> narrowed);  // a streamed row's cell
  Measured cutLines(Measured m, int64_t width);  // its lines cut to `width`, by what they show
  bool reflows() const { return how_.reflowText && how_.autoWrap; }  // own lines joined
  // The cell whose text is stored at [base, base + len), laid out in lines
  // as asked; its lines go to the line table, its text stays where it is.
  Measured layOut(size_t base, size_t len, int64_t own, bool header, const Request& r);
  Cell storeLine(std::string_view line, int64_t width, bool escapes);  // its text stored first
  Cell cellOf(const Line& l);  // in the line table when too long for a Cell's fields
  void addLine(size_t off, std::string_view line, bool escapes);       // a piece of stored text
  size_t extraBytes(const Cell& cell) { return extraBytes(cell, carry_); }
  // Whether a header's title measures otherwise than its text (U+0345 is 0
  // columns wide, its capital 1), and if so its code points upper-cased in
  // titled_ (escape sequences as they are, as Title keeps them), each
  // byte's offset in s in titledAt_ (and s's size after them).
  bool titled(std::string_view s);
  Measured asCell(size_t firstLine, Measured m);
  int64_t widthWithTitles(const Cell& cell, int64_t width) const;
  // The width a cell laid out at `limit` has; `forced` as in Request.
  int64_t widthAt(const Cell& cell, int64_t own, int64_t limit, bool header, bool forced) const;
  std::string_view cellTextOf(const Cell& cell) const;
  size_t textStart(const Cell& cell) const;
  size_t textEnd(const Cell& cell) const;
  void keepRow(size_t n, bool extras);  // cs_ and rows_
  void compactLines();
  struct Change {     // a cell layOutColumn lays out again
    Cell* cell;
    Measured m;
    size_t row;       // SIZE_MAX for the header
  };
  // layOutColumn's: the column, its width and limit, the cells laid out
  // again and where the line table ended before them.
  struct Pending {
    size_t column = SIZE_MAX;
    int64_t width = 0, limit = 0;
    bool restore = false;
    size_t keepLines = 0;
  } pending_;
  std::vector<Change> changes_;
  void indexRows();
  struct RowAt {
    size_t row;
    uint64_t first;  // its first cell
  };
  std::vector<RowAt> rowsByCount_;  // the rows, those of most cells first
  int64_t layOutColumn(size_t c, const Request& r, bool every);  // every: each cell, wider or not

  Measuring how_;
  Array<char> text;        // every cell's text
  Array<Line> lineTable;   // the lines of cells of several lines
  Array<Cell> cells;       // data cells, row after row
  // With refitting: what each cell keeps of its own text (header cells
  // first, data cells in order), and the limit each column is wrapped at.
  struct Kept {
    int32_t own;     // the width of the cell's own lines
    uint32_t bytes;  // its text, which a cut line shows only the start of
  };
  std::vector<Kept> headerOwn;
  Array<Kept> cellOwn;
  std::vector<int64_t> limits;
  std::vector<bool> refitted_;  // whether each column was laid out again since its first layout
  size_t liveLines_ = 0;   // lineTable's size after the last compaction
  std::vector<int64_t> rowWidths;  // append's scratch: the widths of a row's cells
  std::string markdown_;           // measure's scratch: a cell written for Markdown
  std::string titled_;             // titled's
  std::vector<uint32_t> titledAt_;
  internal::ColourCarry carry_;    // extraBytes's scratch
  std::vector<uint64_t> breaks_;   // with ownLines: where reflowing turned a '\n' of the text into ' ', in order
  void keepBreaks(size_t base, std::string_view str);
  int64_t headerHeight_ = 0;       // the header's tallest cell's lines
  // Per column, what its non-empty data cells have been so far (allNumbers).
  enum Kind : uint8_t { kNoneYet, kNumbers, kOther };
  std::vector<uint8_t> kinds_;
};

}  // namespace gridtext

#endif  // GRIDTEXT_CELL_STORE_H_
