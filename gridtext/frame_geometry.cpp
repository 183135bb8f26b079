/*
 * Settles which edges and rules are drawn, then measures them: what DrawnOf returns feeds the
 * constructor, whose widths total adds to the columns' own.
 */
#include "gridtext/frame_geometry.h"

#include <algorithm>

#include "gridtext/formats.h"
#include "gridtext/internal/int128.h"
#include "gridtext/util.h"

namespace gridtext {

Drawn DrawnOf(const Style& s, const Options& o) {
  const bool own = FormatOf(s).ownFrame;
  const Border borders = own ? Border{true, true, false, false} : o.borders;
  return {borders, borders.Top && s.top.draw, (own || o.hdrLine) && s.header.draw, !own && o.rowLine && s.row.draw,
          borders.Bottom && s.bottom.draw};
}

FrameGeometry::FrameGeometry(const Style& s, const Drawn& drawn)
    : leftEdge(drawn.borders.Left && !s.left.empty()),
      rightEdge(drawn.borders.Right && !s.right.empty()),
      left(DisplayWidth(s.left)),
      between(DisplayWidth(s.separator)),
      right(DisplayWidth(s.right)) {
  for (const Style::Rule* r : drawn.rulesOf(s)) {
    if (r == nullptr) continue;
    // Starts from the text lines' strings, so a rule can only widen an edge: separator 1, junction
    // 2 give 2.
    left = std::max(left, DisplayWidth(r->left));
    between = std::max(between, DisplayWidth(r->junction));
    right = std::max(right, DisplayWidth(r->right));
    // Never drops below its initial 1, so filled can divide by it.
    glyph = std::max(glyph, DisplayWidth(r->horizontal));
  }
  // The separator filled out to its edge's width with blanks: all blanks
  // when it is.
  const bool blankSeparator = std::all_of(s.separator.begin(), s.separator.end(), [](char c) { return c == ' '; });
  // An empty separator counts as blank too: all_of holds over no characters.
  trimsShort = !rightEdge && blankSeparator;
}

int64_t FrameGeometry::total(std::span<const int64_t> widths) const {
  const size_t n = widths.size();
  // Declared widths may be as wide as an int64_t holds: summed in 128 bits.
  internal::Int128 sum = internal::Int128(leftEdge ? left : 0) + (rightEdge ? right : 0) +
                         (n > 0 ? internal::Int128(between) * internal::Int128(n - 1) : 0);
  // Pads as for a full row: columns of 3 and 5, with edges and separator one wide, give 3 + 5 + 7
  // = 15.
  for (size_t c = 0; c < n; ++c) sum += internal::Int128(widths[c]) + padBefore(c) + padAfter(c, n, n);
  return sum > INT64_MAX ? INT64_MAX : static_cast<int64_t>(sum);
}

}  // namespace gridtext
