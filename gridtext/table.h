// A text table: a header and rows of UTF-8 cells, each measured and wrapped as
// it arrives, rendered with a frame, headers as titles and cells aligned. By
// default cells wrap at 30 columns, the frame is "+-|", headers are centred
// upper-case titles, numbers are right-justified and other text left.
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
//
// Other looks are chosen once, when the table is made:
//
//   gridtext::Options o;
//   o.style = gridtext::StyleNamed("light");
//   o.columnAlign = {gridtext::ALIGN_LEFT, gridtext::ALIGN_DECIMAL};
//   gridtext::Table t = gridtext::NewWriter(out, o);
#ifndef GRIDTEXT_TABLE_H_
#define GRIDTEXT_TABLE_H_

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/flat_array.h"
#include "gridtext/sink.h"

namespace gridtext {
inline constexpr int64_t MAX_ROW_WIDTH = 30;
inline constexpr int64_t headerRowIdx = -1;

// Alignments. The default centres headers and aligns data by content:
// a line that reads as a decimal number ("15", "-7", "1,234.50") right,
// any other left.
inline constexpr int64_t ALIGN_DEFAULT = 0;
inline constexpr int64_t ALIGN_CENTER = 1;
inline constexpr int64_t ALIGN_RIGHT = 2;
inline constexpr int64_t ALIGN_LEFT = 3;
// Data only (headers take it as the default): the numbers of a column line up
// on their decimal point, an integer as if its point followed its last digit,
// the block of numbers flush right; other lines of the column left-justified.
// The column widens when the aligned numbers need more room.
inline constexpr int64_t ALIGN_DECIMAL = 4;

struct Border {
  bool Left, Right, Top, Bottom;
};

// The glyphs of a frame. Any UTF-8 text will do: widths are measured, and
// where glyphs meeting at one edge differ in width, each is filled out to the
// widest (vertical glyphs with spaces, junctions with the rule's glyph).
struct Style {
  // A horizontal rule: its left end, its fill, the junction under each column
  // boundary and its right end; not drawn when `draw` is off.
  struct Rule {
    std::string left, horizontal, junction, right;
    bool draw = true;
  };
  Rule top, header, row, bottom;  // above the table, under the header, between rows, below
  // Vertical glyphs of text lines: the left edge, between columns, the right
  // edge. An empty edge is no edge: the cell padding beside it goes too.
  std::string left, separator, right;
  // Whether the header rule marks each column's alignment with ':' at its
  // ends, as Markdown pipe tables do (":--", "--:", ":-:").
  bool alignMarks = false;
};

// The presets: "ascii" (the default "+-|" frame), "light", "heavy", "double"
// and "rounded" (box drawing), "markdown" (GitHub pipe tables: no top or
// bottom rule, alignment marks in the header rule) and "plain" (no lines,
// columns two spaces apart, as `column -t` prints them).
std::optional<Style> StyleNamed(std::string_view name);
std::span<const std::string_view> StyleNames();

// Presentation settings, fixed once the table exists.
struct Options {
  bool autoFmt = true;     // header lines printed through Title
  bool autoWrap = true;    // cells word-wrapped to mW; off: a cell's lines are its own line breaks
  bool reflowText = true;  // a cell's lines joined into one paragraph before wrapping;
                           // off: each of its lines wrapped on its own
  int64_t mW = MAX_ROW_WIDTH;  // wrapping width in columns; values below 1 count as 1
  std::string pCenter = "+";   // rule junctions and corners, unless `style` is set
  std::string pRow = "-";      // rule fill, unless `style` is set
  std::string pColumn = "|";   // vertical lines, unless `style` is set
  int64_t hAlign = ALIGN_DEFAULT;  // header alignment
  int64_t align = ALIGN_DEFAULT;   // data alignment
  std::string newLine = "\n";      // line terminator
  bool rowLine = false;            // a rule between data rows
  bool hdrLine = true;             // a rule under the header
  Border borders{true, true, true, true};  // which outer edges are drawn
  std::optional<Style> style = {};         // a frame other than pCenter/pRow/pColumn
  std::vector<int64_t> columnAlign = {};   // data alignment of columns 0, 1, ...; overrides `align`
  std::vector<int64_t> headerColumnAlign = {};  // header alignment of columns 0, 1, ...; overrides `hAlign`
  // The widest the whole table may be, in columns; 0 for no limit. A wider
  // table has the wrapping limit of its widest column lowered one column at a
  // time, re-wrapping that column's cells at Render, until it fits or no
  // column can narrow without splitting a word. Words are never split and no
  // text is cut, so the table may stay wider. Ignored without autoWrap.
  int64_t fitWidth = 0;
  // Every cell, header included, as one line cut to its column's limit (mW,
  // or the limit fitting chose), ending in "…" where text was cut.
  bool truncate = false;
};

class Table {
 public:
  Table(Table&&) noexcept = default;
  Table& operator=(Table&&) noexcept = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Adds header cells, measured at once. A further call adds its cells after
  // the existing ones, in the columns where they will be printed. A header
  // cell is as wide as its raw text measures, or as its title when wider.
  void SetHeader(const std::vector<std::string>& keys);
  void SetHeader(std::span<const std::string_view> keys);
  void SetHeader(std::initializer_list<std::string_view> keys);

  // Measures and stores one data row. Rows may have any number of cells: the
  // table has as many columns as its widest row or header. The text is copied;
  // views need to live only during the call. A line of 2 GiB or more throws
  // std::length_error, and a row that throws is not added.
  void Append(const std::vector<std::string>& row);
  void Append(std::span<const std::string_view> row);
  void Append(std::initializer_list<std::string_view> row);

