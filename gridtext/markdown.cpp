#include "gridtext/markdown.h"

#include <array>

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

bool MarkdownAsIs(std::string_view text) {
  // The bytes MarkdownCell writes otherwise; a byte that it escapes in some
  // places only is among them.
  static constexpr std::string_view kEscaped = "\\|\n\r";
  static constexpr auto kTable = [] {
    std::array<bool, 256> t{};
    for (const char c : kEscaped) t[static_cast<unsigned char>(c)] = true;
    return t;
  }();
  for (const char c : text) {
    if (kTable[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

}  // namespace gridtext::internal
