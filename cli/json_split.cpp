#include "cli/json_split.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "cli/json_check.h"

namespace cli {
namespace {

// What a byte is to the split: most are nothing, and are passed over.
enum Class : uint8_t { kPlain, kQuote, kOpen, kClose, kEndsToken };

constexpr std::array<uint8_t, 256> kClasses = [] {
  std::array<uint8_t, 256> c{};
  c['"'] = kQuote;
  c['['] = c['{'] = kOpen;
  c[']'] = c['}'] = kClose;
  c[' '] = c['\t'] = c['\n'] = c['\r'] = c[','] = c[':'] = kEndsToken;
  return c;
}();

// Just past the string whose opening quote is at `from`, or npos when the
// text ends first.
size_t StringEnd(std::string_view t, size_t from) {
  for (size_t i = from + 1;;) {
    const void* q = std::memchr(t.data() + i, '"', t.size() - i);
    if (q == nullptr) return std::string_view::npos;
    const size_t at = static_cast<size_t>(static_cast<const char*>(q) - t.data());
    // Escaped when an odd number of backslashes stand before it.
    size_t slashes = 0;
    while (at - slashes > from + 1 && t[at - slashes - 1] == '\\') ++slashes;
    if (slashes % 2 == 0) return at + 1;
    i = at + 1;
  }
}

}  // namespace

JsonSplit FindJsonValueEnd(std::string_view t, size_t from, size_t depth, bool last) {
  const size_t n = t.size();
  const auto c = static_cast<unsigned char>(t[from]);
  if (kClasses[c] == kQuote) {
    const size_t end = StringEnd(t, from);
    return end == std::string_view::npos ? JsonSplit{JsonSplit::kIncomplete, n} : JsonSplit{JsonSplit::kEnd, end};
  }
  if (kClasses[c] == kClose || kClasses[c] == kEndsToken) return {JsonSplit::kEnd, from};
  if (kClasses[c] != kOpen) {
    size_t i = from;
    while (i < n && kClasses[static_cast<unsigned char>(t[i])] == kPlain) ++i;
    if (i == n && !last) return {JsonSplit::kIncomplete, n};
    return {JsonSplit::kEnd, i};
  }
  // The closing brackets awaited, innermost last.
  std::string open;
  for (size_t i = from; i < n; ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    switch (kClasses[b]) {
      case kPlain:
      case kEndsToken:
        break;
      case kQuote:
        i = StringEnd(t, i);
        if (i == std::string_view::npos) return {JsonSplit::kIncomplete, n};
        --i;
        break;
      case kOpen:
        if (depth + open.size() == kJsonMaxDepth) return {JsonSplit::kTooDeep, i};
        open += b == '[' ? ']' : '}';
        break;
      case kClose:
        // The wrong bracket ends the value too: the parser says what is wrong.
        if (open.back() != static_cast<char>(b)) return {JsonSplit::kEnd, i + 1};
        open.pop_back();
        if (open.empty()) return {JsonSplit::kEnd, i + 1};
        break;
    }
  }
  return {JsonSplit::kIncomplete, n};
}

}  // namespace cli
