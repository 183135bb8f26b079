#include "gridtext/cell_measure.h"

#include <algorithm>
#include <array>

#include "gridtext/ascii_scan.h"
#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/text_walk.h"
#include "gridtext/internal/width.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"

namespace gridtext {
namespace {

// What a text of printable ASCII cannot narrow below (LeastOf): a column a
// byte, and only spaces end words. With `values`, the values in a word are
// as narrow as a character; a header's words are never broken.
Least LeastOfPrintable(std::string_view s, bool values, bool header) {
  Least least;
  size_t from = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != ' ') continue;
    const std::string_view word = s.substr(from, i - from);
    const auto width = static_cast<int64_t>(word.size());
    least.word = std::max(least.word, width);
    if (header) {
      least.character = std::max(least.character, width);
    } else if (values && width > least.character && internal::MayHoldValue(word)) {
      least.character = std::max(least.character, internal::WidestUnbroken(word));
    }
    from = i + 1;
  }
  least.character = std::max<int64_t>(least.character, least.word > 0);
  return least;
}

}  // namespace

Least LeastOf(std::string_view s, bool header, bool titled, bool values) {
  if (s.size() <= internal::kShortText && internal::scan::ShortPrintable(s.data(), s.size())) {
    return LeastOfPrintable(s, values, header);
  }
  Least least;
  int64_t word = 0;  // the columns of the word so far
  size_t wordStart = 0;
  auto endWord = [&](size_t end) {
    least.word = std::max(least.word, word);
    if (header) {
      least.character = std::max(least.character, word);
    } else if (values && word > least.character) {
      const std::string_view w = s.substr(wordStart, end - wordStart);
      if (internal::MayHoldValue(w)) least.character = std::max(least.character, internal::WidestUnbroken(w));
    }
    word = 0;
    wordStart = end + 1;
  };
  internal::TextWalk walk(s);
  for (size_t pos = 0; pos < s.size();) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b == ' ' || b == '\n') {
      endWord(pos);
      ++pos;
      continue;
    }
    if (b > 0x20 && b < 0x7F) {  // printable ASCII, title or not
      ++word;
      least.character = std::max<int64_t>(least.character, 1);
      ++pos;
      continue;
    }
    // A sequence is never cut, and a colour shows nothing; another escape
    // shows as DisplayWidth counts it.
    const internal::TextUnit u = walk.At(pos);
    pos += u.size;
    int64_t width = u.width;
    if (titled && u.kind != internal::TextUnit::Kind::kSequence) {
      width = internal::CodePointWidth(internal::ToUpper(u.cp), walk.eastAsian());
    }
    word += width;
    least.character = std::max(least.character, width);
  }
  endWord(s.size());
  return least;
}

bool TitledText::Of(std::string_view s) {
  if (s.empty()) return false;
  text.clear();
  at.clear();
  bool differs = false;
  const bool eastAsian = internal::EastAsianMode();
  internal::UpperCaseWalk walk(s);
  for (internal::CasePiece p; walk.Next(&p);) {
    if (p.escape) {
      // Title keeps escape sequences as they are.
      text.append(s, p.at, p.size);
      for (size_t k = 0; k < p.size; ++k) at.push_back(static_cast<uint32_t>(p.at + k));
      continue;
    }
    differs = differs || internal::CodePointWidth(p.upper, eastAsian) != internal::CodePointWidth(p.cp, eastAsian);
    const size_t before = text.size();
    internal::AppendUtf8(text, p.upper);
    at.insert(at.end(), text.size() - before, static_cast<uint32_t>(p.at));
  }
  at.push_back(static_cast<uint32_t>(s.size()));
  return differs;
}

}  // namespace gridtext
