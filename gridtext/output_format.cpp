/*
 * Measures a cell's text in its written form.
 */
#include "gridtext/output_format.h"

#include "gridtext/util.h"

namespace gridtext {

int64_t OutputFormat::widthOf(std::string_view text, std::string& scratch) const {
  if (write == nullptr || asIs(text)) return DisplayWidth(text);
  // `write` appends, so leftover text would add width.
  scratch.clear();
  write(text, scratch);
  return DisplayWidth(scratch);
}

}  // namespace gridtext
