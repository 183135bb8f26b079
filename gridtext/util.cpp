#include "gridtext/util.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "gridtext/ascii_scan.h"
#include "gridtext/internal.h"
#include "gridtext/unicode_tables.h"

extern char** environ;

namespace gridtext {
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

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes at p (p < end) into *cp and returns the bytes taken.
inline size_t Decode(const unsigned char* p, const unsigned char* end, char32_t* cp) {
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

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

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
        p += Decode(p, end, &cp);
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

bool IsSet(const char* v) { return v != nullptr && *v != '\0'; }

// The space character only: tabs and other white space do not keep a point.
bool isNumOrSpace(char32_t c) { return c == ' ' || (c >= '0' && c <= '9'); }

}  // namespace

char32_t DecodeAt(std::string_view s, size_t* pos) {
  const auto* base = reinterpret_cast<const unsigned char*>(s.data());
  char32_t cp;
  *pos += Decode(base + *pos, base + s.size(), &cp);
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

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

size_t FindByte(std::string_view s, char c, size_t from) {
  // Cells are short, and for a few bytes a loop beats the library's search.
  constexpr size_t kShort = 32;
  if (s.size() - std::min(from, s.size()) > kShort) return s.find(c, from);
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] == c) return i;
  }
  return std::string_view::npos;
}

namespace {

// Kept out of line so that EastAsianMode, on every measure that is not plain
// ASCII, is only the check of its guard.
[[gnu::noinline]] bool ReadEastAsianMode() {
  // One pass over the environment instead of four lookups: this runs at
  // every start of a program.
  const char* found[4] = {};
  static constexpr std::string_view kNames[4] = {"GRIDTEXT_EAST_ASIAN=", "LC_ALL=", "LC_CTYPE=",
                                                 "LANG="};
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (**e != 'G' && **e != 'L') continue;
    std::string_view entry(*e);
    for (int i = 0; i < 4; ++i) {
      if (found[i] == nullptr && entry.starts_with(kNames[i])) {
        found[i] = *e + kNames[i].size();
      }
    }
  }
  return EastAsianFromEnvironment(found[0], found[1], found[2], found[3]);
}

}  // namespace

bool EastAsianMode() {
  static const bool on = ReadEastAsianMode();
  return on;
}

bool EastAsianFromEnvironment(const char* override, const char* lcAll, const char* lcCtype,
                              const char* lang) {
  if (IsSet(override)) return std::string_view(override) == "1";
  std::string_view locale = IsSet(lcAll)     ? lcAll
                            : IsSet(lcCtype) ? lcCtype
                            : IsSet(lang)    ? lang
                                             : "";
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.") ||
      locale.starts_with("C-")) {
    return false;
  }
  // Encoding names are ASCII, so ASCII lower-casing is enough.
  std::string encoding(LocaleEncoding(locale).value_or(locale));
  for (char& c : encoding) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (encoding.ends_with("@cjk_narrow")) return false;
  encoding.resize(std::min(encoding.size(), encoding.find('@')));
  // glibc spells the same encoding "EUC-JP" and "eucJP", "Shift_JIS" and
  // "SJIS": names are compared without their '-' and '_'.
  std::erase_if(encoding, [](char c) { return c == '-' || c == '_'; });
  static constexpr std::string_view kCjkEncodings[] = {
      "jis",   "eucjp", "euckr", "euccn",  "sjis",     "cp932",   "cp51932", "cp936",     "cp949",
      "cp950", "big5",  "gbk",   "gb2312", "shiftjis", "gb18030", "euctw",   "big5hkscs",
  };
  if (std::find(std::begin(kCjkEncodings), std::end(kCjkEncodings), encoding) !=
      std::end(kCjkEncodings)) {
    return true;
  }
  return encoding == "utf8" &&
         (locale.starts_with("ja") || locale.starts_with("ko") || locale.starts_with("zh"));
}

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
  if (s[pos + 1] != ']' || pos >= unendedFrom_) return 0;
  for (; i < s.size(); ++i) {
    if (s[i] == '\a') return i + 1 - pos;
    if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') return i + 2 - pos;
  }
  // Any later OSC would search a tail of the same bytes.
  unendedFrom_ = pos;
  return 0;
}

size_t EscapeLengthAt(std::string_view s, size_t pos) { return EscapeFinder(s).LengthAt(pos); }

std::string StripAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  for (size_t at = s.find(kEsc); at != std::string_view::npos; at = s.find(kEsc, at + 1)) {
    if (size_t n = AnsiLengthAt(s, at); n > 0) {
      out.append(s, from, at - from);
      from = at + n;
      at = from - 1;
    }
  }
  out.append(s, from);
  return out;
}

std::optional<std::string_view> LocaleEncoding(std::string_view locale) {
  auto isIn = [&](size_t at, char lo, char hi) {
    return at < locale.size() && locale[at] >= lo && locale[at] <= hi;
  };
  if (!isIn(0, 'a', 'z') || !isIn(1, 'a', 'z')) return std::nullopt;
  size_t i = isIn(2, 'a', 'z') ? 3 : 2;
  if (i < locale.size() && locale[i] == '_' && isIn(i + 1, 'A', 'Z') && isIn(i + 2, 'A', 'Z')) {
    i += 3;
  }
  if (i >= locale.size() || locale[i] != '.') return std::nullopt;
  size_t from = i + 1;
  size_t to = std::min(locale.find_first_of("\n\r", from), locale.size());
  if (to == from) return std::nullopt;
  return locale.substr(from, to - from);
}

