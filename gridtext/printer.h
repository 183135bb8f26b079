// Writes a table's lines to a sink: its rules, its header lines and its
// rows, from the cell store as the layout places them. Every line is
// composed by one function, laid out in the sink's room where the sink
// offers room for it, else put piece by piece. Internal to gridtext.
#ifndef GRIDTEXT_PRINTER_H_
#define GRIDTEXT_PRINTER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/colour.h"
#include "gridtext/layout.h"
#include "gridtext/sink.h"

namespace gridtext {

// A line of a cell as its caller laid it out (the record view's names and
// values): a view of its text, its columns, whether it was cut ("…"
// follows), and whether its cell holds colour sequences, which its lines
// carry on from one to the next.
struct LaidLine {
  const char* data;
  uint32_t size : 31;  // lines are shorter than 2 GiB, and no wider
  uint32_t cut : 1;
  uint32_t width : 31;
  uint32_t colours : 1;
  std::string_view text() const { return {data, size}; }
  static LaidLine Of(std::string_view text, int64_t width, bool cut, bool colours) {
    return {text.data(), static_cast<uint32_t>(text.size()), cut, static_cast<uint32_t>(width), colours};
  }
};

// One Render's writing, or a streamed table's: the layout, and the sink the
// table writes to. It keeps references to all it is given; a stream's next
// block may bring a layout of other widths, not other glyphs.
class Printer {
 public:
  Printer(Sink& out, const CellStore& store, const Layout& layout, const std::string& newLine);
  // For rows laid out by the caller only (printLaidRow).
  Printer(Sink& out, const Layout& layout, const std::string& newLine);
  // One writing `model`'s table to `out`, its scratch as large (a chunk of
  // rows printed on a thread of its own).
  Printer(const Printer& model, Sink& out);

  // At least the bytes the table takes: each line's frame and column widths,
  // and all stored text for what a line's text holds beyond its width.
  size_t sizeBound() const;

  void printLine(const RuleText& rule);
  void printHeading();
  // The lines under the table that name the columns left out, if any.
  void printLeftOutNote() {
    if (!layout_.leftOutNote.empty()) out_->Write(layout_.leftOutNote);
  }
  void printRows();
  // Rows of the store, `cells` the first one's; printRows prints them all.
  void printRows(std::span<const Row> rows, const StoredCell* cells);
  // Whether a data row came before the next one printed, so that a rule
  // goes before it: for a chunk of rows printed apart from those before it.
  void followRows(bool printed) { printedRow_ = printed; }
  // At least the bytes printRows(rows, cells) takes after followRows(printed),
  // without repeated headers; and whether it prints a row, in `prints`.
  size_t rowsBound(std::span<const Row> rows, const StoredCell* cells, bool printed, bool& prints);
  void printRow(const Row& row, const StoredCell* cells);  // cells: the row's
  // A streamed table's next block begins: its first row has no rule before
  // it, and its lines count from its top.
  void startBlock() {
    printedRow_ = false;
    sinceHeading_ = 0;
  }
  // Before a row that would start `every` lines or more after the table's
  // top or the header last repeated, the header lines and the rule under
  // them are printed again (Options::repeatHeader); 0: never.
  void repeatHeading(size_t every) { repeatEvery_ = every; }

  // A row whose cells' lines the caller laid out, cell c's in column c, each
  // line placed and coloured as a stored cell's; and at least the bytes it
  // takes.
  using LaidCells = std::span<const std::span<const LaidLine>>;
  void printLaidRow(LaidCells cells);
  size_t laidRowBound(LaidCells cells);
  // The rule that names a record: `label` after the rule's first glyph,
  // then the junction where the columns meet when the label leaves room
  // before it, else one run to the end. A frame without the rule still
  // names its records, after a "-". And at least the bytes it takes.
  void printLabelRule(const RuleText& rule, std::string_view label);
  size_t labelRuleBound(const RuleText& rule, std::string_view label);

 private:
  // An edge of a line, kept as a block of 16 bytes too where it fits, so
  // that laying out a line in room copies it in one move.
  struct Edge {
    void set(std::string_view s);
    std::string text;
    char block[16] = {};
  };
  // What a line has around its columns: its left edge (empty for none), the
  // edge between columns, its end (the closing edge and the line break), and
  // whether each column has its blank of padding on either side (a rule's
  // runs fill those columns themselves).
  struct Frame {
    const Edge& left;
    const Edge& separator;
    std::string_view end;
    bool padded;
  };
  // Where a line is written piece by piece, its pieces: for a data line,
  // each edge, blank of padding and padded text; for a rule or a header
  // line, its left end, then each column's run or padded title together
  // with the edge after it.
  enum class Grouping { kEachPart, kEachColumn };
  template <bool kExtras>
  class InRoom;
  class PieceByPiece;

  // The one way a line is made: its left edge, then for each of `count`
  // columns the edge between (after the first) and the text `place(c)`
  // gives, padded; then the closing edge, after a column only, and the line
  // break. Into either destination. kEndsWithText: a line without a right
  // edge ends with its text, not with the blank before an empty last cell
  // (a laid-out row's).
  template <bool kEndsWithText = false, class Out, class Place>
  void composeLine(Out& out, const Frame& frame, size_t count, Place place) const;
  // What `lines(out)` composes, laid out in the sink's room where it has
  // room for `bound` bytes, else put piece by piece. With kExtras, the
  // lines carry leads and tails (colour, an ellipsis) beside their text.
  // `lines` takes the destination by value and returns it, so that where
  // it lays out stays in a register.
  template <bool kExtras, class Lines>
  void write(size_t bound, Grouping grouping, Lines lines);

