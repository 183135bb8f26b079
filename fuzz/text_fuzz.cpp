// Fuzzes DisplayWidth, Title, WrapString and WrapWords on arbitrary bytes.
// The first byte picks the wrapping limit, the next ones WrapWords' spacing
// and penalty; the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"
#include "gridtext/util.h"
#include "gridtext/wrap.h"
#include "gridtext/wrap_internal.h"

namespace {

// Valid UTF-8 outside the escape sequences, which Title keeps byte for byte.
bool ValidUtf8(std::string_view s) {
  for (size_t pos = 0; pos < s.size();) {
    if (size_t n = gridtext::internal::EscapeLengthAt(s, pos); n > 0) {
      pos += n;
      continue;
    }
    size_t at = pos;
    char32_t cp = gridtext::internal::DecodeAt(s, &pos);
    // A replacement character must have come as its own encoding.
    if (cp == 0xFFFD && s.substr(at, 3) != "\xef\xbf\xbd") return false;
    if (cp == 0xFFFD) pos = at + 3;
  }
  return true;
}

std::vector<std::string> SplitAtSpaces(const std::string& s) {
  std::vector<std::string> words;
  for (size_t from = 0;;) {
    size_t end = std::min(s.find(' ', from), s.size());
    words.push_back(s.substr(from, end - from));
    if (end == s.size()) return words;
    from = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int64_t lim = static_cast<int8_t>(data[0]);
  const int64_t spc = static_cast<int8_t>(data[1]) % 4;
  const int64_t pen = static_cast<int64_t>(data[2]) * 1000 - 10000;
  const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

  // Measured in a block of exactly its size, so that a read past the text
  // is caught, against the sum over the code points of the stripped text.
  {
    std::unique_ptr<char[]> exact(new char[text.size()]);
    std::copy(text.begin(), text.end(), exact.get());
    std::string_view view(exact.get(), text.size());
    std::string stripped = gridtext::internal::StripAnsi(text);
    int64_t want = 0;
    for (size_t pos = 0; pos < stripped.size();) {
      want += gridtext::internal::CodePointWidth(gridtext::internal::DecodeAt(stripped, &pos),
                                                 gridtext::internal::EastAsianMode());
    }
    GRIDTEXT_CHECK(gridtext::DisplayWidth(view) == want);
    GRIDTEXT_CHECK(gridtext::internal::StringWidth(view) == gridtext::internal::StringWidth(text));
  }

  std::string title = gridtext::Title(text);
  GRIDTEXT_CHECK(ValidUtf8(title));
  GRIDTEXT_CHECK(title.empty() == text.empty());
  GRIDTEXT_CHECK(title == " " || gridtext::internal::TrimSpace(title) == title);

  // Lines joined with single spaces give the text back, line breaks as spaces.
  auto [lines, used] = gridtext::WrapString(text, lim);
  GRIDTEXT_CHECK(!lines.empty());
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? " " : "") + lines[i];
  std::string flat = text;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  GRIDTEXT_CHECK(joined == flat);
  GRIDTEXT_CHECK(used >= lim);
  std::vector<std::string> words = SplitAtSpaces(flat);
  for (const auto& w : words) GRIDTEXT_CHECK(used >= gridtext::internal::StringWidth(w));

  // The table's form gives the same lines as offsets, the text read in place
  // unless it has line breaks.
  static gridtext::internal::LineWrapper wrapper;
  GRIDTEXT_CHECK(wrapper.Wrap(text, lim) == used);
  GRIDTEXT_CHECK(wrapper.Lines().size() == lines.size());
  GRIDTEXT_CHECK((wrapper.Text().data() == text.data()) == (flat == text));
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& line = wrapper.Lines()[i];
    GRIDTEXT_CHECK(wrapper.Text().substr(line.begin, line.size) == lines[i]);
  }

  // Every word once, in order, at least one a line, whatever the parameters.
  auto wrapped = gridtext::WrapWords(words, spc, lim, pen);
  std::vector<std::string> again;
  for (const auto& line : wrapped) {
    GRIDTEXT_CHECK(!line.empty());
    again.insert(again.end(), line.begin(), line.end());
  }
  GRIDTEXT_CHECK(again == words);

  for (int64_t width : {lim, lim * 3, int64_t{0}}) {
    std::string padded = gridtext::Pad(text, " ", width);
    GRIDTEXT_CHECK(gridtext::DisplayWidth(padded) == std::max(width, gridtext::DisplayWidth(text)));
    GRIDTEXT_CHECK(padded.find(text) != std::string::npos);
  }
  return 0;
}
