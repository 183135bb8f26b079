#include "gridtext/cut.h"

#include "gridtext/internal/width.h"
#include "gridtext/util.h"

namespace gridtext::internal {

Cutter::Cutter(std::string_view s, Measure measure) : walk_(s, measure) {}

Cutter::Piece Cutter::CutFrom(size_t from, int64_t width) {
  const std::string_view s = walk_.text();
  if (width < 0) return {from, 0};
  int64_t used = 0;
  size_t pos = from;
  while (pos < s.size()) {
    auto b = static_cast<unsigned char>(s[pos]);
    if (b >= 0x20 && b < 0x7F) {
      // Printable ASCII: a column a byte, a cut before each.
      if (used == width) break;
      ++used;
      ++pos;
      continue;
    }
    TextUnit u = walk_.At(pos);
    // Only a unit of some width can pass the limit, and before such a unit
    // a cut is always legal: the piece ends where it stops.
    if (used + u.width > width) break;
    used += u.width;
    pos += u.size;
  }
  return {pos, used};
}

Cutter::Piece Cutter::CharacterAt(size_t from) {
  const std::string_view s = walk_.text();
  if (from >= s.size()) return {from, 0};
  TextUnit u = walk_.At(from);
  size_t pos = from + u.size;
  int64_t width = u.width;
  while (pos < s.size()) {
    TextUnit next = walk_.At(pos);
    if (!Joins(next)) break;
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

void BreakAtRoom(std::string_view s, int64_t room, std::vector<BrokenPiece>& pieces) {
  Cutter cutter(s);
  const int64_t later = room - gridtext::DisplayWidth(kContinued);
  for (size_t from = 0; from < s.size();) {
    // A later piece is marked where something that shows stands beside the mark.
    Cutter::Piece piece{from, 0};
    if (from > 0 && later > 0) piece = cutter.CutFrom(from, later);
    const bool marked = piece.width > 0;
    if (!marked) piece = cutter.CutFrom(from, room);
    if (piece.end == from) piece = cutter.CharacterAt(from);
    pieces.push_back({piece.end, marked});
    from = piece.end;
  }
}

}  // namespace gridtext::internal
