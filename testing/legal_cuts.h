// Where a text may be cut between characters, found plainly for tests:
// escape sequences (CSI and OSC) by std::regex, code points one by one, no
// cut before one of no width; both ends of the text included.
#ifndef GRIDTEXT_TESTING_LEGAL_CUTS_H_
#define GRIDTEXT_TESTING_LEGAL_CUTS_H_

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"

namespace testing_support {

inline std::vector<size_t> LegalCuts(const std::string& s) {
  static const std::regex sequence("\x1b(?:\\[[0-?]*[ -/]*[@-~]|\\][^]*?(?:\x07|\x1b\\\\))");
  std::vector<size_t> cuts = {0};
  for (size_t pos = 0; pos < s.size();) {
    std::smatch m;
    if (std::regex_search(s.begin() + static_cast<std::ptrdiff_t>(pos), s.end(), m, sequence,
                          std::regex_constants::match_continuous)) {
      if (cuts.back() != pos) cuts.push_back(pos);
      pos += static_cast<size_t>(m.length(0));
      continue;
    }
    const size_t at = pos;
    const char32_t cp = gridtext::internal::DecodeAt(s, &pos);
    if (gridtext::internal::CodePointWidth(cp, gridtext::internal::EastAsianMode()) != 0 && cuts.back() != at) {
      cuts.push_back(at);
    }
  }
  if (cuts.back() != s.size()) cuts.push_back(s.size());
  return cuts;
}

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_LEGAL_CUTS_H_
