// How a table is written: the framed text table, or a Markdown pipe table
// (markdown.h), as its style chooses (formats.h). A format says how a
// cell's text is written and how wide it then is, whether cells may be
// wrapped, and what of the frame it always draws; nothing else in the
// library asks which format a table has. Internal to gridtext.
#ifndef GRIDTEXT_OUTPUT_FORMAT_H_
#define GRIDTEXT_OUTPUT_FORMAT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace gridtext {

struct OutputFormat {
  // Appends a cell's text as this format writes it; null for a format that
  // writes text as it is.
  void (*write)(std::string_view text, std::string& out) = nullptr;
  // With `write`: whether it writes `text` as it is, so that the text is
  // measured as it stands (short printable ASCII on the fast path).
  bool (*asIs)(std::string_view text) = nullptr;
  // Cells written whole, each on one line: never wrapped, cut or fitted
  // (a reader wraps), so columns never widen for a streamed row, and the
  // rows are never records.
  bool cellsWhole = false;
  // The least width of a column's text.
  int64_t leastWidth = 0;
  // A frame of its own, whatever the options: the outer left and right
  // edges and the rule under the header, and no other rule; a header row
  // always, empty without a header; no header repeated among the rows; and
  // nothing at all for a table of no columns.
  bool ownFrame = false;

  // How wide `text` is as this format writes it (`scratch` holds it).
  int64_t widthOf(std::string_view text, std::string& scratch) const;
};

// The framed text table's format: text as it is.
inline constexpr OutputFormat kFramedText{};

}  // namespace gridtext

#endif  // GRIDTEXT_OUTPUT_FORMAT_H_
