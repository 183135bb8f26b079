// Cutting a text at a width: where a line may end inside a word without
// splitting what the terminal shows as one thing, and truncation with an
// ellipsis. Not installed.
//
//   CutAt("漢字かな", 5)          // == 6: "漢字", the next ideograph would pass 5
//   Truncate("abcdef", 4, buf)  // == "abc…"
#ifndef GRIDTEXT_CUT_H_
#define GRIDTEXT_CUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gridtext/internal/escapes.h"

namespace gridtext::internal {

// Walks a text by its characters: a code point with the zero-width code
// points after it (a combining mark stays with the one before it), or an
// escape sequence (EscapeLengthAt), never cut. A legal cut is between two
// characters, and at either end of the text. Keeps what it learnt of the
// text's escapes from call to call, so cutting a text into many pieces stays
// linear.
class Cutter {
 public:
  // How escape sequences count. kDisplay as DisplayWidth counts them: an
  // `ansi` sequence 0, any other its bytes with ESC as 0. kString as
  // StringWidth, and so the wrapper, counts them: their bytes, ESC as 0.
  // Code points count CodePointWidth's columns in either, an invalid byte
  // as U+FFFD.
  enum class Measure { kDisplay, kString };

  explicit Cutter(std::string_view s, Measure measure = Measure::kDisplay);

  struct Piece {
    size_t end;     // the cut: bytes [from, end) of the text
    int64_t width;  // their columns
  };

  // The longest piece from the legal cut `from` no wider than `width` that
  // ends at a legal cut: from itself when the first character is wider
  // (and, for a negative width, always).
  Piece CutFrom(size_t from, int64_t width);

  // The first character from the legal cut `from` (from itself at the end).
  Piece CharacterAt(size_t from);

 private:
  struct Unit {
    size_t size;
    int64_t width;
    bool joins;  // a zero-width code point: no cut before it
  };
  Unit UnitAt(size_t pos);

  std::string_view s_;
  Measure measure_;
  bool eastAsian_;
  EscapeFinder escapes_;
};

// The byte length of the longest prefix of `s` no wider than `width`
// (DisplayWidth's columns) whose end is a legal cut (see Cutter): 0 when the
// first character is wider, or the width negative; s.size() when all fits.
// Zero-width characters after the last one that fits come along, closing
// colours included. A sequence inside the bytes of one code point is taken
// as the text stands; the prefix is then never wider than DisplayWidth says.
size_t CutAt(std::string_view s, int64_t width);

inline constexpr std::string_view kEllipsis = "\u2026";

// Where Truncate cuts: the bytes of `s` it keeps, and whether it cuts (and
// so adds "…") at all.
struct Truncation {
  size_t keep;
  bool cut;
};
Truncation TruncationAt(std::string_view s, int64_t limit);

// `s` as one line no wider than `limit`: `s` itself when it fits; else its
// longest prefix that leaves room for "…" (U+2026, one column, two in the
// East Asian mode), cut as CutAt cuts, followed by "…", and by ESC "[0m"
// when a colour (ColourCarry's) is still set at the cut; "…" alone when no
// character fits beside it, even where the limit is narrower than "…". The
// cut line is built in `scratch` (cleared first). Line breaks in `s` are
// taken as they stand: a caller that wants them as spaces turns them first.
std::string_view Truncate(std::string_view s, int64_t limit, std::string& scratch);

}  // namespace gridtext::internal

#endif  // GRIDTEXT_CUT_H_
