// A cell as the store keeps it: its lines, each a measured piece of the
// store's text, in 12 bytes for a cell of one line (a header's), or 6 for a
// data cell of one short line; and a data row, as the count of the cells it
// has. Internal to gridtext.
#ifndef GRIDTEXT_CELL_H_
#define GRIDTEXT_CELL_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "gridtext/internal/text_case.h"
#include "gridtext/number.h"
#include "gridtext/util.h"

namespace gridtext {

// One line of a cell: a piece of the store's text, measured once.
struct Line {
  uint64_t off;    // its bytes in the text
  uint32_t len;    // its bytes
  int32_t width;   // its display width, "…" included when cut
  int32_t point;   // a number as decimal alignment reads them: columns before
                   // its point (the trimmed text's); kPointUnread when the
                   // line is a number not yet read (PointOf); otherwise -1
  uint32_t decimal : 1;  // a number as the default alignment reads them
  uint32_t cut : 1;      // truncated: "…" follows its text
  uint32_t escapes : 1;  // it holds an ESC byte
  bool isNumber() const { return point != -1; }
};
inline constexpr int32_t kPointUnread = -2;

// The columns of a number line before its point and from its point on, the
// white space around the number included: it is kept, not cut.
[[gnu::always_inline]] inline std::pair<int64_t, int64_t> NumberParts(std::string_view s, const Line& line) {
  const int64_t point = line.point == kPointUnread ? internal::NumberOf(s).point : line.point;
  // A number starts and ends with an ASCII character: most lines need no trimming.
  auto plain = [](char c) { return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80; };
  if (plain(s.front()) && plain(s.back())) return {point, line.width - point};
  std::string_view number = internal::TrimSpace(s);
  int64_t lead = number.size() == s.size() ? 0 : DisplayWidth(s.substr(0, static_cast<size_t>(number.data() - s.data())));
  return {lead + point, line.width - lead - point};
}

// What a decimal column needs for its numbers: the widest integer part and
// the widest fraction (NumberParts).
struct DecimalBlock {
  int64_t whole = 0, fraction = 0;
};

// A cell in 12 bytes: a cell of one line is that line (a number's point
// beside its width when both are small, else read again from the text when a
// decimal column needs it); a cell of several lines, or of one too long for
// these fields, points into the table of lines and says how many it has.
// Three words, built and read by shifts: stores of bit-fields would cost a
// read and a write apiece, and the words a stall when passed on whole.
class Cell {
 public:
  static constexpr uint64_t kMaxOff = (uint64_t{1} << 40) - 1;

  uint64_t off() const { return w0_ | uint64_t{w1_ & 0xFF} << 32; }
  // One line: its bytes and width; several: how many lines.
  size_t count() const { return several() ? (w1_ >> 8) | size_t{w2_ & kWidthMask} << 24 : 1; }
  bool several() const { return (w2_ & kSeveral) != 0; }
  uint32_t bytes() const { return w1_ >> 8; }  // one line: its bytes
  bool escapes() const { return (w2_ & kEscapes) != 0; }  // one of its lines holds an ESC byte
  bool cut() const { return (w2_ & kCut) != 0; }
  bool number() const { return !several() && (w2_ & kNumber) != 0; }  // one line, a number as decimal alignment reads them

