// Cutting a text at a width: where a line may end inside a word without
// splitting what the terminal shows as one thing, and where truncation with
// an ellipsis cuts. Not installed.
//
//   CutAt("漢字かな", 5)         // == 6: "漢字", the next ideograph would pass 5
//   TruncationAt("abcdef", 4)  // == {3, true}: "abc", then "…"
#ifndef GRIDTEXT_CUT_H_
#define GRIDTEXT_CUT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gridtext/internal/text_walk.h"

namespace gridtext::internal {

// Walks a text by its characters: a code point with the zero-width code
// points after it (a combining mark stays with the one before it), or an
// escape sequence (EscapeLengthAt), never cut, each read by TextWalk. A legal cut is between two
// characters, and at either end of the text. Keeps what it learnt of the
// text's escapes from call to call, so cutting a text into many pieces stays
// linear.
class Cutter {
 public:
  // How escape sequences count: kDisplay or kString (see TextWalk).
  using Measure = TextWalk::Measure;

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
  // A zero-width code point: no cut before it.
  static bool Joins(const TextUnit& u) { return u.width == 0 && u.kind != TextUnit::Kind::kSequence; }

  TextWalk walk_;
};

// The byte length of the longest prefix of `s` no wider than `width`
// (DisplayWidth's columns) whose end is a legal cut (see Cutter): 0 when the
// first character is wider, or the width negative; s.size() when all fits.
// Zero-width characters after the last one that fits come along, closing
// colours included. A sequence inside the bytes of one code point is taken
// as the text stands; the prefix is then never wider than DisplayWidth says.
size_t CutAt(std::string_view s, int64_t width);

inline constexpr std::string_view kEllipsis = "\u2026";

// Where `s` is cut to be one line no wider than `limit` with "…" (U+2026,
// one column, two in the East Asian mode) after it: nowhere when it fits
// (all of it kept, no cut); else at its longest prefix that leaves room for
// "…", cut as CutAt cuts, or at 0 when no character fits beside it, even
// where the limit is narrower than "…". Line breaks in `s` are taken as they
// stand.
struct Truncation {
  size_t keep;  // the bytes of `s` kept
  bool cut;     // whether "…" follows them
};
Truncation TruncationAt(std::string_view s, int64_t limit);

// What begins each later line of a value broken at its room: "↳" (U+21B3,
// one column in every width mode), never a frame's glyph nor "…", which
// says text was cut.
inline constexpr std::string_view kContinued = "\u21b3";

// A line wider than `room` broken at it, as the record view and a started
// stream break what nothing else can hold (a value): its pieces, appended
// to `pieces`, the first at most `room` wide and each later one at most a
// column narrower, marked for kContinued before it; a character that
// cannot stand beside the mark is a piece of its own, unmarked (and wider
// than the room where it is).
struct BrokenPiece {
  size_t end;   // bytes [the last piece's end, end) of the line
  bool marked;  // kContinued goes before it
};
void BreakAtRoom(std::string_view s, int64_t room, std::vector<BrokenPiece>& pieces);

}  // namespace gridtext::internal

#endif  // GRIDTEXT_CUT_H_
