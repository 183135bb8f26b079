#include "cli/visible.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "gridtext/ascii_scan.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/utf8.h"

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

// One field of an SGR sequence's parameters: a number of up to three digits,
// as the width rules read them (-1 when the field is empty), and the byte
// that ends it: ';' before the next parameter, ':' before the next part of
// the same one, or 0 at the end.
struct SgrField {
  int value;
  char end;
};

// Reads the fields of `p`, the bytes between ESC '[' and 'm', in order.
class SgrFields {
 public:
  explicit SgrFields(std::string_view p) : p_(p), more_(!p.empty()) {}
  bool more() const { return more_; }
  // The next field; false when it has more than three digits or the
  // parameters end without one.
  bool Next(SgrField* f) {
    if (!more_) return false;
    size_t k = 0;
    f->value = -1;
    for (; at_ < p_.size() && p_[at_] >= '0' && p_[at_] <= '9'; ++at_, ++k) {
      if (k < 3) f->value = (f->value < 0 ? 0 : f->value * 10) + (p_[at_] - '0');
    }
    f->end = at_ < p_.size() ? p_[at_++] : '\0';
    more_ = f->end != '\0';
    return k <= 3;
  }

 private:
  std::string_view p_;
  size_t at_ = 0;
  bool more_;
};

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
  SgrFields fields(p);
  bool first = true;
  auto put = [&](int v) {
    if (out != nullptr) AppendParameter(*out, v, &first);
  };
  // A colour component: 0 to 255, ending its part with `end` (';' or ':'),
  // or ending the parameter when it is the last.
  auto component = [&](char end, bool last) {
    SgrField f;
    if (!fields.Next(&f) || f.value < 0 || f.value > 255) return false;
    if (last ? f.end == ':' : f.end != end) return false;
    put(f.value);
    return true;
  };
  SgrField f;
  while (fields.more()) {
    if (!fields.Next(&f) || f.value < 0) return false;
    if (f.value == 38 || f.value == 48 || f.value == 58) {
      const char sep = f.end;
      SgrField kind;
      if (sep == '\0' || !fields.Next(&kind) || kind.end != sep) return false;
      put(f.value);
      put(kind.value);
      if (kind.value == 5) {
        if (!component(sep, true)) return false;
      } else if (kind.value != 2) {
        return false;
      } else if (sep == ':') {
        // 38:2::R:G:B names no colour space; 38:2:R:G:B is the common
        // shorthand. Which one it is shows only once the parameter ends.
        SgrField parts[4];
        int n = 0;
        do {
          if (n == 4 || !fields.Next(&parts[n])) return false;
        } while (parts[n++].end == ':');
        if (n < 3 || (n == 4 && parts[0].value >= 0)) return false;
        for (int i = n - 3; i < n; ++i) {
          if (parts[i].value < 0 || parts[i].value > 255) return false;
        }
        for (int i = n - 3; i < n; ++i) put(parts[i].value);
      } else if (!component(';', false) || !component(';', false) || !component(';', true)) {
        return false;
      }
    } else if (f.value == 4 && f.end == ':') {
      SgrField style;
      if (!fields.Next(&style) || style.value < 0 || style.value > 5 || style.end == ':') {
        return false;
      }
      put(style.value == 0 ? 24 : 4);
    } else if (f.end == ':' || !ResetUndoes(f.value)) {
      return false;
    } else {
      put(f.value);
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
      if (size_t n = ColourSequenceAt(s, i); n > 0) {
        *len = n;
        return Kind::kKeep;
      }
      *len = ChangedSequenceLength(s, i);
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
    gridtext::internal::AppendHex(out, c);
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
  size_t n = gridtext::internal::ColourLengthAt(s, pos);
  if (n == 0) return 0;
  // Numbers of up to three digits between ';': plain parameters, the common
  // case, are checked here, and a colour after 38, 48 or 58 by SgrParameters.
  int p = 0;
  for (size_t i = pos + 2; i < pos + n; ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      p = p * 10 + (s[i] - '0');
      continue;
    }
    if (p == 38 || p == 48 || p == 58) {
      return SgrParameters(s.substr(pos + 2, n - 3), nullptr) ? n : 0;
    }
    if (!ResetUndoes(p)) return 0;
    p = 0;
  }
  return n;
}

bool NeedsVisibleSlowly(std::string_view cell) { return FirstShown(cell, false) != cell.size(); }

std::string Visible(std::string_view cell) { return Shown(cell, false); }

std::string VisibleInMessage(std::string_view text) { return Shown(text, true); }

}  // namespace cli
