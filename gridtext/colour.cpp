#include "gridtext/colour.h"

#include "gridtext/internal.h"

namespace gridtext::internal {

void ColourCarry::Compact() {
  kept_.erase(0, from_);
  from_ = 0;
}

ColourCarry::Line ColourCarry::NextWithEscapes(std::string_view line) {
  const size_t prefix = kept_.size();
  for (size_t at = line.find('\x1b'); at != std::string_view::npos; at = line.find('\x1b', at)) {
    size_t n = AnsiLengthAt(line, at);
    if (n == 0) {
      ++at;
      continue;
    }
    std::string_view sequence = line.substr(at, n);
    at += n;
    if (sequence.back() != 'm') continue;
    if (sequence == "\x1b[0m" || sequence == "\x1b[m") {
      // The prefix handed out below must outlive the reset, so the list is
      // emptied by moving its start; the next call drops the old part.
      from_ = kept_.size();
    } else {
      kept_ += sequence;
    }
  }
  return {std::string_view(kept_).substr(0, prefix), kept_.size() > from_};
}

bool LeavesColourSet(std::string_view line) {
  ColourCarry carry;
  return carry.Next(line).closes;
}

}  // namespace gridtext::internal
