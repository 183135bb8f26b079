#include "cli/tsv_reader.h"

#include <bit>
#include <cstdint>

#include "gridtext/text.h"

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
      stop = !onRecord({fields_, firstLine + result.lines, plain_});
    }
    fields_.clear();
    return stop;
  };
  bool stopped = false;
  const char* p = begin;
  // The bytes of the sixteen being scanned that are neither printable ASCII
  // nor a line feed or delimiter, those of records already handed over
  // cleared: a record is plain when none of its own is set.
  uint32_t odd = 0;
  // A line feed or a delimiter at `at`; false once the reading stops.
  auto step = [&](const char* at) {
    if (*at == '\n') {
      const uint32_t before = (uint32_t{1} << ((at - p) & 15)) - 1;
      plain_ = plain_ && (odd & before) == 0;
      odd &= ~before;
      stopped = stopsAt(at);
      plain_ = true;
      line = at + 1;
      ++result.lines;
    } else if (fields_.size() + 1 != maxFields_) {
      fields_.emplace_back(field, static_cast<size_t>(at - field));
    } else {
      // A delimiter within the last field, which is then plain only if
      // the delimiter is printable.
      const auto byte = static_cast<unsigned char>(*at);
      if (byte < 0x20 || byte >= 0x7F) plain_ = false;
      return true;
    }
    field = at + 1;
    return !stopped;
  };
  // Line feeds and delimiters, sixteen bytes at a time.
  for (; end - p >= 16 && !stopped; p += 16) {
    const uint32_t found = gridtext::ByteMask16(p, '\n', delimiter_);
    odd = ~(gridtext::PrintableMask16(p) | found) & 0xFFFF;
    for (uint32_t f = found; f != 0; f &= f - 1) {
      if (!step(p + std::countr_zero(f))) break;
    }
    if (odd != 0) plain_ = false;  // the record that goes on past these
  }
  odd = 0;
  for (; p < end && !stopped; ++p) {
    if (*p == '\n' || *p == delimiter_) {
      step(p);
    } else if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) >= 0x7F) {
      plain_ = false;
    }
  }
  if (last && line < end && !stopped) {
    stopped = stopsAt(end);
    line = end;
  }
  result.stopped = stopped;
  // What is left is read again with more bytes, from its start.
  plain_ = true;
  // Unless it is the last, a line without its line feed waits for more.
  fields_.clear();
  LetGoOfWide(fields_);
  result.consumed = static_cast<size_t>(line - begin);
  return result;
}

}  // namespace cli
