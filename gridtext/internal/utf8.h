// UTF-8: code points read from text and written to it. Internal to gridtext;
// may change between releases.
#ifndef GRIDTEXT_INTERNAL_UTF8_H_
#define GRIDTEXT_INTERNAL_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace gridtext::internal {

// Code points lo to hi, both included.
struct CodePointRange {
  char32_t lo, hi;
};

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes at p (p < end) into *cp as DecodeAt does and returns the bytes
// taken: DecodeAt for loops that walk pointers.
inline size_t DecodeBytes(const unsigned char* p, const unsigned char* end, char32_t* cp) {
  unsigned b0 = p[0];
  size_t left = static_cast<size_t>(end - p);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left >= 2 && IsContinuation(p[1])) {
      *cp = (b0 & 0x1F) << 6 | (p[1] & 0x3F);
      return 2;
    }
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left >= 3 && IsContinuation(p[1]) && IsContinuation(p[2])) {
      char32_t c = (b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
      if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
        *cp = c;
        return 3;
      }
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left >= 4 && IsContinuation(p[1]) && IsContinuation(p[2]) && IsContinuation(p[3])) {
      char32_t c = (b0 & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
      if (c >= 0x10000 && c <= 0x10FFFF) {
        *cp = c;
        return 4;
      }
    }
  }
  *cp = 0xFFFD;
  return 1;
}

// Decodes the code point at s[*pos] and advances *pos past it. Only a
// complete shortest-form encoding of a scalar value (no surrogate, at most
// U+10FFFF) is a code point; any other byte decodes as U+FFFD on its own.
// Inline: walks over text call it for every code point.
inline char32_t DecodeAt(std::string_view s, size_t* pos) {
  const auto* base = reinterpret_cast<const unsigned char*>(s.data());
  char32_t cp;
  *pos += DecodeBytes(base + *pos, base + s.size(), &cp);
  return cp;
}

// Appends the UTF-8 encoding of the scalar value cp.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_UTF8_H_
