#include "cli/tsv_reader.h"

#include <cstring>

namespace cli {

ReadResult TsvReader::Read(std::string_view text, bool last, const RecordFn& onRecord) {
  ReadResult result;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos && !last) break;
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) {
      fields_.clear();
      for (;;) {
        const void* d = std::memchr(line.data(), delimiter_, line.size());
        if (d == nullptr) break;
        size_t k = static_cast<size_t>(static_cast<const char*>(d) - line.data());
        fields_.push_back(line.substr(0, k));
        line.remove_prefix(k + 1);
      }
      fields_.push_back(line);
      onRecord(fields_);
    }
    if (nl == std::string_view::npos) {
      at = text.size();
    } else {
      at = nl + 1;
      ++result.lines;
    }
  }
  result.consumed = at;
  return result;
}

}  // namespace cli
