#include "gridtext/number.h"

#include "gridtext/internal/escapes.h"

namespace gridtext::internal {

Number NumberOfColoured(std::string_view line) {
  // Numbers are short: the line without its colours fits a buffer on the
  // stack, so that reading one allocates nothing.
  char plain[128];
  size_t n = 0;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b') {
      const size_t len = AnsiLengthAt(line, i);
      if (len == 0) return {};  // an escape that is no colour: no number
      i += len;
      continue;
    }
    if (n == sizeof plain) return {};
    plain[n++] = line[i++];
  }
  if (n == line.size()) return {};
  return NumberOf({plain, n});
}

}  // namespace gridtext::internal