bool IsWhiteSpace(char32_t cp) {
  for (const auto& r : tables::kWhiteSpace) {
    if (cp < r.lo) return false;
    if (cp <= r.hi) return true;
  }
  return false;
}

std::string_view TrimSpace(std::string_view s) {
  auto asciiSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  // ASCII bytes are whole code points, so ASCII ends are trimmed bytewise;
  // the decoding walk is needed only where the text has other bytes.
  while (!s.empty() && asciiSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && asciiSpace(s.back())) s.remove_suffix(1);
  if (s.empty() || (static_cast<unsigned char>(s.front()) < 0x80 &&
                    static_cast<unsigned char>(s.back()) < 0x80)) {
    return s;
  }
  size_t first = s.size();
  size_t last = 0;
  for (size_t pos = 0; pos < s.size();) {
    size_t at = pos;
    if (!IsWhiteSpace(DecodeAt(s, &pos))) {
      first = std::min(first, at);
      last = pos;
    }
  }
  return first < last ? s.substr(first, last - first) : std::string_view();
}

char32_t ToUpper(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp;
  const auto* end = std::end(tables::kUpper);
  const auto* it = std::lower_bound(std::begin(tables::kUpper), end, cp,
                                    [](const tables::CaseMapping& m, char32_t c) { return m.from < c; });
  return it != end && it->from == cp ? it->to : cp;
}

std::span<const CodePointRange> CombiningRanges() { return tables::kCombining; }

void AppendRepeated(std::string& out, std::string_view s, uint64_t n) {
  if (s.empty() || n == 0) return;
  if (n > (out.max_size() - out.size()) / s.size()) {
    throw std::length_error("gridtext: text too long");
  }
  if (s.size() == 1) {
    out.append(static_cast<size_t>(n), s[0]);
    return;
  }
  out.reserve(out.size() + static_cast<size_t>(n) * s.size());
  for (uint64_t i = 0; i < n; ++i) out += s;
}

}  // namespace internal

namespace {

enum class Justify { kLeft, kRight, kCentre };

// Appends s with copies of pad around it up to `width` display columns: all
// after it (kLeft), all before (kRight) or split with the odd copy after
// (kCentre). Nothing is added when s is already that wide.
void AppendPadded(std::string& out, std::string_view s, std::string_view pad, int64_t width,
                  Justify how) {
  int64_t have = gridtext::DisplayWidth(s);
  // width > have >= 0, so the gap is positive and cannot overflow.
  uint64_t gap = width > have ? static_cast<uint64_t>(width - have) : 0;
  uint64_t before = how == Justify::kRight ? gap : how == Justify::kCentre ? gap / 2 : 0;
  if (before > 0) internal::AppendRepeated(out, pad, before);
  out += s;
  if (gap > before) internal::AppendRepeated(out, pad, gap - before);
}

}  // namespace

int64_t DisplayWidth(std::string_view s) { return internal::DisplayWidth(s, internal::EastAsianMode()); }

constexpr std::string_view kUnicodeVersion = tables::kUnicodeVersion;

std::string Title(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  internal::EscapeFinder escapes(name);
  auto sequenceAt = [&](size_t at) {
    return name[at] == internal::kEsc ? escapes.LengthAt(at) : 0;
  };
  // One walk, left to right: the left neighbour of a '.' is the already
  // changed code point, the right one is read ahead unchanged. Escape
  // sequences are copied byte for byte and are invisible as neighbours, as
  // they are on the screen: "1", a colour, ".5" keeps its point.
  bool first = true;
  char32_t prev = 0;
  for (size_t pos = 0; pos < name.size();) {
    if (size_t n = sequenceAt(pos); n > 0) {
      out.append(name, pos, n);
      pos += n;
      continue;
    }
    char32_t cur = internal::DecodeAt(name, &pos);
    if (cur == '_') {
      cur = ' ';
    } else if (cur == '.') {
      size_t ahead = pos;
      while (ahead < name.size()) {
        size_t n = sequenceAt(ahead);
        if (n == 0) break;
        ahead += n;
      }
      bool left = first || internal::isNumOrSpace(prev);
      bool right = ahead >= name.size() || internal::isNumOrSpace(internal::DecodeAt(name, &ahead));
      if (!(left && right)) cur = ' ';
    }
    // Upper-casing never turns a code point into white space or back, so it
    // may come before the trim.
    internal::AppendUtf8(out, internal::ToUpper(cur));
    prev = cur;
    first = false;
  }
  std::string_view trimmed = internal::TrimSpace(out);
  if (trimmed.empty()) return name.empty() ? "" : " ";
  if (trimmed.size() == out.size()) return out;
  return std::string(trimmed);
}

std::string Pad(std::string_view s, std::string_view pad, int64_t width) {
  std::string out;
  AppendPadded(out, s, pad, width, Justify::kCentre);
  return out;
}

std::string PadRight(std::string_view s, std::string_view pad, int64_t width) {
  std::string out;
  AppendPadded(out, s, pad, width, Justify::kLeft);
  return out;
}

std::string PadLeft(std::string_view s, std::string_view pad, int64_t width) {
  std::string out;
  AppendPadded(out, s, pad, width, Justify::kRight);
  return out;
}

}  // namespace gridtext