  // Whether a line fits these fields as a cell of its own.
  static bool Holds(const Line& l) {
    return l.off <= kMaxOff && l.len < (1u << 24) && static_cast<uint32_t>(l.width) <= kWidthMask;
  }
  static Cell Of(const Line& l) {  // one that Holds
    const auto w = static_cast<uint32_t>(l.width);
    // A number's point beside its width, when both are small.
    const bool pointed = l.point >= 0 && w < kPointedWidth && static_cast<uint32_t>(l.point) < kPointedPoint;
    Cell c;
    c.w0_ = static_cast<uint32_t>(l.off);
    c.w1_ = static_cast<uint32_t>(l.off >> 32) | l.len << 8;
    c.w2_ = (pointed ? w | static_cast<uint32_t>(l.point) << 12 : w) |
            (l.point >= 0 || l.point == kPointUnread ? kNumber : 0) | (l.decimal ? kDecimal : 0) |
            (l.cut ? kCut : 0) | (l.escapes ? kEscapes : 0) | (pointed ? kPointed : 0);
    return c;
  }
  static Cell Lines(uint64_t first, size_t count, bool escapes) {
    Cell c;
    c.w0_ = static_cast<uint32_t>(first);
    c.w1_ = static_cast<uint32_t>(first >> 32) | static_cast<uint32_t>(count << 8);
    c.w2_ = static_cast<uint32_t>(count >> 24) | kSeveral | (escapes ? kEscapes : 0);
    return c;
  }
  Line line() const {  // a cell of one line, as a Line
    const uint32_t field = w2_ & kWidthMask;
    const bool pointed = (w2_ & kPointed) != 0;
    const int32_t point = (w2_ & kNumber) == 0 ? -1 : pointed ? static_cast<int32_t>(field >> 12) : kPointUnread;
    return Line{off(), w1_ >> 8, static_cast<int32_t>(pointed ? field & (kPointedWidth - 1) : field), point,
                (w2_ & kDecimal) != 0, cut(), escapes()};
  }
  void setOff(uint64_t off) {
    w0_ = static_cast<uint32_t>(off);
    w1_ = (w1_ & ~0xFFu) | static_cast<uint32_t>(off >> 32);
  }

 private:
  static constexpr uint32_t kWidthMask = (1u << 25) - 1;  // w2's width, or a count's high bits
  static constexpr uint32_t kNumber = 1u << 25, kDecimal = 1u << 26, kCut = 1u << 27, kEscapes = 1u << 28,
                            kSeveral = 1u << 29, kPointed = 1u << 30;
  static constexpr uint32_t kPointedWidth = 1u << 12, kPointedPoint = 1u << 13;

  uint32_t w0_ = 0;  // the offset's low 32 bits
  uint32_t w1_ = 0;  // its high 8, then a line's bytes (or a count's low bits)
  uint32_t w2_ = 0;  // width (and point), then the flags
};
static_assert(sizeof(Cell) == 12);
inline constexpr size_t kMaxLines = (size_t{1} << 49) - 1;

// A data cell as the store keeps it, in 6 bytes. A cell of one line that
// fits these fields is that line, its text's offset counted from its
// block's base (CellStore: each 2^kBlockShift cells share one); any other is
// kept whole as a Cell in the store's table of spilled cells, and this
// holds its index. A line whose width is its length keeps a number's point
// in the width's place, when it is small. Built and read by shifts over
// one 48-bit word, kept in six bytes so that an array of them packs.
class StoredCell {
 public:
  static constexpr unsigned kBlockShift = 8;  // 256 cells share a base
  static constexpr uint64_t kMaxRel = (uint64_t{1} << 20) - 1, kMaxLen = (1u << 11) - 1, kMaxIndex = (uint64_t{1} << 46) - 1;

  bool spilled() const { return (low() & kSpilled) != 0; }
  uint64_t spill() const { return word() >> 2; }  // spilled: its index
  bool escapes() const { return (low() & kEscapes) != 0; }
  uint32_t bytes() const { return (low() >> 2) & static_cast<uint32_t>(kMaxLen); }  // not spilled: its line's bytes
  bool number() const { return (word() & kNumber) != 0; }  // not spilled: a number as decimal alignment reads them
  bool cut() const { return (word() & kCut) != 0; }        // not spilled

