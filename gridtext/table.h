// A text table: a header and rows of UTF-8 cells, each measured and wrapped to
// at most 30 columns as it arrives, rendered with a "+-|" frame, centred
// upper-case headers, right-justified numbers and left-justified text.
//
//   gridtext::StringSink out;
//   gridtext::Table t = gridtext::NewWriter(out);
//   t.SetHeader({"Name", "Speed"});
//   t.Append({"Alfred", "15"});
//   t.Render();
//   // out.Text() == "+--------+-------+\n"
//   //               "|  NAME  | SPEED |\n"
//   //               "+--------+-------+\n"
//   //               "| Alfred |    15 |\n"
//   //               "+--------+-------+\n"
#ifndef GRIDTEXT_TABLE_H_
#define GRIDTEXT_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/sink.h"

namespace gridtext {

inline constexpr int64_t MAX_ROW_WIDTH = 30;
inline constexpr int64_t ALIGN_DEFAULT = 0;
inline constexpr int64_t headerRowIdx = -1;

struct Border {
  bool Left, Right, Top, Bottom;
};

class Table {
 public:
  // Measures each key as header cell 0, 1, ...; a further call adds cells
  // after the existing ones, measured again from column 0.
  void SetHeader(const std::vector<std::string>& keys);

  // Measures and stores one data row. Rows may have any number of cells: the
  // table has as many columns as its widest row or header.
  void Append(const std::vector<std::string>& row);

  // Append for each row, in order.
  void AppendBulk(const std::vector<std::vector<std::string>>& rows);

  // Writes the whole table to the sink, piece by piece (a border's "+", each
  // column's run of "-" with its "+", a line break; a header line's "|", each
  // column's padded title with its frame, a line break; a data line's "|",
  // " ", padded text and " " per cell, then "|" and the line break). A row
  // with fewer cells than the table ends after its last cell; a row without
  // cells prints nothing; a table without header prints no header separator.
  // Rendering again writes the same text.
  void Render();

 private:
  friend Table NewWriter(Sink& out);

  // A cell's lines, each followed by '\n', in one string: lines never hold a
  // line break once wrapped, and one allocation per cell (none for short
  // cells) keeps large tables small.
  using Cell = std::string;
  using Row = std::vector<Cell>;

  explicit Table(Sink& sink) : out(sink) {}

  Cell parseDimension(std::string_view str, int64_t colKey, int64_t rowKey);
  template <class F>
  static void getLines(std::string_view str, F&& line);
  void printLine(bool nl);
  void printHeading();
  void printRows();
  void printRow(Row& columns, int64_t rowIdx);

  int64_t& rowHeight(int64_t rowKey);  // rs's entry for the key, made if missing
  int64_t heightOf(int64_t rowKey) const;  // rs's entry for the key, or 0

  Sink& out;                  // not owned; must outlive the table
  std::vector<Row> lines;     // data rows in append order
  std::vector<int64_t> cs;    // column index -> width; its size is the column count
  std::vector<int64_t> rs;    // row key + 1 -> height in lines (slot 0: the header)
  std::vector<Cell> headers;  // header cells, measured, not yet formatted

  bool autoFmt = true;
  [[maybe_unused]] bool autoWrap = true;
  [[maybe_unused]] bool reflowText = true;
  int64_t mW = MAX_ROW_WIDTH;
  std::string pCenter = "+";
  std::string pRow = "-";
  std::string pColumn = "|";
  [[maybe_unused]] int64_t hAlign = ALIGN_DEFAULT;
  [[maybe_unused]] int64_t align = ALIGN_DEFAULT;
  std::string newLine = "\n";
  bool rowLine = false;
  bool hdrLine = true;
  Border borders{true, true, true, true};
};

// Returns an empty table that renders to `out`. The table keeps a reference
// to the sink and never owns it: the sink must outlive the table.
Table NewWriter(Sink& out);

}  // namespace gridtext

#endif  // GRIDTEXT_TABLE_H_
