// The numbers a table tells apart: those the default alignment puts on the
// right, and those decimal alignment lines up on their points. Not installed.
#ifndef GRIDTEXT_NUMBER_H_
#define GRIDTEXT_NUMBER_H_

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "gridtext/internal/escapes.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/utf8.h"

namespace gridtext::internal {

// When the whole of `s` is a number written the usual ways,
// [+-]?(\d{1,3}(,\d{3})+|\d+)?(\.\d+)?([eE][+-]?\d+)? with at least one
// digit before any exponent ("1,234.5", ".5", "+7", "2.5E-3"), the byte
// offset of its '.', or for an integer the offset where its digits end (the
// exponent, if any, starts there); otherwise -1 ("", "-", "1.", "1,23",
// "e5"). ASCII digits only. Inline: a table asks it of every cell of a
// decimal column.
inline int64_t NumberPoint(std::string_view s) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* const begin = s.data();
  const char* const end = begin + s.size();
  const char* p = begin;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const char* const digits = p;
  while (p != end && digit(*p)) ++p;
  const bool whole = p != digits;
  // Thousands come in groups of three after a first group of one to three;
  // nothing else may follow the integer but a point, an exponent or the end.
  if (whole && p - digits <= 3) {
    while (end - p >= 4 && p[0] == ',' && digit(p[1]) && digit(p[2]) && digit(p[3])) p += 4;
  }
  const char* const point = p;
  bool fraction = false;
  if (p != end && *p == '.') {
    const char* q = p + 1;
    while (q != end && digit(*q)) ++q;
    if (q == p + 1) return -1;
    p = q;
    fraction = true;
  }
  if (!whole && !fraction) return -1;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const power = p;
    while (p != end && digit(*p)) ++p;
    if (p == power) return -1;
  }
  return p == end ? point - begin : -1;
}

constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

struct Number {
  int64_t point = -1;    // NumberPoint of the trimmed line
  bool decimal = false;  // whether it is -?(\d{1,3}(,\d{3})*|\d+)(\.\d+)? too
};

// The number that `line` reads as, white space and colour sequences around
// it aside (a number is a number whatever colour it wears).
Number NumberOfColoured(std::string_view line);
inline Number NumberOf(std::string_view line) {
  if (line.empty()) return {};
  const auto lead = static_cast<unsigned char>(line.front());
  const auto last = static_cast<unsigned char>(line.back());
  std::string_view number;
  if (IsDigit(lead) || lead == '-' || lead == '+' || lead == '.') {
    // A number ends with a digit: only white space after it needs trimming.
    if (IsDigit(last)) {
      number = line;
    } else if (last == ' ' || (last >= '\t' && last <= '\r') || last >= 0x80) {
      number = TrimSpace(line);
    } else {
      if (last != 'm') return {};
      number = line;  // perhaps coloured
    }
  } else if (lead == ' ' || (lead >= '\t' && lead <= '\r')) {
    number = TrimSpace(line);
  } else if (lead >= 0x80) {
    // Other than ASCII, only white space may stand before a number.
    size_t pos = 0;
    if (!IsWhiteSpace(DecodeAt(line, &pos))) return {};
    number = TrimSpace(line);
  } else {
    return lead == 0x1b ? NumberOfColoured(line) : Number{};
  }
  Number n;
  n.point = NumberPoint(number);
  if (n.point < 0 && !number.empty() && (number.front() == '\x1b' || number.back() == 'm')) {
    return NumberOfColoured(line);
  }
  // The default alignment's numbers are these without a '+', a fraction
  // alone or an exponent: the same digits and groups otherwise.
  if (n.point >= 0) {
    const size_t sign = number[0] == '-' || number[0] == '+';
    n.decimal = number[0] != '+' && number[sign] != '.' &&
                std::none_of(number.begin(), number.end(), [](char c) { return c == 'e' || c == 'E'; });
  }
  return n;
}


}  // namespace gridtext::internal

#endif  // GRIDTEXT_NUMBER_H_
