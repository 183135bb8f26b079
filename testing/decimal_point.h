// The numbers the default alignment puts on the right, read plainly for
// tests: the table reads them in the same pass that finds a decimal
// column's points.
#ifndef GRIDTEXT_TESTING_DECIMAL_POINT_H_
#define GRIDTEXT_TESTING_DECIMAL_POINT_H_

#include <cstdint>
#include <string_view>

namespace testing_support {

// When the whole of `s` is a decimal number,
// -?(\d{1,3}(,\d{3})*|\d+)(\.\d+)? with ASCII digits, the bytes before its
// point (all of them for an integer); otherwise -1.
inline int64_t DecimalPoint(std::string_view s) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* const begin = s.data();
  const char* const end = begin + s.size();
  const char* p = begin;
  if (p != end && *p == '-') ++p;
  const char* const digits = p;
  while (p != end && digit(*p)) ++p;
  if (p == digits) return -1;
  if (p != end && *p != '.') {
    // Thousands in groups of three after a first group of at most three.
    if (p - digits > 3) return -1;
    while (end - p >= 4 && p[0] == ',' && digit(p[1]) && digit(p[2]) && digit(p[3])) p += 4;
    if (p != end && *p != '.') return -1;
  }
  if (p == end) return static_cast<int64_t>(s.size());
  const char* q = p + 1;
  while (q != end && digit(*q)) ++q;
  return q > p + 1 && q == end ? p - begin : -1;
}

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_DECIMAL_POINT_H_
