// What of its style's frame a table draws, and the columns that frame takes
// around and between the columns of text: the widths the plan counts when it
// fits a table, and the layout draws. Internal to gridtext.
#ifndef GRIDTEXT_FRAME_GEOMETRY_H_
#define GRIDTEXT_FRAME_GEOMETRY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "gridtext/style.h"
#include "gridtext/table.h"

namespace gridtext {

// What of its style's frame a table draws with these options: the outer
// edges, and each rule where the options ask for it and the style has it.
// A format of its own frame (a pipe table) has its outer edges and the rule
// under the header, and no other rule.
struct Drawn {
  Border borders;
  bool top, header, row, bottom;
  // The style's rules in order, top to bottom; null for those not drawn.
  std::array<const Style::Rule*, 4> rulesOf(const Style& s) const {
    return {top ? &s.top : nullptr, header ? &s.header : nullptr, row ? &s.row : nullptr,
            bottom ? &s.bottom : nullptr};
  }
};
Drawn DrawnOf(const Style& s, const Options& o);

// The columns a frame takes: each edge as wide as the widest glyph standing
// on it, a blank of padding either side of a column's text but where no
// glyph follows it, and the widest rule glyph, whose runs fill only a
// multiple of its width.
struct FrameGeometry {
  FrameGeometry() = default;
  FrameGeometry(const Style& s, const Drawn& drawn);

  bool leftEdge = false, rightEdge = false;
  int64_t left = 0, between = 0, right = 0;  // the edges' widths
  int64_t glyph = 1;                         // the widest rule glyph's columns
  // A short row ends in nothing but blanks, so it ends at its text: no right
  // edge, and a separator of blanks only.
  bool trimsShort = false;

  int padBefore(size_t c) const { return c > 0 || leftEdge ? 1 : 0; }
  // Column c on a line of `count` cells of `n`: whether it ends the line with
  // no blanks after its text, as where no glyph follows it.
  bool trimsAfter(size_t c, size_t count, size_t n) const {
    return c + 1 == count && (count < n ? trimsShort : !rightEdge);
  }
  int padAfter(size_t c, size_t count, size_t n) const { return trimsAfter(c, count, n) ? 0 : 1; }
  // The width column c of n prints for cells `width` wide: a rule's glyph two
  // columns wide (box glyphs in the East Asian mode) fills a run only of an
  // even width, so the column widens to one.
  int64_t filled(size_t c, int64_t width, size_t n) const {
    if (glyph == 1) return width;
    const int64_t run = padBefore(c) + width + padAfter(c, n, n);
    return run % glyph == 0 ? width : width + glyph - run % glyph;
  }
  // A table's width in columns with these column widths, INT64_MAX where it
  // would be wider.
  int64_t total(std::span<const int64_t> widths) const;
};

}  // namespace gridtext

#endif  // GRIDTEXT_FRAME_GEOMETRY_H_
