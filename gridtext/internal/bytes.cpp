/*
 * Finds one byte in a text and appends a text many times over, taking a cheaper path for small
 * input: a plain loop for short tails, one fill for a single byte.
 */
#include "gridtext/internal/bytes.h"

#include <algorithm>
#include <stdexcept>

namespace gridtext::internal {

size_t FindByte(std::string_view s, char c, size_t from) {
  // Cells are short, and for a few bytes a loop beats the library's search.
  constexpr size_t kShort = 32;
  if (s.size() - std::min(from, s.size()) > kShort) return s.find(c, from);
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] == c) return i;
  }
  return std::string_view::npos;
}

void AppendRepeated(std::string& out, std::string_view s, uint64_t n) {
  if (s.empty() || n == 0) return;
  // Dividing keeps this check from overflowing, and once it passes, n times the length fits in
  // size_t below.
  if (n > (out.max_size() - out.size()) / s.size()) {
    throw std::length_error("gridtext: text too long");
  }
  if (s.size() == 1) {
    out.append(static_cast<size_t>(n), s[0]);
    return;
  }
  out.reserve(out.size() + static_cast<size_t>(n) * s.size());
  for (uint64_t i = 0; i < n; ++i) out += s;
}

}  // namespace gridtext::internal
