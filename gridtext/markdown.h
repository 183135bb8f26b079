// Cell text as a GitHub-flavoured Markdown pipe table holds it, and the
// pipe table's format. Not installed.
#ifndef GRIDTEXT_MARKDOWN_H_
#define GRIDTEXT_MARKDOWN_H_

#include <string>
#include <string_view>

#include "gridtext/output_format.h"

namespace gridtext::internal {

// Appends `cell` written for one cell of a pipe table, so that a GFM renderer
// (cmark-gfm, GitHub) shows the text it holds: each line break ("\n",
// "\r\n" or a lone "\r", as a reader ends a line at each) as "<br>", '|' as
// "\|", and a '\' before each character that GFM could read as markup where
// it stands: '*', '_' and '~' runs that could open or close emphasis or
// strikethrough with another, '`' where two runs could make a code span,
// '[' and ']' that could bracket a link, '<' that could start a tag or an
// autolink, '&' that could start an entity, and a '\' before punctuation.
// Where GFM reads nothing, nothing is added ("orbit_years", "AT&T", "a*b").
// A renderer trims the white space at a cell's ends. A written cell may end
// in '\': what follows it before the next '|' must be a space.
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
