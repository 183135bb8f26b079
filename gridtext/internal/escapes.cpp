/*
 * Measures escape sequences by scanning forward from an ESC, giving 0 when the form is broken or
 * cut short. AnsiLengthAt knows the narrow grammar and also drives the stripping; EscapeFinder
 * takes the wider CSI and OSC forms and remembers where an unended OSC began, so it holds for one
 * unchanged text.
 */
#include "gridtext/internal/escapes.h"

namespace gridtext::internal {
namespace {

constexpr char kEsc = '\x1b';

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

size_t AnsiLengthAt(std::string_view s, size_t pos) {
  size_t i = pos;
  if (i + 1 >= s.size() || s[i] != kEsc || s[i + 1] != '[') return 0;
  i += 2;
  auto digits = [&](size_t at) {
    size_t k = 0;
    while (k < 3 && at + k < s.size() && IsAsciiDigit(s[at + k])) ++k;
    return k;
  };
  // Greedy is exact here: after at most three digits only ';' or the final
  // character can follow, so giving a digit back never helps.
  if (size_t k = digits(i); k > 0) {
    i += k;
    while (i < s.size() && s[i] == ';' && (k = digits(i + 1)) > 0) i += 1 + k;
  }
  if (i < s.size() && (s[i] == 'm' || s[i] == '|' || s[i] == 'K')) return i + 1 - pos;
  return 0;
}

size_t EscapeFinder::LengthAt(size_t pos) {
  const std::string_view s = s_;
  if (pos + 1 >= s.size() || s[pos] != kEsc) return 0;
  auto in = [](char c, unsigned lo, unsigned hi) {
    auto b = static_cast<unsigned char>(c);
    return b >= lo && b <= hi;
  };
  size_t i = pos + 2;
  if (s[pos + 1] == '[') {
    while (i < s.size() && in(s[i], 0x30, 0x3F)) ++i;
    while (i < s.size() && in(s[i], 0x20, 0x2F)) ++i;
    return i < s.size() && in(s[i], 0x40, 0x7E) ? i + 1 - pos : 0;
  }
  // A position before the remembered one is still searched, since its end may lie between the two.
  if (s[pos + 1] != ']' || pos >= unendedFrom_) return 0;
  for (; i < s.size(); ++i) {
    if (s[i] == '\a') return i + 1 - pos;
    if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') return i + 2 - pos;
  }
  // Any later OSC would search a tail of the same bytes.
  unendedFrom_ = pos;
  return 0;
}

std::string StripAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  for (size_t at = s.find(kEsc); at != std::string_view::npos; at = s.find(kEsc, at + 1)) {
    if (size_t n = AnsiLengthAt(s, at); n > 0) {
      out.append(s, from, at - from);
      from = at + n;
      // The loop's step adds one, so the search resumes right after the removed sequence.
      at = from - 1;
    }
  }
  out.append(s, from);
  return out;
}

void AppendHex(std::string& out, unsigned char b) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

}  // namespace gridtext::internal
