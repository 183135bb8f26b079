// Writes a table's lines to a sink: its rules, its header lines and its
// rows, from the cell store as the layout places them. Internal to gridtext.
#ifndef GRIDTEXT_PRINTER_H_
#define GRIDTEXT_PRINTER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/colour.h"
#include "gridtext/layout.h"
#include "gridtext/sink.h"

namespace gridtext {

// One Render's writing, or a streamed table's: the layout, and the sink the
// table writes to. It keeps references to all it is given.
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

}  // namespace gridtext

#endif  // GRIDTEXT_PRINTER_H_
