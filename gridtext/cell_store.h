// The cells of a table as they are kept: every cell's text once, its lines
// as measured pieces of that text, the data rows, and what each column's
// cells measure (their width, their decimal block, whether all are
// numbers), kept as cells arrive and as columns are laid out again.
// Internal to gridtext; may change between releases.
#ifndef GRIDTEXT_CELL_STORE_H_
#define GRIDTEXT_CELL_STORE_H_

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <span>
#include <utility>
#include <vector>

#include "gridtext/cell.h"
#include "gridtext/cell_measure.h"
#include "gridtext/colour.h"
#include "gridtext/flat_array.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/number.h"
#include "gridtext/output_format.h"
#include "gridtext/util.h"

namespace gridtext {

inline constexpr int64_t kHeaderRow = -1;  // the header's row key

// How cells are measured, fixed for the store's life.
struct Measuring {
  bool autoWrap = true;
  bool reflowText = true;
  bool titles = true;  // header columns make room for their titles
  int64_t mW = 30;     // at least 1
  bool refit = false;  // whether columns may be narrowed later
  bool truncate = false;  // every cell one line, cut to the limit
  // How cells are written: cells written whole are one line each, never wrapped.
  const OutputFormat* format = &kFramedText;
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
  // The data rows of `from`, a store of the same Measuring without header
  // cells, appended after these as if each had been appended here in turn;
  // `from` is left empty. One that throws (std::bad_alloc) adds nothing.
  // In store_merge.cpp, as is appendStores.
  void appendStore(CellStore&& from);
  // Several stores' rows, in order, as appendStore appends each; the
  // copying shared among up to `threads` threads (internal::OnThreads).
  // The stores' decimal blocks and least widths are read there too and
  // folded into these, where these are known (or there are no rows yet).
  void appendStores(std::span<CellStore* const> from, size_t threads);
  const Measuring& measuring() const { return how_; }

  // Column c's cells laid out again as asked, those no wider than the limit
  // (and not cut) as they are: the width the column then takes. The column
  // changes only with keepLaidOut; dropLaidOut leaves it as it was. One
  // column at a time.
  int64_t layOutColumn(size_t c, const Request& r);
  void keepLaidOut();
  void dropLaidOut();
  // Every column laid out at mW again, as it was measured.
  void restore();
  // What column c cannot narrow below, at the least (LeastOf): its widest
  // word and its widest character; a header's as its title has them.
  using Least = gridtext::Least;
  Least leastWidths(size_t c) const;

  // Streaming. Columns 0 .. n-1 at least.
  void ensureColumns(size_t n);
  // The rows and the header let go, for a stream's later rows.
  void startStreaming() { dropRows(); }
  // The width of cell c of the row appended last, as laid out.
  int64_t rowWidth(size_t c) const { return rowWidths[c]; }
  // A streamed table's one row: its cell c laid out again at `width`, words
  // broken where they must be and own lines wrapped too; with `cut`, lines
  // still wider (a value) broken at it, their later lines marked as going
  // on (BreakAtRoom). Returns the cell's new width.
  int64_t wrapCell(size_t c, int64_t width, bool cut);
  // Every row and header cell let go; the columns' widths stay.
  void dropRows();
  // The header's cells let go, the rows kept: for a header set anew.
  void dropHeader();

