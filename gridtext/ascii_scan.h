// Byte scans of the fast paths, sixteen bytes at a time: which bytes are
// printable ASCII, which equal a given byte, how many do. Installed because
// the inline functions of gridtext/text.h are made of them; those are the
// interface, and these may change between releases.
//
// Each routine has a portable version, always compiled, and an SSE2 one
// where the target has SSE2 and the build has not turned SIMD off
// (GRIDTEXT_NO_SIMD). `scan::` names the one in use; the tests run both.
#ifndef GRIDTEXT_ASCII_SCAN_H_
#define GRIDTEXT_ASCII_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(GRIDTEXT_NO_SIMD)
#define GRIDTEXT_HAVE_SSE2 1
#include <emmintrin.h>
#else
#define GRIDTEXT_HAVE_SSE2 0
#endif

namespace gridtext::internal {

// Texts up to this long take ShortPrintable's branch-free check.
constexpr size_t kShortText = 32;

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

namespace portable {

// Bit k is set when p[k] is printable ASCII (0x20..0x7E). Reads exactly 16 bytes.
inline uint32_t PrintableMask16(const char* p) {
  uint32_t mask = 0;
  for (int k = 0; k < 16; ++k) {
    auto b = static_cast<unsigned char>(p[k]);
    mask |= static_cast<uint32_t>(b >= 0x20 && b < 0x7F) << k;
  }
  return mask;
}

// Bit k is set when p[k] == c, or p[k] == c or d. Reads exactly 16 bytes.
inline uint32_t ByteMask16(const char* p, char c) {
  uint32_t mask = 0;
  for (int k = 0; k < 16; ++k) mask |= static_cast<uint32_t>(p[k] == c) << k;
  return mask;
}
inline uint32_t ByteMask16(const char* p, char c, char d) {
  uint32_t mask = 0;
  for (int k = 0; k < 16; ++k) mask |= static_cast<uint32_t>(p[k] == c || p[k] == d) << k;
  return mask;
}

// Whether the n <= kShortText bytes at p are all printable ASCII, reading
// none outside them: loads that may overlap cover every length.
inline bool ShortPrintable(const char* p, size_t n) {
  auto load8 = [](const char* q) {
    uint64_t x;
    std::memcpy(&x, q, 8);
    return x;
  };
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
    return AllPrintable8x4(load8(p), load8(p + second), load8(p + third), load8(p + n - 8));
  }
  if (n >= 4) return NotPrintable8(load4(p) | load4(p + n - 4) << 32) == 0;
  if (n == 0) return true;
  // The first, middle and last byte cover lengths 1 to 3; spaces fill the rest.
  auto byte = [&](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
  return NotPrintable8(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16 | 0x2020202020000000ull) == 0;
}

// How many of the n bytes at p equal c.
size_t CountByte(const char* p, size_t n, char c);

}  // namespace portable

#if GRIDTEXT_HAVE_SSE2
namespace sse2 {

inline uint32_t PrintableMask16(const char* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed compare: bytes from 0x80 up are negative, so only 0x20..0x7F pass.
  __m128i printable = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)),
                                       _mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)));
  return static_cast<uint32_t>(_mm_movemask_epi8(printable));
}

inline uint32_t ByteMask16(const char* p, char c) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
inline uint32_t ByteMask16(const char* p, char c, char d) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)), _mm_cmpeq_epi8(v, _mm_set1_epi8(d)))));
}

inline bool ShortPrintable(const char* p, size_t n) {
  if (n < 8) return portable::ShortPrintable(p, n);
  size_t second = n - 8 < 8 ? n - 8 : 8;
  size_t third = n - 8 - second;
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
}

using portable::CountByte;

}  // namespace sse2
namespace scan = sse2;
#else
namespace scan = portable;
#endif

}  // namespace gridtext::internal

#endif  // GRIDTEXT_ASCII_SCAN_H_
