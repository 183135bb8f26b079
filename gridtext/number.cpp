#include "gridtext/number.h"

#include <string>

#include "gridtext/internal/escapes.h"

namespace gridtext::internal {

Number NumberOfColoured(std::string_view line) {
  thread_local std::string plain;
  plain = StripAnsi(line);
  // Nothing stripped: the escape is no colour, and the line no number.
  if (plain.size() == line.size()) return {};
  return NumberOf(plain);
}

}  // namespace gridtext::internal