  static StoredCell Spilled(uint64_t index, bool escapes) {
    return StoredCell(kSpilled | (escapes ? kEscapes : 0) | index << 2);
  }
  // The line as one, `base` its block's, or false where it does not fit.
  static bool Inline(const Line& l, uint64_t base, StoredCell& out) {
    if (l.off < base || l.off - base > kMaxRel || l.len > kMaxLen) return false;
    const bool plain = static_cast<int64_t>(l.width) == static_cast<int64_t>(l.len);
    uint64_t field;
    if (plain) {
      field = l.point >= 0 && static_cast<uint64_t>(l.point) < kMaxLen ? static_cast<uint64_t>(l.point) + 1 : 0;
    } else if (l.width >= 0 && static_cast<uint64_t>(l.width) <= kMaxLen) {
      field = static_cast<uint64_t>(l.width);
    } else {
      return false;
    }
    const bool number = l.point != -1;
    out = StoredCell((l.escapes ? kEscapes : 0) | uint64_t{l.len} << 2 | (l.off - base) << 13 | field << 33 |
                     (number ? kNumber : 0) | (l.decimal ? kDecimal : 0) | (l.cut ? kCut : 0) | (plain ? kPlain : 0));
    return true;
  }
  // A line as wide as it is long, without escapes or a cut, `rel` bytes
  // past its block's base: `point` and `decimal` as Line has them.
  static bool Plain(uint64_t rel, uint32_t len, int64_t point, bool decimal, StoredCell& out) {
    if (rel > kMaxRel || len > kMaxLen) return false;
    const uint64_t field = point >= 0 && static_cast<uint64_t>(point) < kMaxLen ? static_cast<uint64_t>(point) + 1 : 0;
    out = StoredCell(uint64_t{len} << 2 | rel << 13 | field << 33 | (point != -1 ? kNumber : 0) |
                     (decimal ? kDecimal : 0) | kPlain);
    return true;
  }
  Line line(uint64_t base) const {  // not spilled
    const uint64_t w = word();
    const auto len = static_cast<uint32_t>((w >> 2) & kMaxLen);
    const auto field = static_cast<int32_t>((w >> 33) & kMaxLen);
    const bool plain = (w & kPlain) != 0;
    const int32_t point = (w & kNumber) == 0 ? -1 : plain && field > 0 ? field - 1 : kPointUnread;
    return Line{base + ((w >> 13) & kMaxRel), len, plain ? static_cast<int32_t>(len) : field, point,
                (w & kDecimal) != 0, (w & kCut) != 0, (w & kEscapes) != 0};
  }

 private:
  // Bits 2..12 bytes (kept in the low four bytes, which rowBytes reads),
  // 13..32 offset, 33..43 width or point.
  static constexpr uint64_t kSpilled = 1, kEscapes = 2;
  static constexpr uint64_t kNumber = uint64_t{1} << 44, kDecimal = uint64_t{1} << 45, kCut = uint64_t{1} << 46,
                            kPlain = uint64_t{1} << 47;
  explicit StoredCell(uint64_t w) {
    const auto lo = static_cast<uint32_t>(w);
    const auto hi = static_cast<uint16_t>(w >> 32);
    std::memcpy(b_, &lo, 4);
    std::memcpy(b_ + 4, &hi, 2);
  }
  uint32_t low() const {
    uint32_t lo;
    std::memcpy(&lo, b_, 4);
    return lo;
  }
  uint64_t word() const {
    uint32_t lo;
    uint16_t hi;
    std::memcpy(&lo, b_, 4);
    std::memcpy(&hi, b_ + 4, 2);
    return lo | uint64_t{hi} << 32;
  }

 public:
  StoredCell() = default;

 private:
  unsigned char b_[6] = {};
};
static_assert(sizeof(StoredCell) == 6);

// What printing puts right after a line's text: the ellipsis of a cut, and a
// reset when a colour is still set at its end (`closes`, ColourCarry's).
inline std::string_view TailOf(const Line& l, bool closes) {
  static constexpr std::string_view kTails[] = {"", "\x1b[0m", "\u2026", "\u2026\x1b[0m"};
  return kTails[(l.cut ? 2 : 0) + (closes ? 1 : 0)];
}

// A data row: the next `count` stored cells, after those of the rows before
// it. Its height is its tallest cell's, its bytes its lines' (RowBytes).
struct Row {
  uint32_t count : 31 = 0;  // cells
  uint32_t extras : 1 = 0;  // printing adds to some of its lines (extraBytes)
};
static_assert(sizeof(Row) == 4);

}  // namespace gridtext

#endif  // GRIDTEXT_CELL_H_
