#include "cli/visible.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "gridtext/ascii_scan.h"
#include "gridtext/internal.h"

namespace cli {
namespace {

namespace scan = gridtext::internal::scan;

struct Range {
  char32_t lo, hi;
};

// The bidirectional controls, the invisible format characters and what the
// width rules count nothing but terminals draw, in order.
constexpr Range kShownAsCodePoint[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x08E2, 0x08E2},   {0x200E, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x2069},   {0x27E6, 0x27ED},   {0x2985, 0x2986},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool ShownAsCodePoint(char32_t cp) {
  // Most text, CJK included, lies between the ranges: Latin, Greek and
  // Cyrillic before U+0600, the rest between U+2986 and U+110BD.
  if (cp < 0xAD || (cp > 0xAD && cp < 0x600) || (cp > 0x2986 && cp < 0x110BD)) return false;
  const Range* it = std::upper_bound(std::begin(kShownAsCodePoint), std::end(kShownAsCodePoint), cp,
                                     [](char32_t c, const Range& r) { return c < r.lo; });
  return cp <= (it - 1)->hi;
}

void AppendCaret(std::string& out, unsigned char c) {
  out += '^';
  out += c == 0x7f ? '?' : static_cast<char>(c + 0x40);
}

constexpr char kHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

// What one piece of text is, once shown: kept, or changed.
enum class Kind { kKeep, kShow };

// Reads the piece at s[i] (a byte, a colour sequence or a code point) and
// sets *len to its length; in a message every control is shown.
Kind PieceAt(std::string_view s, size_t i, bool message, size_t* len) {
  auto c = static_cast<unsigned char>(s[i]);
  *len = 1;
  if (c >= 0x20 && c < 0x7f) return Kind::kKeep;
  if (c < 0x80) {
    if (c == '\n' && !message) return Kind::kKeep;
    if (c == 0x1b && !message) {
      if (size_t n = ColourSequenceAt(s, i); n > 0) {
        *len = n;
        return Kind::kKeep;
      }
    }
    return Kind::kShow;
  }
  size_t next = i;
  char32_t cp = gridtext::internal::DecodeAt(s, &next);
  *len = next - i;
  // A byte that decodes alone as U+FFFD is no code point; U+FFFD itself takes three.
  if (*len == 1) return Kind::kShow;
  if (cp < 0xa0) return Kind::kShow;  // C1
  return ShownAsCodePoint(cp) ? Kind::kShow : Kind::kKeep;
}

void AppendShown(std::string& out, std::string_view piece, bool message) {
  auto c = static_cast<unsigned char>(piece[0]);
  if (piece.size() == 1 && c < 0x80) {
    if (c == '\t' && !message) {
      out += ' ';
    } else {
      AppendCaret(out, c);
    }
  } else if (piece.size() == 1) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  } else {
    size_t at = 0;
    char32_t cp = gridtext::internal::DecodeAt(piece, &at);
    if (cp < 0xa0) {
      out += "M-";
      AppendCaret(out, static_cast<unsigned char>(cp - 0x80));
      return;
    }
    out += "<U+";
    int digits = cp > 0xFFFFF ? 6 : cp > 0xFFFF ? 5 : 4;
    for (int d = digits - 1; d >= 0; --d) out += kUpperHex[(cp >> (4 * d)) & 15];
    out += '>';
  }
}

// Where the first piece to show starts, or s.size().
size_t FirstShown(std::string_view s, bool message) {
  size_t i = 0;
  // Printable ASCII, the common case, sixteen bytes at a time.
  if (s.size() <= gridtext::internal::kShortText && scan::ShortPrintable(s.data(), s.size())) {
    return s.size();
  }
  while (s.size() - i >= 16 && scan::PrintableMask16(s.data() + i) == 0xFFFF) i += 16;
  while (i < s.size()) {
    size_t len;
    if (PieceAt(s, i, message, &len) == Kind::kShow) return i;
    i += len;
  }
  return s.size();
}

std::string Shown(std::string_view s, bool message) {
  size_t i = FirstShown(s, message);
  std::string out(s.substr(0, i));
  if (i == s.size()) return out;
  out.reserve(s.size() + 16);
  while (i < s.size()) {
    size_t len;
    if (PieceAt(s, i, message, &len) == Kind::kShow) {
      AppendShown(out, s.substr(i, len), message);
    } else {
      out.append(s, i, len);
    }
    i += len;
  }
  return out;
}

}  // namespace

size_t ColourSequenceAt(std::string_view s, size_t pos) {
  // Only colours pass: an erase-line ESC[2K would wipe the cells already
  // printed on its line.
  size_t n = gridtext::internal::AnsiLengthAt(s, pos);
  return n > 0 && s[pos + n - 1] == 'm' ? n : 0;
}

bool NeedsVisibleSlowly(std::string_view cell) { return FirstShown(cell, false) != cell.size(); }

std::string Visible(std::string_view cell) { return Shown(cell, false); }

std::string VisibleInMessage(std::string_view text) { return Shown(text, true); }

}  // namespace cli