  // The row being printed, as the store holds its cells or as their caller
  // laid them out (kLaid): how many cells it has, each one's lines, line i
  // of cell c and its text, and whether its lines carry colour.
  template <bool kLaid>
  size_t has() const {
    if constexpr (kLaid) return laid_.size();
    return rowHas_;
  }
  template <bool kLaid>
  size_t linesOf(size_t c) const {
    if constexpr (kLaid) return laid_[c].size();
    return store_->countOf(rowCells_[c]);
  }
  template <bool kLaid>
  Line lineAt(size_t c, size_t i) const {
    if constexpr (kLaid) {
      const LaidLine& l = laid_[c][i];
      return Line{0, l.size, static_cast<int32_t>(l.width), -1, 0, l.cut, 0};
    }
    return store_->lineAt(rowFirst_ + c, i);
  }
  template <bool kLaid>
  std::string_view textAt(size_t c, size_t i, const Line& l) const {
    if constexpr (kLaid) return laid_[c][i].text();
    return {store_->textData() + l.off, l.len};
  }
  // Whether cell c has line i: then it in `l`, and whether its lines carry
  // colour. A stored cell is read once: the bytes written between uses
  // would have it read again at each.
  template <bool kLaid>
  bool rowLine(size_t c, size_t i, Line& l, bool& colours) const {
    if constexpr (kLaid) {
      if (i >= laid_[c].size()) return false;
      l = lineAt<true>(c, i);
      colours = laid_[c][0].colours;
      return true;
    }
    const StoredCell cell = rowCells_[c];
    if (i >= (cell.spilled() ? store_->countOf(cell) : 1)) return false;
    l = store_->lineAt(cell, rowFirst_ + c, i);
    colours = cell.escapes();
    return true;
  }
  template <bool kLaid>
  bool colours(size_t c) const {
    if constexpr (kLaid) return !laid_[c].empty() && laid_[c][0].colours;
    return rowCells_[c].escapes();
  }

  template <bool kExtras, bool kLaid>
  void printRowLines(const Row& row, size_t height);
  template <bool kExtras, bool kLaid>
  Placed placeAt(size_t line, size_t c, size_t count);
  template <bool kLaid>
  size_t lineCells(size_t line, size_t count) const;
  // A row's lines: its tallest cell's; one, for a row of no cells that is
  // filled.
  size_t heightOf(size_t tallest, size_t count) const {
    return tallest == 0 && layout_.cellsOf(count) > 0 ? 1 : tallest;
  }
  size_t heightOf(const Row& row, const StoredCell* cells) const {
    return heightOf(store_->heightOf(cells, layout_.shownOf(row.count)), row.count);
  }
  // The bytes of a laid-out row's lines and what printing adds to them.
  size_t laidBytes(LaidCells cells, bool& extras);
  void reserveScratch(size_t widest, size_t rowBytes, size_t title);

  // Laid out in room, stores of spaces run up to 32 bytes past where they
  // end, and an edge's up to 16.
  static constexpr size_t kSlack = 64;
  static_assert(kSlack >= 32 + 16);

  Sink* out_;
  const CellStore* store_;  // null for a printer of laid-out rows only
  const Layout& layout_;
  const std::string& newLine_;
  bool printedRow_ = false;  // a data row is out, so a row rule goes before the next
  size_t repeatEvery_ = 0;
  size_t sinceHeading_ = 0;  // lines since the table's top or the header last repeated
  const StoredCell* rowCells_ = nullptr;  // the cells of the row being printed
  size_t rowFirst_ = 0;                    // and the index of its first
  size_t rowHas_ = 0;              // how many it has; those past them, filled, are empty
  bool rowMarked_ = false;         // its first line has the "…" column's mark (Layout::marksRows)
  LaidCells laid_;                 // or the laid-out row being printed's
  size_t laidBytes_ = 0;           // and its bytes
  Edge noEdge_, leftEdge_, sepEdge_;  // a text line's (leftEdge_: empty without a left edge)
  Edge ruleLeft_, ruleJunction_;      // the rule being printed's
  std::string ruleEnd_;               // its right end and the line break
  // Where a piece is made before it is put: a data line's padded text, or
  // a rule's or a header line's column with its edge.
  std::string piece_;
  std::string run_;  // a rule's run in a column
  std::string title_;  // a header line's title, where it is made as it is printed
  std::vector<internal::ColourCarry> carries_;  // per column: the colour its cell's lines carry
  internal::ColourCarry boundCarry_;  // what rows' bounds take from colour, counted
  size_t allRowBytes_ = 0;            // the bytes of all the rows' lines (rowBytes), when made
  const RuleText* boundRule_ = nullptr;  // labelRuleBound's last rule, and its bytes but the label's
  size_t boundRuleBytes_ = 0;
};

}  // namespace gridtext

#endif  // GRIDTEXT_PRINTER_H_
