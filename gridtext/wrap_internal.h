// The wrapping form the table uses: lines as offsets into the text, with
// scratch space kept from one call to the next, so that wrapping the cells of
// a table allocates once rather than once a line.
#ifndef GRIDTEXT_WRAP_INTERNAL_H_
#define GRIDTEXT_WRAP_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gridtext::internal {

// A line: bytes [begin, begin + size) of LineWrapper::Text().
struct LineSpan {
  size_t begin, size;
};

class LineWrapper {
 public:
  // Wraps s exactly as WrapString(s, lim) does and returns the limit used.
  // Afterwards Lines() gives the lines as offsets into Text(), which is s
  // itself when s holds no '\n', else an internal copy with '\n' turned into
  // ' '. Valid until the next call; s must outlive that when it is returned
  // as Text().
  int64_t Wrap(std::string_view s, int64_t lim);

  std::string_view Text() const { return text_; }
  std::span<const LineSpan> Lines() const { return lines_; }

 private:
  std::string copy_;  // the text with line breaks as spaces, when it had any
  std::string_view text_;
  std::vector<LineSpan> lines_;
};

}  // namespace gridtext::internal

#endif  // GRIDTEXT_WRAP_INTERNAL_H_
