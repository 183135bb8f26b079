// Case and white space, what titles are made of: the simple uppercase mapping
// and Unicode White_Space of a code point, read from the generated tables,
// the trim, and the one walk that upper-cases a text and keeps its escape
// sequences. Internal to gridtext; util.h has the public Title. May change
// between releases.
#ifndef GRIDTEXT_INTERNAL_TEXT_CASE_H_
#define GRIDTEXT_INTERNAL_TEXT_CASE_H_

#include <cstddef>
#include <string_view>

#include "gridtext/internal/text_walk.h"

namespace gridtext::internal {

// ToUpper past ASCII: a search of the generated table.
char32_t ToUpperFromTable(char32_t cp);

// The simple uppercase mapping of cp, or cp itself. Inline for ASCII, most
// of what headers hold.
inline char32_t ToUpper(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp;
  return ToUpperFromTable(cp);
}

// Whether cp has the Unicode White_Space property.
bool IsWhiteSpace(char32_t cp);

// `s` without Unicode white space at either end.
std::string_view TrimSpace(std::string_view s);

// One piece of a text as a title reads it: an escape sequence, kept byte for
// byte, or one code point and its upper case.
struct CasePiece {
  size_t at = 0;    // where it starts in the text
  size_t size = 0;  // its bytes
  bool escape = false;
  char32_t cp = 0;     // the code point (U+FFFD for an invalid byte); not for an escape
  char32_t upper = 0;  // ToUpper(cp)
};

// Reads a text left to right into CasePieces, by TextWalk's units: escape
// sequences, and code points otherwise. A copy reads on from where it was
// made, to look ahead.
class UpperCaseWalk {
 public:
  explicit UpperCaseWalk(std::string_view s) : walk_(s, TextWalk::Measure::kNone) {}

  // The next piece into *p; false at the end of the text. Inline: a title
  // takes a piece a code point.
  bool Next(CasePiece* p) {
    if (pos_ >= walk_.text().size()) return false;
    const TextUnit u = walk_.At(pos_);
    p->at = pos_;
    p->size = u.size;
    p->escape = u.kind == TextUnit::Kind::kSequence;
    if (!p->escape) {
      p->cp = u.cp;
      p->upper = ToUpper(u.cp);
    }
    pos_ += u.size;
    return true;
  }

 private:
  TextWalk walk_;
  size_t pos_ = 0;
};

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_TEXT_CASE_H_
