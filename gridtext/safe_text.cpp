#include <algorithm>
#include <cstdint>
#include <iterator>

#include "gridtext/ascii_scan.h"
#include "gridtext/colour.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/sgr.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/text.h"

namespace gridtext {
namespace {

using internal::SgrItem;
using internal::SgrReader;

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

// The SGR parameters that ESC[0m undoes, but for 38, 48 and 58, which take
// a colour after them: the others switch character sets, fonts or modes that
// outlive the table.
bool ResetUndoes(int p) {
  return (p >= 0 && p <= 9) || (p >= 21 && p <= 49 && p != 38 && p != 48) ||
         (p >= 51 && p <= 55) || p == 59 || (p >= 73 && p <= 75) || (p >= 90 && p <= 97) ||
         (p >= 100 && p <= 107);
}

// Appends one parameter of a semicolon form, after a ';' unless it is the first.
void AppendParameter(std::string& out, int v, bool* first) {
  if (!*first) out += ';';
  out += std::to_string(v);
  *first = false;
}

// Reads the SGR parameters `p` (digits, ';' and ':') and, when `out` is
// given, appends their semicolon form to it. True when every parameter is
// one that ESC[0m undoes, a colour after 38, 48 or 58 is 5;N or 2;R;G;B
// (each 0 to 255), and a colon form is one whose semicolon form means the
// same: 38:5:N, 38:2::R:G:B and 38:2:R:G:B (48 and 58 alike), 4:0 to 4:5.
bool SgrParameters(std::string_view p, std::string* out) {
  SgrReader reader(p);
  bool first = true;
  auto put = [&](int v) {
    if (out != nullptr) AppendParameter(*out, v, &first);
  };
  SgrItem item;
  for (SgrReader::Step step; (step = reader.Next(&item)) != SgrReader::kEnd;) {
    if (step == SgrReader::kMalformed || item.code < 0) return false;
    if (item.kind != 0) {
      const int parts = item.kind == 5 ? 1 : 3;
      for (int i = 0; i < parts; ++i) {
        if (item.parts[i] < 0 || item.parts[i] > 255) return false;
      }
      put(item.code);
      put(item.kind);
      for (int i = 0; i < parts; ++i) put(item.parts[i]);
    } else if (item.hasSub) {
      if (item.code != 4 || item.sub < 0 || item.sub > 5) return false;
      put(item.sub == 0 ? 24 : 4);
    } else if (!ResetUndoes(item.code)) {
      return false;
    } else {
      put(item.code);
    }
  }
  return true;
}

// The length of the erase-in-line sequence at s[pos] (ESC '[' then 'K',
// '0K', '1K' or '2K'), or 0. GNU tools write one after each colour so that a
// background colour fills the line; in a cell it carries no text.
size_t EraseInLineAt(std::string_view s, size_t pos) {
  if (!s.substr(pos).starts_with("\x1b[")) return 0;
  size_t i = pos + 2;
  if (i < s.size() && s[i] >= '0' && s[i] <= '2') ++i;
  return i < s.size() && s[i] == 'K' ? i + 1 - pos : 0;
}

// The length of the SGR sequence at s[pos] that holds a colon (ESC '[',
// digits, ';' and ':', then 'm') and that SgrParameters accepts, or 0.
size_t ColonColourAt(std::string_view s, size_t pos) {
  if (!s.substr(pos).starts_with("\x1b[")) return 0;
  const size_t end = s.find_first_not_of("0123456789;:", pos + 2);
  if (end == std::string_view::npos || s[end] != 'm') return 0;
  if (s.substr(pos + 2, end - pos - 2).find(':') == std::string_view::npos) return 0;
  return SgrParameters(s.substr(pos + 2, end - pos - 2), nullptr) ? end + 1 - pos : 0;
}

// The length of the sequence at s[i] that is dropped or written in the
// semicolon form, or 1 for an ESC shown as "^[". Out of line: PieceAt runs
// for every piece of a cell with colour, and most ESC start a colour.
[[gnu::noinline]] size_t ChangedSequenceLength(std::string_view s, size_t i) {
  if (size_t n = EraseInLineAt(s, i); n > 0) return n;
  if (size_t n = ColonColourAt(s, i); n > 0) return n;
  return 1;
}

void AppendCaret(std::string& out, unsigned char c) {
  out += '^';
  out += c == 0x7f ? '?' : static_cast<char>(c + 0x40);
}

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
      if (size_t n = SafeColourLengthAt(s, i); n > 0) {
        *len = n;
        return Kind::kKeep;
      }
      *len = ChangedSequenceLength(s, i);
    }
    return Kind::kShow;
  }
  size_t next = i;
  char32_t cp = internal::DecodeAt(s, &next);
  *len = next - i;
  // A byte that decodes alone as U+FFFD is no code point; U+FFFD itself takes three.
  if (*len == 1) return Kind::kShow;
  if (cp < 0xa0) return Kind::kShow;  // C1
  return ShownAsCodePoint(cp) ? Kind::kShow : Kind::kKeep;
}

void AppendShown(std::string& out, std::string_view piece, bool message) {
  auto c = static_cast<unsigned char>(piece[0]);
  if (c == 0x1b && piece.size() > 1) {
    if (piece.back() == 'm') {
      out += "\x1b[";
      SgrParameters(piece.substr(2, piece.size() - 3), &out);
      out += 'm';
    }
  } else if (piece.size() == 1 && c < 0x80) {
    if (c == '\t' && !message) {
      out += ' ';
    } else {
      AppendCaret(out, c);
    }
  } else if (piece.size() == 1) {
    internal::AppendHex(out, c);
  } else {
    size_t at = 0;
    char32_t cp = internal::DecodeAt(piece, &at);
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
  if (s.size() <= internal::kShortText && internal::scan::ShortPrintable(s.data(), s.size())) {
    return s.size();
  }
  while (s.size() - i >= 16 && internal::scan::PrintableMask16(s.data() + i) == 0xFFFF) i += 16;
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

// An `ansi` sequence ending in 'm' whose parameters SgrParameters accepts.
// Only colours pass: an erase-line ESC[2K would wipe the cells already
// printed on its line.
size_t SafeColourLengthAt(std::string_view s, size_t pos) {
  const size_t n = internal::ColourLengthAt(s, pos);
  return n > 0 && SgrParameters(s.substr(pos + 2, n - 3), nullptr) ? n : 0;
}

bool NeedsSafeCellSlowly(std::string_view text) { return FirstShown(text, false) != text.size(); }

std::string SafeCell(std::string_view text) { return Shown(text, false); }

std::string SafeMessage(std::string_view text) { return Shown(text, true); }

std::string SafeText(std::string_view text) {
  std::string cell = Shown(text, false);
  if (cell.find('\x1b') == std::string::npos) return cell;
  // Each line as a table writes a line of a cell: what the lines before
  // left set, the line, and a reset where a colour may still be set.
  std::string out;
  out.reserve(cell.size() + 16);
  internal::ColourCarry carry;
  // A line feed at the end starts no line.
  for (size_t from = 0; from < cell.size();) {
    const size_t end = std::min(cell.find('\n', from), cell.size());
    const std::string_view line = std::string_view(cell).substr(from, end - from);
    const internal::ColourCarry::Line l = carry.Next(line);
    out += l.prefix;
    out += line;
    if (l.closes) out += internal::kColourReset;
    if (end == cell.size()) break;
    out += '\n';
    from = end + 1;
  }
  return out;
}

}  // namespace gridtext
