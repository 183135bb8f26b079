#include "cli/tsv_reader.h"

#include <bit>
#include <cstdint>

#include "gridtext/ascii_scan.h"

namespace cli {

ReadResult TsvReader::Read(std::string_view text, bool last, int64_t firstLine,
                           const RecordFn& onRecord) {
  ReadResult result;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* line = begin;   // where the line being read starts
  const char* field = begin;  // where its field being read starts
  fields_.clear();
  // Whether the line that ends at `at` holds a record that stops the reading.
  auto stopsAt = [&](const char* at) {
    std::string_view f(field, static_cast<size_t>(at - field));
    if (!f.empty() && f.back() == '\r') f.remove_suffix(1);
    bool stop = false;
    // A blank line holds no record.
    if (!fields_.empty() || !f.empty()) {
      fields_.push_back(f);
      stop = !onRecord(fields_, firstLine + result.lines);
    }
    fields_.clear();
    return stop;
  };
  bool stopped = false;
  const char* p = begin;
  // A line feed or a delimiter at `at`; false once the reading stops.
  auto step = [&](const char* at) {
    if (*at == '\n') {
      stopped = stopsAt(at);
      line = at + 1;
      ++result.lines;
    } else {
      fields_.emplace_back(field, static_cast<size_t>(at - field));
    }
    field = at + 1;
    return !stopped;
  };
  // Line feeds and delimiters, sixteen bytes at a time.
  for (; end - p >= 16 && !stopped; p += 16) {
    for (uint32_t found = gridtext::internal::scan::ByteMask16(p, '\n', delimiter_); found != 0;
         found &= found - 1) {
      if (!step(p + std::countr_zero(found))) break;
    }
  }
  for (; p < end && !stopped; ++p) {
    if (*p == '\n' || *p == delimiter_) step(p);
  }
  if (last && line < end && !stopped) {
    stopped = stopsAt(end);
    line = end;
  }
  result.stopped = stopped;
  // Unless it is the last, a line without its line feed waits for more.
  fields_.clear();
  result.consumed = static_cast<size_t>(line - begin);
  return result;
}

}  // namespace cli