  // Append for each row, in order.
  void AppendBulk(const std::vector<std::vector<std::string>>& rows);
  void AppendBulk(std::span<const std::vector<std::string_view>> rows);

  // Writes the whole table to the sink, piece by piece (a rule's left end,
  // each column's run with its junction, a line break; a header line's left
  // edge, each column's padded title with its edge, a line break; a data
  // line's edge, " ", padded text and " " per cell, then the closing edge and
  // the line break), after telling the sink the total size. A row with fewer
  // cells than the table ends after its last cell, at a junction of the
  // rules; a row without cells prints nothing; a table without header prints
  // no header rule. Lines of a cell shorter than its row are blank. Rendering
  // again writes the same text.
  void Render();

 private:
  friend Table NewWriter(Sink& out, Options options);

  // Every line of every cell lives in one text arena, measured once. A cell
  // of one line is that line; a cell of several holds where they are.
  struct Line {
    uint64_t off;    // its bytes in `text`; for a cell of several lines, its first in `lineTable`
    uint32_t len;    // its bytes
    int32_t width;   // its display width (never more than its bytes)
    int32_t point;   // a decimal number: columns before its point (the trimmed
                     // text's); otherwise -1
    uint32_t count;  // lines: 1 for a line, or a cell's number of lines
  };
  struct Span {
    uint64_t first = 0;  // in `cells`
    uint32_t count = 0;  // cells
    uint32_t bytes = 0;  // the cells' text, or UINT32_MAX for that much or more:
                         // the most their lines can hold, however wrapped
  };
  struct Measured {
    Line cell;
    int64_t width;  // the cell's measured width
  };
  class Layout;  // the render-time view: column widths, edges and glyphs
  struct RuleText;  // a rule's pieces, glyphs filled out

  Table(Sink& sink, Options options);

  template <class Cells>
  void setHeader(const Cells& keys);
  template <class Cells>
  void append(const Cells& row);
  template <class Rows>
  void appendBulk(const Rows& rows);
  Measured measure(std::string_view str, int64_t limit, bool header);
  Measured measureCell(std::string_view str, bool header);  // at mW, its raw text kept to refit
  // Short printable ASCII that fits: as wide as it is long, its own line.
  bool isShortPlain(std::string_view str) const;
  Measured parseDimension(std::string_view str, int64_t colKey, int64_t rowKey);
  Line storeLine(std::string_view line, int64_t width);  // its text into `text`
  void addLine(std::string_view line, int64_t width);    // into `lineTable`
  void widenForTitles(Measured& m) const;
  Line lineOf(const Line& cell, size_t x) const { return cell.count == 1 ? cell : lineTable[cell.off + x]; }
  std::string_view textOf(const Line& l) const { return {text.data() + l.off, l.len}; }
  void fitColumns(const Layout& layout);
  void compact();  // text and lineTable afresh, with only the lines of cells
  void printLine(const RuleText& rule);
  void printHeading(const Layout& layout);
  void printRows(const Layout& layout);
  void printRow(const Layout& layout, size_t rowIdx);
  size_t renderedSize(const Layout& layout) const;

  int64_t& rowHeight(int64_t rowKey);      // rs's entry for the key, made if missing
  int64_t heightOf(int64_t rowKey) const;  // rs's entry for the key, or 0

  Sink* out;                 // not owned; must outlive the table
  template <class T>
  using Array = internal::FlatArray<T>;

  Array<Span> lines;         // data rows in append order: ranges of `cells`
  std::vector<int64_t> cs;   // column index -> width; its size is the column count
  Array<int64_t> rs;         // row key + 1 -> height in lines (slot 0: the header)
  std::vector<Line> headers; // header cells, not yet formatted

  bool autoFmt;
  bool autoWrap;
  bool reflowText;
  int64_t mW;
  std::string pCenter;
  std::string pRow;
  std::string pColumn;
  int64_t hAlign;
  int64_t align;
  std::string newLine;
  bool rowLine;
  bool hdrLine;
  Border borders;
  Style style;
  std::vector<int64_t> columnAlign;
  std::vector<int64_t> headerColumnAlign;
  int64_t fitWidth;

  Array<char> text;             // the bytes of every line
  Array<Line> lineTable;        // the lines of cells of several lines
  Array<Line> cells;            // data cells, row after row
  // With fitWidth, each cell's own text, to wrap again at Render: header cells
  // first in `rawHeaders`, data cells in `rawCells`, ranges of `rawText`.
  struct Raw {
    size_t off, len;  // in rawText
    int64_t width;    // the cell's measured width as it stands
  };
  Array<char> rawText;
  std::vector<Raw> rawHeaders;
  Array<Raw> rawCells;
  // What the size of the data rows adds up from, kept as rows arrive: each
  // data line's bytes beyond its width, and the heights of the rows of each
  // number of cells. Stale once fitting has re-wrapped cells.
  int64_t dataSlack = 0;
  Array<uint64_t> heightByCells;
  bool refitted = false;
  std::vector<int64_t> rowWidths;  // Append's scratch: the widths of a row's cells
};

// Returns an empty table that renders to `out`, with the default settings or
// those given. The table keeps a pointer to the sink and never owns it: the
// sink must outlive the table's last Render.
Table NewWriter(Sink& out);
Table NewWriter(Sink& out, Options options);

}  // namespace gridtext

#endif  // GRIDTEXT_TABLE_H_
