/*
 * Looks up upper case and white space in generated tables, both of which must be sorted by code
 * point, and trims text with the white-space lookup.
 */
#include "gridtext/internal/text_case.h"

#include <algorithm>
#include <iterator>

#include "gridtext/internal/utf8.h"
#include "gridtext/unicode_tables.h"

namespace gridtext::internal {

char32_t ToUpperFromTable(char32_t cp) {
  const auto* end = std::end(tables::kUpper);
  const auto* it = std::lower_bound(std::begin(tables::kUpper), end, cp,
                                    [](const tables::CaseMapping& m, char32_t c) { return m.from < c; });
  // The search stops at the first entry not below cp, which may belong to a later code point.
  return it != end && it->from == cp ? it->to : cp;
}

bool IsWhiteSpace(char32_t cp) {
  for (const auto& r : tables::kWhiteSpace) {
    // Ranges ascend, so a cp below this one is in no later range either.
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
  // These starting values leave first above last when all is white space, giving an empty view.
  // For U+00A0, "30", U+3000 they end as 2 and 4.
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

}  // namespace gridtext::internal
