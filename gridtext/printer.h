// Writes a table's lines to a sink: its rules, its header lines and its
// rows, from the cell store as the layout places them. Every line is
// composed by one function, laid out in the sink's room where the sink
// offers room for it, else put piece by piece. Internal to gridtext.
#ifndef GRIDTEXT_PRINTER_H_
#define GRIDTEXT_PRINTER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/colour.h"
#include "gridtext/layout.h"
#include "gridtext/sink.h"

namespace gridtext {

// One Render's writing, or a streamed table's: the layout, and the sink the
// table writes to. It keeps references to all it is given; a stream's next
// block may bring a layout of other widths, not other glyphs.
class Printer {
 public:
  Printer(Sink& out, const CellStore& store, const Layout& layout, const std::string& newLine);

  // At least the bytes the table takes: each line's frame and column widths,
  // and all stored text for what a line's text holds beyond its width.
  size_t sizeBound() const;

  void printLine(const RuleText& rule);
  void printHeading();
  void printRows();
  void printRow(const Row& row, const Cell* cells);  // cells: the row's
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
  // break. Into either destination.
  template <class Out, class Place>
  void composeLine(Out& out, const Frame& frame, size_t count, Place place) const;
  // What `lines(out)` composes, laid out in the sink's room where it has
  // room for `bound` bytes, else put piece by piece. With kExtras, the
  // lines carry leads and tails (colour, an ellipsis) beside their text.
  // `lines` takes the destination by value and returns it, so that where
  // it lays out stays in a register.
  template <bool kExtras, class Lines>
  void write(size_t bound, Grouping grouping, Lines lines);

  template <bool kExtras>
  void printRowLines(const Row& row, size_t height);
  template <bool kExtras>
  Placed placeAt(size_t line, size_t c, size_t count);  // of the row being printed
  size_t lineCells(size_t line, size_t count) const;
  // A row's lines: its tallest cell's; one, for a row of no cells that is
  // filled.
  size_t heightOf(const Row& row, const Cell* cells) const {
    const size_t height = CellStore::HeightOf(cells, row.count);
    return height == 0 && layout_.cellsOf(row.count) > 0 ? 1 : height;
  }

  // Laid out in room, stores of spaces run up to 32 bytes past where they
  // end, and an edge's up to 16.
  static constexpr size_t kSlack = 64;
  static_assert(kSlack >= 32 + 16);

  Sink& out_;
  const CellStore& store_;
  const Layout& layout_;
  const std::string& newLine_;
  bool printedRow_ = false;  // a data row is out, so a row rule goes before the next
  size_t repeatEvery_ = 0;
  size_t sinceHeading_ = 0;  // lines since the table's top or the header last repeated
  const Cell* rowCells_ = nullptr;  // the cells of the row being printed
  size_t rowHas_ = 0;              // how many it has; those past them, filled, are empty
  Edge noEdge_, leftEdge_, sepEdge_;  // a text line's (leftEdge_: empty without a left edge)
  Edge ruleLeft_, ruleJunction_;      // the rule being printed's
  std::string ruleEnd_;               // its right end and the line break
  // Where a piece is made before it is put: a data line's padded text, or
  // a rule's or a header line's column with its edge.
  std::string piece_;
  std::string run_;  // a rule's run in a column
  std::vector<internal::ColourCarry> carries_;  // per column: the colour its cell's lines carry
  internal::ColourCarry boundCarry_;  // what rows' bounds take from colour, counted
  size_t allRowBytes_ = 0;            // the bytes of all the rows' lines (rowBytes), when made
};

}  // namespace gridtext

#endif  // GRIDTEXT_PRINTER_H_
