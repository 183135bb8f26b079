/*
 * Copies a cell in runs, stopping at each backslash, pipe or line break to write its replacement
 * before going on.
 */
#include "gridtext/markdown.h"

namespace gridtext::internal {

void MarkdownCell(std::string_view cell, std::string& out) {
  static constexpr char kSpecial[] = "\\|\n\r";
  // Most cells need nothing: copy the runs between the bytes that do.
  size_t from = 0;
  for (size_t at = cell.find_first_of(kSpecial); at != std::string_view::npos;
       at = cell.find_first_of(kSpecial, from)) {
    out.append(cell, from, at - from);
    from = at + 1;
    switch (cell[at]) {
      case '\\':
        out += "\\\\";
        break;
      case '|':
        out += "\\|";
        break;
      case '\r':
        // A "\r\n" pair is one break: without skipping its '\n', "a\r\nb" would get two "<br>".
        if (from < cell.size() && cell[from] == '\n') ++from;
        out += "<br>";
        break;
      default:
        out += "<br>";
        break;
    }
  }
  out.append(cell, from);
}

}  // namespace gridtext::internal
