#include "gridtext/internal/width.h"

#include <bit>
#include <cstring>

#include "gridtext/ascii_scan.h"
#include "gridtext/internal/bytes.h"
#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/unicode_tables.h"
#include "gridtext/util.h"

namespace gridtext {

// Declared in util.h; defined here, where the tables are read.
constexpr std::string_view kUnicodeVersion = tables::kUnicodeVersion;

namespace internal {
namespace {

constexpr char kEsc = '\x1b';

// Columns of each width class of the generated table, off and on the East
// Asian mode; class 3 is the ambiguous one.
constexpr uint8_t kClassWidths[2][4] = {{0, 1, 2, 1}, {0, 1, 2, 2}};

inline int WidthClass(char32_t cp) {
  // The root has one entry per 256 code points up to U+10FFFF; cp is a
  // decoded scalar value, so it is in range.
  const uint8_t* leaf = tables::kWidthLeaves[tables::kWidthRoot[cp >> 8]];
  uint32_t i = cp & 0xFF;
  return (leaf[i >> 2] >> (2 * (i & 3))) & 3;
}

// The eight bytes at p as a little-endian word: byte k in bits 8k..8k+7.
inline uint64_t LoadLittle64(const unsigned char* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

// How many of the bytes of x, from byte 0 up, are printable ASCII (0..8).
inline size_t PrintableRun8(uint64_t x) {
  uint64_t bad = NotPrintable8(x);
  return bad == 0 ? 8 : static_cast<size_t>(std::countr_zero(bad)) / 8;
}

// Whether the two bytes at p are continuation bytes.
inline bool AreTwoContinuations(const unsigned char* p) {
  uint16_t x;
  std::memcpy(&x, p, 2);
  return (x & 0xC0C0) == 0x8080;
}

// Columns of the three-byte sequence at p: a lead byte E0-EF and two
// continuation bytes (overlong and surrogate forms too).
inline unsigned ThreeByteWidth(const unsigned char* p, const uint8_t* root3) {
  // With the bytes in range, this is (p[0] & 0x0F) << 6 | (p[1] & 0x3F), and
  // the constant goes into the load's address.
  size_t prefix = (size_t{p[0]} << 6) + p[1] - (0xE0 << 6 | 0x80);
  return tables::kWidth3Leaves[root3[prefix]][size_t{p[2]} - 0x80];
}

// Whether the 16 bytes at p begin with five sequences ThreeByteWidth
// measures; byte 15 is read, not checked.
inline bool AreFiveThreeByte(const unsigned char* p) {
  // Byte k of the first word is byte k of the text, of the second byte 8 + k.
  constexpr uint64_t kMask0 = 0xC0F0C0C0F0C0C0F0ull, kWant0 = 0x80E08080E08080E0ull;
  constexpr uint64_t kMask1 = 0x00C0C0F0C0C0F0C0ull, kWant1 = 0x008080E08080E080ull;
  return (((LoadLittle64(p) & kMask0) ^ kWant0) | ((LoadLittle64(p + 8) & kMask1) ^ kWant1)) == 0;
}

// What a pass of Width saw besides the width.
struct Seen {
  // An ASCII control character or DEL: callers learn in the same pass whether
  // an escape sequence or a line break may be there, since cells are short
  // and a separate search costs as much as measuring.
  bool control = false;
  bool nonAscii = false;
  bool skippedAnsi = false;
};

// Columns of s, skipping its `ansi` sequences when kSkipAnsi. Skipping in the
// pass equals removing first unless a sequence stands between the bytes of
// one code point, which takes a byte of 0x80 or above: callers measure the
// stripped text again when *seen says both happened.
template <bool kSkipAnsi>
int64_t Width(std::string_view s, bool eastAsian, Seen* seen) {
  const uint8_t* classWidths = kClassWidths[eastAsian];
  const uint8_t* root3 = tables::kWidth3Root[eastAsian];
  const auto* begin = reinterpret_cast<const unsigned char*>(s.data());
  const auto* p = begin;
  const auto* end = p + s.size();
  int64_t width = 0;
  while (p < end) {
    if (*p < 0x80) {
      // A run of printable ASCII, one column a byte, found a block at a
      // time: sixteen bytes, or eight in texts shorter than that. A block
      // that would pass the end is read as the block that ends the text,
      // shifted, so no byte outside the text is read. Texts under eight
      // bytes go bytewise.
      size_t left = static_cast<size_t>(end - p);
      size_t run = 0;
      size_t block = left;  // bytes looked at, the most the run can be
      if (left >= 16) {
        uint32_t mask = scan::PrintableMask16(reinterpret_cast<const char*>(p));
        if (mask == 0xFFFF) [[likely]] {
          // Stepping by the constant lets the next load start before this
          // block's mask is known.
          width += 16;
          p += 16;
          continue;
        }
        run = static_cast<size_t>(std::countr_one(mask));
        block = 16;
      } else if (s.size() >= 16) {
        uint32_t mask = scan::PrintableMask16(reinterpret_cast<const char*>(end) - 16) >> (16 - left);
        run = static_cast<size_t>(std::countr_one(mask));
      } else if (left >= 8) {
        run = PrintableRun8(LoadLittle64(p));
        block = 8;
      } else if (s.size() >= 8) {
        // The bytes before p are shifted out at the bottom; the zeros
        // shifted in at the top are not printable, so the run stops at the
        // text's end.
        run = PrintableRun8(LoadLittle64(end - 8) >> (8 * (8 - left)));
      } else {
        while (run < left && p[run] >= 0x20 && p[run] < 0x7F) ++run;
      }
      width += static_cast<int64_t>(run);
      p += run;
      // A full block goes on to the next without looking at a byte; a run
      // that stops at a code point beyond ASCII goes straight to decoding.
      if (run == block) continue;
      if (*p < 0x80) {
        seen->control = true;
        if (kSkipAnsi && *p == kEsc) {
          if (size_t n = AnsiLengthAt(s, static_cast<size_t>(p - begin)); n > 0) {
            seen->skippedAnsi = true;
            p += n;
            continue;
          }
        }
        ++p;
        continue;
      }
    }
    // Runs of non-ASCII code points (CJK text) stay in this loop.
    seen->nonAscii = true;
    for (;;) {
      // The lead byte is tested alone first: it is already loaded, so a
      // wrong guess between a two- and a three-byte sequence costs less.
      if ((*p & 0xF0) == 0xE0 && end - p >= 3 && AreTwoContinuations(p + 1)) {
        width += ThreeByteWidth(p, root3);
        p += 3;
      } else {
        char32_t cp;
        p += DecodeBytes(p, end, &cp);
        width += classWidths[WidthClass(cp)];
      }
      // Text with a code point beyond ASCII here and there leaves before the
      // block test.
      if (p == end || *p < 0x80) break;
      // Three-byte sequences, most of CJK, five at a time while they last:
      // one check of their fifteen bytes, then a lookup each. Cells of up
      // to six ideographs are too short for a block and pay a length test.
      while (end - p >= 16 && AreFiveThreeByte(p)) {
        width += ThreeByteWidth(p, root3) + ThreeByteWidth(p + 3, root3) +
                 ThreeByteWidth(p + 6, root3) + ThreeByteWidth(p + 9, root3) +
                 ThreeByteWidth(p + 12, root3);
        p += 15;
      }
      // A run of blocks leaves at least a byte.
      if (*p < 0x80) break;
    }
  }
  return width;
}

}  // namespace

int CodePointWidth(char32_t cp, bool eastAsian) {
  if (cp > 0x10FFFF) cp = 0xFFFD;
  return kClassWidths[eastAsian][WidthClass(cp)];
}

int64_t StringWidth(std::string_view s, bool eastAsian) {
  Seen seen;
  return Width<false>(s, eastAsian, &seen);
}

int64_t StringWidth(std::string_view s) { return StringWidth(s, EastAsianMode()); }

namespace {

// DisplayWidth past its fast path. Out of line, so that the fast path saves
// no registers and sets up no frame for it.
[[gnu::noinline]] int64_t MeasureDisplayWidth(std::string_view s, bool eastAsian, bool* controls) {
  Seen seen;
  int64_t width = Width<true>(s, eastAsian, &seen);
  if (controls != nullptr) *controls = seen.control;
  if (!seen.skippedAnsi || !seen.nonAscii) return width;
  // A removed sequence may join the bytes around it into one code point, so
  // the stripped text is measured again as a whole; short cells are stripped
  // on the stack.
  char buf[128];
  if (s.size() > sizeof buf) return StringWidth(StripAnsi(s), eastAsian);
  size_t n = 0;
  size_t from = 0;
  for (size_t at = FindByte(s, kEsc); at != std::string_view::npos; at = FindByte(s, kEsc, at + 1)) {
    if (size_t len = AnsiLengthAt(s, at); len > 0) {
      std::memcpy(buf + n, s.data() + from, at - from);
      n += at - from;
      from = at + len;
      at = from - 1;
    }
  }
  std::memcpy(buf + n, s.data() + from, s.size() - from);
  n += s.size() - from;
  return StringWidth(std::string_view(buf, n), eastAsian);
}

}  // namespace

int64_t DisplayWidth(std::string_view s, bool eastAsian, bool* controls) {
  if (s.size() <= kShortText && scan::ShortPrintable(s.data(), s.size())) {
    if (controls != nullptr) *controls = false;
    return static_cast<int64_t>(s.size());
  }
  return MeasureDisplayWidth(s, eastAsian, controls);
}

int64_t DisplayWidth(std::string_view s) { return DisplayWidth(s, EastAsianMode()); }

std::span<const CodePointRange> CombiningRanges() { return tables::kCombining; }

}  // namespace internal
}  // namespace gridtext
