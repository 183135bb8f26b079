// Text measurement and formatting for table cells: display width in terminal
// columns, header titles and padding to a column width.
//
//   gridtext::DisplayWidth("\x1b[31m漢字\x1b[0m")  // == 4
//   gridtext::Title("first_name")                  // == "FIRST NAME"
//   gridtext::Pad("NAME", " ", 9)                  // == "  NAME   "
#ifndef GRIDTEXT_UTIL_H_
#define GRIDTEXT_UTIL_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace gridtext {

// The version of the Unicode data the width, case and white-space tables were
// built from, such as "13.0.0".
extern const std::string_view kUnicodeVersion;

// Returns the number of terminal columns `s` occupies once its colour and
// erase-line sequences (ESC '[' digits and ';' then 'm', '|' or 'K') are
// removed. These count 0: the non-printing code points (U+0000-001F,
// U+007F-009F, U+00AD, U+070F, U+180B-180E, U+200B-200F, U+2028-202E,
// U+206A-206F, U+D800-DFFF, U+FEFF, U+FFF9-FFFB, U+FFFE-FFFF), the combining
// marks of the combining table (the nonspacing and enclosing marks of blocks
// such as U+0300-036F; see tools/gen_unicode_tables.py) and the brackets
// U+27E6-27ED and U+2985-2986. Other marks and format characters, such as the
// Hebrew points from U+0591, count 1. Wide and fullwidth East Asian characters
// count 2, everything else 1. Ambiguous-width and private-use characters
// count 2 in the East Asian mode, which is read once from the environment:
// GRIDTEXT_EAST_ASIAN=1 forces it on, any other non-empty value off;
// otherwise LC_ALL, LC_CTYPE or LANG decide (ja/ko/zh UTF-8 locales and CJK
// legacy encodings turn it on). An invalid UTF-8 byte counts as U+FFFD.
// Allocates nothing unless `s` is over 128 bytes and holds an escape sequence.
inline int64_t DisplayWidth(std::string_view s);

// Formats a header text: '_' becomes a space, '.' becomes a space unless both
// its neighbours are digits or spaces ("rev1.2" keeps its point, "a.b" does
// not), white space is trimmed from both ends, and every code point is
// upper-cased by its simple one-to-one mapping ('ß' stays 'ß'). A non-empty
// name that trims to nothing gives " "; "" gives "". Invalid UTF-8 bytes come
// out as U+FFFD.
std::string Title(std::string_view name);

// Centres `s` in `width` columns with copies of `pad` (each copy counting as
// one step of the gap), the odd copy going to the right: Pad("ab", "*", 5) ==
// "*ab**". A text already `width` columns wide or wider is returned unchanged,
// never cut. Like std::string, throws std::length_error or std::bad_alloc
// when the result cannot be held.
std::string Pad(std::string_view s, std::string_view pad, int64_t width);

// Like Pad, but all copies of `pad` go after `s` (left-justified).
std::string PadRight(std::string_view s, std::string_view pad, int64_t width);

// Like Pad, but all copies of `pad` go before `s` (right-justified).
std::string PadLeft(std::string_view s, std::string_view pad, int64_t width);

// Not part of the interface: DisplayWidth's fast path is inline so that a
// short cell of printable ASCII, the common case, costs no call.
namespace internal {

int64_t DisplayWidthOutOfLine(std::string_view s);

// The high bit of each byte of x that is not printable ASCII (0x20..0x7E).
// No carry crosses a byte: the low seven bits of each plus 0x60 or 0x01 stay
// below 0x100.
constexpr uint64_t NotPrintable8(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  uint64_t low = x & kLow7;
  uint64_t atLeastSpace = low + 0x6060606060606060ull;  // high bit: low >= 0x20
  uint64_t isDel = low + 0x0101010101010101ull;         // high bit: low == 0x7F
  return (x | ~atLeastSpace | isDel) & kHigh;
}

// Whether all bytes of the four words are printable ASCII: NotPrintable8 of
// each, or-ed, with the negations gathered into one.
constexpr bool AllPrintable8x4(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kSpace = 0x6060606060606060ull;
  constexpr uint64_t kDel = 0x0101010101010101ull;
  uint64_t la = a & kLow7, lb = b & kLow7, lc = c & kLow7, ld = d & kLow7;
  uint64_t highOrDel = a | b | c | d | (la + kDel) | (lb + kDel) | (lc + kDel) | (ld + kDel);
  uint64_t allAtLeastSpace = (la + kSpace) & (lb + kSpace) & (lc + kSpace) & (ld + kSpace);
  return ((highOrDel | ~allAtLeastSpace) & kHigh) == 0;
}

constexpr size_t kShortText = 32;

// Whether the n <= kShortText bytes at p are all printable ASCII, reading
// none outside them: loads that may overlap cover every length.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline bool ShortPrintableAscii(const char* p, size_t n) {
  auto load4 = [](const char* q) {
    uint32_t x;
    std::memcpy(&x, q, 4);
    return uint64_t{x};
  };
  if (n >= 8) {
    // Bytes 0 to 16 and the last 16, or, up to 16 bytes, the first and last
    // eight twice: no branch on the length.
    size_t second = n - 8 < 8 ? n - 8 : 8;
    size_t third = n - 8 - second;
#ifdef __SSE2__
    // Adding 1 takes 0x20..0x7E to 0x21..0x7F, the only bytes then greater
    // than 0x20 as signed values: DEL becomes 0x80 and bytes from 0x80 up
    // stay negative or wrap to 0.
    auto printable = [](const char* lo, const char* hi) {
      __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lo)),
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(hi)));
      return _mm_cmpgt_epi8(_mm_add_epi8(v, _mm_set1_epi8(1)), _mm_set1_epi8(0x20));
    };
    __m128i both = _mm_and_si128(printable(p, p + second), printable(p + third, p + n - 8));
    return _mm_movemask_epi8(both) == 0xFFFF;
#else
    auto load8 = [](const char* q) {
      uint64_t x;
      std::memcpy(&x, q, 8);
      return x;
    };
    return AllPrintable8x4(load8(p), load8(p + second), load8(p + third), load8(p + n - 8));
#endif
  }
  if (n >= 4) return NotPrintable8(load4(p) | load4(p + n - 4) << 32) == 0;
  if (n == 0) return true;
  // The first, middle and last byte cover lengths 1 to 3; spaces fill the rest.
  auto byte = [&](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
  return NotPrintable8(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16 | 0x2020202020000000ull) == 0;
}

}  // namespace internal

// Printable ASCII counts one column in either East Asian mode.
inline int64_t DisplayWidth(std::string_view s) {
  if (s.size() <= internal::kShortText && internal::ShortPrintableAscii(s.data(), s.size())) {
    return static_cast<int64_t>(s.size());
  }
  return internal::DisplayWidthOutOfLine(s);
}

}  // namespace gridtext

#endif  // GRIDTEXT_UTIL_H_
