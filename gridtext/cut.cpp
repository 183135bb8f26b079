#include "gridtext/cut.h"

#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"
#include "gridtext/util.h"

namespace gridtext::internal {

Cutter::Cutter(std::string_view s, Measure measure)
    : s_(s), measure_(measure), eastAsian_(EastAsianMode()), escapes_(s) {}

Cutter::Unit Cutter::UnitAt(size_t pos) {
  if (s_[pos] == '\x1b') {
    if (size_t n = escapes_.LengthAt(pos); n > 0) {
      std::string_view sequence = s_.substr(pos, n);
      int64_t width = measure_ == Measure::kString    ? StringWidth(sequence, eastAsian_)
                      : AnsiLengthAt(s_, pos) == n ? 0
                                                   : DisplayWidth(sequence, eastAsian_);
      return {n, width, false};
    }
  }
  size_t next = pos;
  int width = CodePointWidth(DecodeAt(s_, &next), eastAsian_);
  return {next - pos, width, width == 0};
}

Cutter::Piece Cutter::CutFrom(size_t from, int64_t width) {
  if (width < 0) return {from, 0};
  int64_t used = 0;
  size_t pos = from;
  while (pos < s_.size()) {
    auto b = static_cast<unsigned char>(s_[pos]);
    if (b >= 0x20 && b < 0x7F) {
      // Printable ASCII: a column a byte, a cut before each.
      if (used == width) break;
      ++used;
      ++pos;
      continue;
    }
    Unit u = UnitAt(pos);
    // Only a unit of some width can pass the limit, and before such a unit
    // a cut is always legal: the piece ends where it stops.
    if (used + u.width > width) break;
    used += u.width;
    pos += u.size;
  }
  return {pos, used};
}

Cutter::Piece Cutter::CharacterAt(size_t from) {
  if (from >= s_.size()) return {from, 0};
  Unit u = UnitAt(from);
  size_t pos = from + u.size;
  int64_t width = u.width;
  while (pos < s_.size()) {
    Unit next = UnitAt(pos);
    if (!next.joins) break;
    pos += next.size;
  }
  return {pos, width};
}

size_t CutAt(std::string_view s, int64_t width) { return Cutter(s).CutFrom(0, width).end; }

Truncation TruncationAt(std::string_view s, int64_t limit) {
  Cutter cutter(s);
  // Mostly the walk up to the limit says it; a sequence inside the bytes of
  // a code point can make it say too much.
  if (cutter.CutFrom(0, limit).end == s.size() || gridtext::DisplayWidth(s) <= limit) return {s.size(), false};
  return {cutter.CutFrom(0, limit - gridtext::DisplayWidth(kEllipsis)).end, true};
}

}  // namespace gridtext::internal
