// How a cell's text measures, as functions of the text and the table's
// settings: its lines, the least width its words and characters allow, a
// header's title as measuring reads it, and whether it reads as a number.
// Internal to gridtext.
#ifndef GRIDTEXT_CELL_MEASURE_H_
#define GRIDTEXT_CELL_MEASURE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/cell.h"
#include "gridtext/internal/bytes.h"
#include "gridtext/number.h"

namespace gridtext {

// Calls line() for each part of str between line breaks, with its offset: an
// empty text gives one empty line, a final line break a last empty one.
template <class F>
inline void ForEachLine(std::string_view str, F&& line) {
  for (size_t from = 0;;) {
    size_t end = internal::FindByte(str, '\n', from);
    line(from, str.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) return;
    from = end + 1;
  }
}

// A line of `width` columns at `off`; `escapes` when it may hold an ESC byte.
inline Line MakeLine(size_t off, std::string_view line, int64_t width, bool escapes) {
  const internal::Number n = internal::NumberOf(line);
  Line l{off, static_cast<uint32_t>(line.size()), static_cast<int32_t>(width), static_cast<int32_t>(n.point),
         n.decimal, 0, 0};
  l.escapes = escapes && !line.empty() && std::memchr(line.data(), '\x1b', line.size()) != nullptr;
  return l;
}

// Whether a data cell's text reads as a number, white space around it aside:
// where its one line is the text as given, as measuring read it.
inline bool ReadsAsNumber(const Cell& cell, std::string_view given) {
  if (!cell.several() && !cell.cut() && cell.bytes() == given.size()) return cell.number();
  return internal::NumberOf(given).point >= 0;
}

// What a text cannot narrow below, at the least: its widest word, which
// wrapping keeps whole, and its widest character (or escape sequence, as
// wrapping measures it), which nothing splits. A header's words are never
// broken; `titled`: as its title has them; `values`: the values in a word
// as narrow as a character, as nothing breaks them.
struct Least {
  int64_t word = 0, character = 0;
};
Least LeastOf(std::string_view s, bool header, bool titled, bool values);

// A header's title as measuring reads it: its code points upper-cased
// (escape sequences as they are, as Title keeps them), and each byte's
// offset in the text (and the text's size after them).
struct TitledText {
  std::string text;
  std::vector<uint32_t> at;
  // Made from s; whether it measures otherwise than s (U+0345 is 0 columns
  // wide, its capital 1). False for an empty s.
  bool Of(std::string_view s);
};

}  // namespace gridtext

#endif  // GRIDTEXT_CELL_MEASURE_H_
