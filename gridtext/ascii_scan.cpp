#include "gridtext/ascii_scan.h"

namespace gridtext::internal {

// A plain loop, which the compiler vectorises; a hand-written SSE2 one
// measured no faster.
size_t portable::CountByte(const char* p, size_t n, char c) {
  size_t count = 0;
  for (size_t k = 0; k < n; ++k) count += p[k] == c;
  return count;
}

}  // namespace gridtext::internal
