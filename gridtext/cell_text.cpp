#include "gridtext/cell_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace gridtext {
namespace {

template <class T>
size_t Integer(char* buf, size_t size, T value) {
  return static_cast<size_t>(std::to_chars(buf, buf + size, value).ptr - buf);
}

// std::to_chars without a format is the shortest text that reads back the
// same, fixed where that is no longer than scientific; NaN's sign is no
// part of what a reader wants to see.
template <class T>
size_t Floating(char* buf, size_t size, T value) {
  if (std::isnan(value)) {
    std::memcpy(buf, "nan", 3);
    return 3;
  }
  const std::to_chars_result r = std::to_chars(buf, buf + size, value);
  return r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf) : 0;
}

}  // namespace

size_t CellText::Format(long long value) { return Integer(buf_, sizeof buf_, value); }
size_t CellText::Format(unsigned long long value) { return Integer(buf_, sizeof buf_, value); }
size_t CellText::Format(float value) { return Floating(buf_, sizeof buf_, value); }
size_t CellText::Format(double value) { return Floating(buf_, sizeof buf_, value); }
size_t CellText::Format(long double value) { return Floating(buf_, sizeof buf_, value); }

}  // namespace gridtext