  // With refit and ownLines: data cell i's text (the cells counted row after
  // row) split at its own line breaks, as views into the store's text
  // appended to `out`; a truncated cell's whole text, as one line.
  void ownLinesOf(size_t i, std::vector<std::string_view>& out) const;
  // With refit: header cell c's text and data cell i's as kept (a reflowed
  // cell's line breaks as spaces).
  std::string_view headerText(size_t c) const {
    return {text.data() + textStart(headers_[c]), headerOwn[c].bytes};
  }
  std::string_view dataText(size_t i) const { return {text.data() + textStartAt(i), cellOwn[i].bytes}; }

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
  // A row's height: its tallest cell's lines, 0 without cells; `cells` its
  // first, in this store.
  size_t heightOf(const StoredCell* cells, size_t n) const {
    size_t height = n > 0 ? 1 : 0;
    for (size_t c = 0; c < n; ++c) {
      if (cells[c].spilled()) height = std::max(height, spills_[cells[c].spill()].count());
    }
    return height;
  }
  Line lineOf(const Cell& cell, size_t line) const {
    return cell.several() ? lineTable[cell.off() + line] : cell.line();
  }
  // A data cell's lines, `cell` one of this store's, and their count.
  Line lineOf(const StoredCell& cell, size_t line) const {
    if (cell.spilled()) [[unlikely]] return lineOf(spills_[cell.spill()], line);
    return cell.line(bases_[static_cast<size_t>(&cell - cells.data()) >> StoredCell::kBlockShift]);
  }
  Line lineAt(size_t i, size_t line) const { return lineAt(cells[i], i, line); }  // data cell i's
  // The same, `cell` a copy of data cell i.
  Line lineAt(StoredCell cell, size_t i, size_t line) const {
    if (cell.spilled()) [[unlikely]] return lineOf(spills_[cell.spill()], line);
    return cell.line(bases_[i >> StoredCell::kBlockShift]);
  }
  size_t countOf(const StoredCell& cell) const { return cell.spilled() ? spills_[cell.spill()].count() : 1; }
  // Where data cell i's text starts.
  size_t textStartAt(size_t i) const {
    const StoredCell& s = cells[i];
    return s.spilled() ? textStart(spills_[s.spill()]) : s.line(bases_[i >> StoredCell::kBlockShift]).off;
  }
  // Data cell i as a Cell.
  Cell cellAt(size_t i) const {
    const StoredCell& s = cells[i];
    return s.spilled() ? spills_[s.spill()] : Cell::Of(s.line(bases_[i >> StoredCell::kBlockShift]));
  }
  std::string_view textOf(const Line& l) const { return {text.data() + l.off, l.len}; }
  const char* textData() const { return text.data(); }
  const Line* lineData() const { return lineTable.data(); }
  // The bytes of a row's lines and what printing adds to them, `cells`
  // being its cells; `carry` is scratch.
  size_t rowBytes(const Row& row, const StoredCell* cells, internal::ColourCarry& carry) const {
    size_t bytes = 0;
    for (size_t c = 0; c < row.count; ++c) {
      if (cells[c].spilled()) return rowBytesSlowly(row, cells, carry);
      bytes += cells[c].bytes();
    }
    return row.extras ? rowBytesSlowly(row, cells, carry) : bytes;
  }
  size_t rowBytesSlowly(const Row& row, const StoredCell* cells, internal::ColourCarry& carry) const;
  // What printing adds to a cell's lines: the colours carried into each, the
  // reset after each that ends with one set, and the ellipsis of a cut.
  size_t extraBytes(const Cell& cell, internal::ColourCarry& carry) const;
  const StoredCell* cellsFrom(uint64_t first) const { return cells.data() + first; }  // a row's, at its first

