#include "cli/visible.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace cli {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsC0OrDel(unsigned char c) { return c < 0x20 || c == 0x7f; }

// A C1 control's second byte after 0xC2.
bool IsC1Tail(unsigned char c) { return c >= 0x80 && c <= 0x9f; }

void AppendCaret(std::string& out, unsigned char c) {
  out += '^';
  out += c == 0x7f ? '?' : static_cast<char>(c + 0x40);
}

}  // namespace

size_t ColourSequenceAt(std::string_view s, size_t pos) {
  size_t i = pos;
  if (i + 1 >= s.size() || s[i] != '\x1b' || s[i + 1] != '[') return 0;
  i += 2;
  auto digits = [&](size_t at) {
    size_t k = 0;
    while (k < 3 && at + k < s.size() && IsDigit(s[at + k])) ++k;
    return k;
  };
  if (size_t k = digits(i); k > 0) {
    i += k;
    while (i < s.size() && s[i] == ';' && (k = digits(i + 1)) > 0) i += 1 + k;
  }
  // Only colours pass: an erase-line ESC[2K would wipe the cells already
  // printed on its line, and ESC[...| sets a VT's columns per page.
  if (i < s.size() && s[i] == 'm') return i + 1 - pos;
  return 0;
}

namespace {

#ifdef __SSE2__
// The bytes of v that may ask for a visible form: C0 controls (a line feed,
// which stays, is looked at again), DEL, and 0xC2, which leads the C1 controls.
int Suspects(__m128i v) {
  __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1f)), v);
  __m128i del = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7f));
  __m128i c1Lead = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xc2)));
  return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(control, del), c1Lead));
}

// Whether the text has no suspect byte, reading none outside it: loads that
// overlap cover every length.
bool NoSuspects(const char* p, size_t n) {
  auto load = [](const char* q, size_t bytes) {
    uint64_t x = 0;
    std::memcpy(&x, q, bytes);
    return x;
  };
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) {
      if (Suspects(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) != 0) return false;
    }
    return Suspects(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16))) == 0;
  }
  uint64_t lo, hi;
  if (n >= 8) {
    lo = load(p, 8), hi = load(p + n - 8, 8);
  } else if (n >= 4) {
    lo = load(p, 4) | load(p + n - 4, 4) << 32, hi = lo;
  } else {
    // The first, middle and last byte cover lengths 1 to 3; spaces fill the rest.
    const uint64_t spaces = 0x2020202020202020u;
    lo = n == 0 ? spaces
                : (spaces << 24) | uint64_t{static_cast<unsigned char>(p[0])} |
                      uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
                      uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
    hi = lo;
  }
  return Suspects(_mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo))) == 0;
}
#endif

}  // namespace

bool NeedsVisible(std::string_view cell) {
  size_t i = 0;
#ifdef __SSE2__
  if (NoSuspects(cell.data(), cell.size())) return false;
#else
  // Eight bytes at a time while all are printable ASCII, the common case.
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  for (; i + 8 <= cell.size(); i += 8) {
    uint64_t x;
    std::memcpy(&x, cell.data() + i, 8);
    // Byte-wise tests for "below 0x20" and "equal to 0x7f": exact about
    // whether there is one; the block is then looked at byte by byte.
    uint64_t below = (x - 0x20 * kOnes) & ~x;
    uint64_t del = ((x ^ 0x7f * kOnes) - kOnes) & ~(x ^ 0x7f * kOnes);
    if (((below | del | x) & kHighs) != 0) break;
  }
#endif
  for (; i < cell.size(); ++i) {
    auto c = static_cast<unsigned char>(cell[i]);
    if (c >= 0x20 && c < 0x7f) continue;
    if (c == '\n') continue;
    if (c == 0xc2) {
      if (i + 1 < cell.size() && IsC1Tail(static_cast<unsigned char>(cell[i + 1]))) return true;
      continue;
    }
    if (c == 0x1b) {
      size_t n = ColourSequenceAt(cell, i);
      if (n == 0) return true;
      i += n - 1;
      continue;
    }
    if (IsC0OrDel(c)) return true;
  }
  return false;
}

std::string Visible(std::string_view cell) {
  std::string out;
  out.reserve(cell.size() + 8);
  for (size_t i = 0; i < cell.size(); ++i) {
    auto c = static_cast<unsigned char>(cell[i]);
    if (c == 0x1b) {
      if (size_t n = ColourSequenceAt(cell, i); n > 0) {
        out.append(cell, i, n);
        i += n - 1;
      } else {
        out += "^[";
      }
    } else if (c == '\t') {
      out += ' ';
    } else if (c != '\n' && IsC0OrDel(c)) {
      AppendCaret(out, c);
    } else if (c == 0xc2 && i + 1 < cell.size() &&
               IsC1Tail(static_cast<unsigned char>(cell[i + 1]))) {
      out += "M-";
      AppendCaret(out, static_cast<unsigned char>(cell[i + 1]) - 0x80);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace cli
