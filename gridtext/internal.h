// Internal functions of gridtext, shared by its sources and reached by its
// tests. They may change between releases; use util.h, wrap.h and table.h.
//
// By subject: UTF-8 code points; display width and the East Asian mode;
// escape sequences and decimals; white space and case; padding; bytes and
// arithmetic shared by the fast paths.
#ifndef GRIDTEXT_INTERNAL_H_
#define GRIDTEXT_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gridtext::internal {

// --- UTF-8 code points ------------------------------------------------------

// Decodes the code point at s[*pos] and advances *pos past it. Only a
// complete shortest-form encoding of a scalar value (no surrogate, at most
// U+10FFFF) is a code point; any other byte decodes as U+FFFD on its own.
char32_t DecodeAt(std::string_view s, size_t* pos);

// Appends the UTF-8 encoding of the scalar value cp.
void AppendUtf8(std::string& out, char32_t cp);

// --- Display width and the East Asian mode ---------------------------------

// Columns of one code point, with the East Asian mode given.
int CodePointWidth(char32_t cp, bool eastAsian);

// Columns of `s` without removing escape sequences; the mode is given, or the
// process's own.
int64_t StringWidth(std::string_view s, bool eastAsian);
int64_t StringWidth(std::string_view s);

// DisplayWidth with the East Asian mode given; *controls, when given, tells
// whether s holds an ASCII control character or DEL (an escape, a line break).
int64_t DisplayWidth(std::string_view s, bool eastAsian, bool* controls = nullptr);

struct CodePointRange {
  char32_t lo, hi;
};

// The combining marks that count zero columns.
std::span<const CodePointRange> CombiningRanges();

// The process's East Asian mode, read from the environment on first use.
bool EastAsianMode();

// Decides the East Asian mode from the override variable and the locale
// variables (null or empty meaning unset).
bool EastAsianFromEnvironment(const char* override, const char* lcAll, const char* lcCtype,
                              const char* lang);

// The encoding part of a locale name: what follows the first "." when the
// name starts with a language code (two or three lower-case letters,
// optionally "_" and two upper-case letters); it stops at a line break.
// nullopt when the name has no such form.
std::optional<std::string_view> LocaleEncoding(std::string_view locale);

// --- Escape sequences and decimals -----------------------------------------

// Length of the `ansi` sequence starting at s[pos]
// (ESC "[" (digits{1,3} (";" digits{1,3})*)? [m|K]), or 0 when none starts there.
size_t AnsiLengthAt(std::string_view s, size_t pos);

// `s` with every `ansi` sequence removed.
std::string StripAnsi(std::string_view s);

// Length of the escape sequence starting at s[pos], or 0 when none starts
// there: a CSI sequence, ESC "[" then parameter bytes 0x30-0x3F, intermediate
// bytes 0x20-0x2F and one final byte 0x40-0x7E (every `ansi` sequence is
// one), or an OSC sequence, ESC "]" up to and including the first BEL or
// ESC "\". An ESC "]" with no such end, or an ESC "[" broken by another
// byte, is no sequence. Sequences are meant to be found left to right,
// resuming after each one.
size_t EscapeLengthAt(std::string_view s, size_t pos);

// EscapeLengthAt over one text asked at many places: an OSC without an end
// is searched for once, not once per ESC "]", so that a walk over the text
// stays linear.
class EscapeFinder {
 public:
  explicit EscapeFinder(std::string_view s) : s_(s) {}
  size_t LengthAt(size_t pos);

 private:
  std::string_view s_;
  size_t unendedFrom_ = std::string_view::npos;  // no OSC starting here or later ends
};

// --- White space and case ---------------------------------------------------

// Whether cp has the Unicode White_Space property.
bool IsWhiteSpace(char32_t cp);

// `s` without Unicode white space at either end.
std::string_view TrimSpace(std::string_view s);

// The simple uppercase mapping of cp, or cp itself.
char32_t ToUpper(char32_t cp);

// --- Padding ----------------------------------------------------------------

// Appends n copies of s. Throws std::length_error past the string's limit.
void AppendRepeated(std::string& out, std::string_view s, uint64_t n);

// --- Bytes and arithmetic shared by the fast paths --------------------------

// s.find(c, from), quicker on short texts.
size_t FindByte(std::string_view s, char c, size_t from = 0);

// Sums of widths and squared gaps that can pass 64 bits.
__extension__ typedef __int128 Int128;

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_H_