 private:
  Array<Row> rows_;             // data rows in append order
  std::vector<int64_t> cs_;     // column index -> width; its size is the column count
  std::vector<Cell> headers_;   // header cells, not yet formatted
  // Read when first asked for, for every column, and kept until a row or a
  // header cell comes (appended_ counts them) or, for a block, its column
  // is laid out again.
  mutable std::vector<DecimalBlock> blocks_;
  // Widths are those of lines, which fit 32 bits: a table of a million
  // columns keeps 8 MB of these, not 16.
  struct LeastKept {
    int32_t word = 0, character = 0;
  };
  mutable std::vector<LeastKept> least_;
  mutable uint64_t blocksAt_ = UINT64_MAX, leastAt_ = UINT64_MAX;  // appended_ when read
  void redoBlock(size_t c);  // keepLaidOut's: blocks_[c] again, over the column's cells as laid out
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
  // Whether `str` is short printable ASCII no wider than `limit`, which the
  // format writes as it is: as wide as it is long, its own line.
  bool plainFits(std::string_view str, int64_t limit) const;
  // A data cell that is such a text, stored as data cell i, a line of its own.
  void storePlain(size_t i, std::string_view str);
  Measured measureSlowly(std::string_view str, int64_t limit, bool header);
  Measured measureStreamed(std::string_view str, std::span<const Request> narrowed);  // a streamed row's cell
  // Its lines no wider than `width`: words wrapped again in it, and what
  // nothing else breaks broken at it (breakLine).
  Measured cutLines(Measured m, int64_t width);
  void breakLine(const Line& l, int64_t width);  // its pieces, the later ones marked (BreakAtRoom)
  bool reflows() const { return how_.reflowText && how_.autoWrap; }  // own lines joined
  // The cell whose text is stored at [base, base + len), laid out in lines
  // as asked; its lines go to the line table, its text stays where it is.
  Measured layOut(size_t base, size_t len, int64_t own, bool header, const Request& r);
  // Its three ways, each adding its lines to the line table and returning
  // their width: one line cut to `limit`; its own lines, as they are; wrapped.
  int64_t cutToLine(size_t base, std::string_view stored, int64_t own, bool header, int64_t limit, bool escapes);
  int64_t ownLines(size_t base, std::string_view stored, bool escapes);
  int64_t wrapped(size_t base, std::string_view stored, int64_t own, bool header, const Request& r, bool escapes);
  Cell storeLine(std::string_view line, int64_t width, bool escapes);  // its text stored first
  Cell cellOf(const Line& l);  // in the line table when too long for a Cell's fields
  void addLine(size_t off, std::string_view line, bool escapes);       // a piece of stored text
  size_t extraBytes(const Cell& cell) { return extraBytes(cell, carry_); }
  // Whether a header's title measures otherwise than its text, in titled_.
  bool titled(std::string_view s) { return how_.titles && titled_.Of(s); }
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
    size_t cell;      // its index among the data cells, or the header's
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
  Array<StoredCell> cells;  // data cells, row after row
  // Where each block of StoredCell::kBlockShift data cells counts its
  // lines' offsets from: the text's size when its first cell came.
  Array<uint64_t> bases_;
  Array<Cell> spills_;       // data cells too long for a StoredCell's fields
  size_t deadSpills_ = 0;    // spills_ no cell holds any more
  // Data cell i as `cell` is, kept in the least its fields allow; `fresh`:
  // the slot holds no cell yet.
  void setCell(size_t i, const Cell& cell, bool fresh) {
    StoredCell& slot = cells[i];
    StoredCell packed;
    if (!cell.several() && StoredCell::Inline(cell.line(), bases_[i >> StoredCell::kBlockShift], packed)) [[likely]] {
      deadSpills_ += !fresh && slot.spilled();
      slot = packed;
      return;
    }
    spill(slot, cell, fresh);
  }
  void spill(StoredCell& slot, const Cell& cell, bool fresh);
  // decimalBlockOf and ReadsAsNumber, of data cell i.
  DecimalBlock decimalBlockAt(size_t i) const {
    const StoredCell& s = cells[i];
    if (s.spilled()) [[unlikely]] return decimalBlockOf(spills_[s.spill()]);
    if (!s.number()) return {};
    const Line l = s.line(bases_[i >> StoredCell::kBlockShift]);
    const auto [whole, fraction] = NumberParts(textOf(l), l);
    return {whole, fraction};
  }
  bool readsAsNumber(size_t i, std::string_view given) const {
    const StoredCell& s = cells[i];
    if (s.spilled()) [[unlikely]] return ReadsAsNumber(spills_[s.spill()], given);
    return !s.cut() && s.bytes() == given.size() ? s.number() : internal::NumberOf(given).point >= 0;
  }
  void startBlock(size_t i) {  // before data cell i's text is stored
    if ((i & ((size_t{1} << StoredCell::kBlockShift) - 1)) == 0) bases_.push_back(text.size());
  }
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
  std::string written_;            // measure's scratch: a cell as the format writes it
  TitledText titled_;              // titled's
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
