// How a table looks: alignments, which outer edges are drawn, and the glyphs
// of its frame, with the presets by name.
//
//   gridtext::StyleNamed("light")->top.left  // == "┌"
//   gridtext::StyleNamed("nope")             // == std::nullopt
//
// Errors and threads: nothing here writes, nor throws but std::bad_alloc;
// a Style is a plain value, safe to read from many threads at once.
#ifndef GRIDTEXT_STYLE_H_
#define GRIDTEXT_STYLE_H_

// MSVC keeps __cplusplus at 199711L unless asked; _MSVC_LANG is its real value.
#if __cplusplus < 202002L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#error "gridtext needs C++20: compile with -std=c++20"
#endif

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gridtext {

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
// Data only: ALIGN_DECIMAL for a column whose non-empty data cells, one at
// least, all read as its numbers (each whole, white space around it aside),
// else ALIGN_LEFT; decided at Render, or when a streamed table starts from
// the rows it holds then. Its header, where the header's alignment is
// ALIGN_DEFAULT (or this), goes with it: flush right above decimal data,
// left above other; any other header alignment is kept.
inline constexpr int64_t ALIGN_AUTO = 5;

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
  // Whether the table is a Markdown pipe table, to be read back by a
  // Markdown reader: each cell one line, written with "\\" for '\', "\|"
  // for '|' and "<br>" for a line break, and never wrapped, fitted or
  // truncated (a renderer wraps); the outer pipes and the delimiter row
  // always drawn, each delimiter cell at least three characters; a header
  // row always printed, empty when there is no header; no rule between rows.
  bool markdown = false;
};

// A frame of the "+-|" kind: `center` at every junction and corner, `row`
// along the rules, `column` for every vertical line.
Style GlyphStyle(const std::string& center, const std::string& row, const std::string& column);

// The presets: "ascii" (the default "+-|" frame), "light", "heavy", "double"
// and "rounded" (box drawing), "markdown" (GitHub pipe tables: no top or
// bottom rule, alignment marks in the header rule) and "plain" (no lines,
// columns two spaces apart, as `column -t` prints them). nullopt for any
// other name.
std::optional<Style> StyleNamed(std::string_view name);

// The presets' names, in the order above.
std::span<const std::string_view> StyleNames();

}  // namespace gridtext

#endif  // GRIDTEXT_STYLE_H_
