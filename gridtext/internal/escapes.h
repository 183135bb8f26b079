// Escape sequences in text: the `ansi` colour and erase-line sequences that
// the width rules skip, the CSI and OSC sequences that titles, cuts and
// wrapping keep whole, and the form a byte takes where it cannot be shown.
// Internal to gridtext; may change between releases.
#ifndef GRIDTEXT_INTERNAL_ESCAPES_H_
#define GRIDTEXT_INTERNAL_ESCAPES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace gridtext::internal {

// Length of the `ansi` sequence starting at s[pos]
// (ESC "[" (digits{1,3} (";" digits{1,3})*)? [m|K]), or 0 when none starts there.
size_t AnsiLengthAt(std::string_view s, size_t pos);

// Length of the `ansi` sequence at s[pos] that ends in 'm', a colour (SGR),
// or 0: the only sequences that draw nothing and move nothing, so the only
// ones a frame may hold or a colour carried from line to line is made of.
inline size_t ColourLengthAt(std::string_view s, size_t pos) {
  const size_t n = AnsiLengthAt(s, pos);
  return n > 0 && s[pos + n - 1] == 'm' ? n : 0;
}

// `s` with every `ansi` sequence removed.
std::string StripAnsi(std::string_view s);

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

// Length of the escape sequence starting at s[pos], or 0 when none starts
// there: a CSI sequence, ESC "[" then parameter bytes 0x30-0x3F, intermediate
// bytes 0x20-0x2F and one final byte 0x40-0x7E (every `ansi` sequence is
// one), or an OSC sequence, ESC "]" up to and including the first BEL or
// ESC "\". An ESC "]" with no such end, or an ESC "[" broken by another
// byte, is no sequence. Sequences are meant to be found left to right,
// resuming after each one; a walk over a text uses one EscapeFinder.
inline size_t EscapeLengthAt(std::string_view s, size_t pos) { return EscapeFinder(s).LengthAt(pos); }

// Appends the byte b as "\x" and two lower-case hex digits ("\xff"), the form
// of a byte that is shown, not sent.
void AppendHex(std::string& out, unsigned char b);

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_ESCAPES_H_
