// Walking a text as the terminal takes it: unit by unit, each an escape
// sequence, a code point or a byte that is none, with its bytes and columns.
// Every walk that measures or parts text past the ASCII and SIMD fast paths
// reads its units here, so that measuring by another unit (a grapheme
// cluster) changes this file. Internal to gridtext; may change between
// releases.
//
//   TextWalk walk("a\x1b[1mé");
//   walk.At(1)  // {size 4, width 0, kSequence, ansi, colour}
//   walk.At(5)  // {size 2, width 1, kCodePoint, cp U+00E9}
#ifndef GRIDTEXT_INTERNAL_TEXT_WALK_H_
#define GRIDTEXT_INTERNAL_TEXT_WALK_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"

namespace gridtext::internal {

struct TextUnit {
  enum class Kind : uint8_t {
    kSequence,   // an escape sequence as EscapeLengthAt finds it, never parted
    kCodePoint,  // a code point in its shortest encoding
    kInvalid,    // a byte that begins no code point, taken as U+FFFD
  };
  size_t size;    // its bytes
  int64_t width;  // its columns, as the walk measures (0 when it does not)
  Kind kind;
  bool ansi;    // a sequence the width rules skip (AnsiLengthAt)
  bool colour;  // an `ansi` sequence that sets colours (ColourLengthAt)
  char32_t cp;  // the code point, U+FFFD for an invalid byte; 0 for a sequence
};

class TextWalk {
 public:
  // How units count. kDisplay as DisplayWidth counts them: an `ansi`
  // sequence 0, any other its bytes with ESC as 0. kString as StringWidth,
  // and so the wrapper, counts them: a sequence's bytes, ESC as 0. kNone
  // measures nothing, for walks that want the units alone. Code points count
  // CodePointWidth's columns, an invalid byte as U+FFFD.
  enum class Measure : uint8_t { kDisplay, kString, kNone };

  explicit TextWalk(std::string_view s, Measure measure = Measure::kDisplay)
      : s_(s), measure_(measure), eastAsian_(EastAsianMode()), escapes_(s) {}

  std::string_view text() const { return s_; }
  bool eastAsian() const { return eastAsian_; }

  // The unit starting at s[pos], pos < s.size(). Walks call it left to
  // right, resuming after each unit, so that finding sequences stays linear.
  // Inline: walks over text call it for every code point.
  TextUnit At(size_t pos) {
    if (s_[pos] == '\x1b') {
      if (const size_t n = escapes_.LengthAt(pos); n > 0) {
        const bool ansi = AnsiLengthAt(s_, pos) == n;
        const bool colour = ansi && s_[pos + n - 1] == 'm';
        return {n, SequenceWidth(pos, n, ansi), TextUnit::Kind::kSequence, ansi, colour, 0};
      }
    }
    size_t next = pos;
    const char32_t cp = DecodeAt(s_, &next);
    const size_t size = next - pos;
    const auto kind = size == 1 && static_cast<unsigned char>(s_[pos]) >= 0x80 ? TextUnit::Kind::kInvalid
                                                                                : TextUnit::Kind::kCodePoint;
    const int64_t width = measure_ == Measure::kNone ? 0 : CodePointWidth(cp, eastAsian_);
    return {size, width, kind, false, false, cp};
  }

 private:
  int64_t SequenceWidth(size_t pos, size_t n, bool ansi) const {
    switch (measure_) {
      case Measure::kString:
        return StringWidth(s_.substr(pos, n), eastAsian_);
      case Measure::kDisplay:
        return ansi ? 0 : DisplayWidth(s_.substr(pos, n), eastAsian_);
      case Measure::kNone:
        break;
    }
    return 0;
  }

  std::string_view s_;
  Measure measure_;
  bool eastAsian_;
  EscapeFinder escapes_;
};

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_TEXT_WALK_H_
