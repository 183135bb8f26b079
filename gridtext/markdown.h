// Cell text as a GitHub-flavoured Markdown pipe table holds it, and the
// pipe table's format. Not installed.
#ifndef GRIDTEXT_MARKDOWN_H_
#define GRIDTEXT_MARKDOWN_H_

#include <string>
#include <string_view>

#include "gridtext/output_format.h"

namespace gridtext::internal {

// Appends `cell` written for one cell of a pipe table: '\' as "\\", '|' as
// "\|", and each line break as "<br>", so that the cell stays on its row.
// Line breaks are "\n", "\r\n" and a lone "\r", since a Markdown reader ends
// a line at each. Everything else passes as it is: a reader gives the text
// back, trimmed of the white space at its ends as it trims every cell, when
// it holds no other inline Markdown (code spans, emphasis, entities, HTML).
// A written cell may end in '\': what follows it before the next '|' must be
// a space, as a reader takes "\|" for a pipe of the text whatever stands
// before it.
void MarkdownCell(std::string_view cell, std::string& out);

// Whether MarkdownCell writes `text` as it is: it holds none of the bytes
// the escaping may change.
bool MarkdownAsIs(std::string_view text);

// The pipe table's format: cells written by MarkdownCell, whole; each
// delimiter cell at least three characters (a column one wide between its
// blanks); the outer pipes and the delimiter row always.
inline constexpr OutputFormat kMarkdown{MarkdownCell, MarkdownAsIs, true, 1, true};

}  // namespace gridtext::internal

#endif  // GRIDTEXT_MARKDOWN_H_
