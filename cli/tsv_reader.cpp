#include "cli/tsv_reader.h"

#include <bit>
#include <cstdint>

#include "gridtext/ascii_scan.h"

namespace cli {

ReadResult TsvReader::Read(std::string_view text, bool last, const RecordFn& onRecord) {
  ReadResult result;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* line = begin;   // where the line being read starts
  const char* field = begin;  // where its field being read starts
  fields_.clear();
  auto endRecord = [&](const char* at) {  // the line ends at `at`
    std::string_view f(field, static_cast<size_t>(at - field));
    if (!f.empty() && f.back() == '\r') f.remove_suffix(1);
    // A blank line holds no record.
    if (!fields_.empty() || !f.empty()) {
      fields_.push_back(f);
      onRecord(fields_);
    }
    fields_.clear();
  };
  auto take = [&](const char* at) {  // a line feed or a delimiter at `at`
    if (*at == '\n') {
      endRecord(at);
      line = at + 1;
      ++result.lines;
    } else {
      fields_.emplace_back(field, static_cast<size_t>(at - field));
    }
    field = at + 1;
  };
  const char* p = begin;
  // Line feeds and delimiters, sixteen bytes at a time.
  for (; end - p >= 16; p += 16) {
    uint32_t found = gridtext::internal::scan::ByteMask16(p, '\n', delimiter_);
    for (; found != 0; found &= found - 1) take(p + std::countr_zero(found));
  }
  for (; p < end; ++p) {
    if (*p == '\n' || *p == delimiter_) take(p);
  }
  if (last && line < end) {
    endRecord(end);
    line = end;
  }
  // Unless it is the last, a line without its line feed waits for more.
  fields_.clear();
  result.consumed = static_cast<size_t>(line - begin);
  return result;
}

}  // namespace cli
