// Word wrapping with a minimum-raggedness line breaker: lines are chosen so
// that the sum of the squares of the columns each line but the last leaves
// empty is smallest.
//
//   auto [lines, used] = gridtext::WrapString("ab cd ef", 5);
//   // lines == {"ab cd", "ef"}, used == 5
//
// Errors and threads: these write nothing, and throw only what the
// standard containers do (std::bad_alloc, std::length_error). Any thread
// may call them at once: they keep nothing between calls.
#ifndef GRIDTEXT_WRAP_H_
#define GRIDTEXT_WRAP_H_

// MSVC keeps __cplusplus at 199711L unless asked; _MSVC_LANG is its real value.
#if __cplusplus < 202002L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#error "gridtext needs C++20: compile with -std=c++20"
#endif

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gridtext {

struct WrappedText {
  std::vector<std::string> lines;
  int64_t lim;  // the limit used: the one given, or the widest word if wider
};

// Wraps `s` to `lim` columns. Line breaks in `s` count as spaces; words are
// what single spaces separate (so runs of spaces give empty words and are
// kept), and each line is its words joined by single spaces. A word is never
// split: when one is wider than `lim`, the limit is raised to its width.
// Words are measured as they stand, colour sequences included. Always returns
// at least one line; a text that fits comes back as that one line.
WrappedText WrapString(std::string_view s, int64_t lim);

// Divides `words` into lines of consecutive words, each word once and in
// order, at least one per line. A line of words i..j is the sum of their
// widths plus `spc` between neighbours; each line but the last costs the
// square of (lim - its width), plus `pen` when it is wider than `lim`, and
// the division of least total cost is returned, the earliest break winning
// ties. Where no division costs less than 2147483647 from some word on, the
// break after that word goes to the cheapest candidate, the earliest among
// equals. No words give no lines. Takes time linear in the number of words
// when spc and pen are not negative; with a negative one, quadratic.
std::vector<std::vector<std::string>> WrapWords(const std::vector<std::string>& words,
                                                int64_t spc, int64_t lim, int64_t pen);

}  // namespace gridtext

#endif  // GRIDTEXT_WRAP_H_
