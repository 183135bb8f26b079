#include "cli/tsv_reader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
#ifdef __SSE2__
  // Line feeds and delimiters, sixteen bytes at a time.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i delimiter = _mm_set1_epi8(delimiter_);
  for (; end - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, delimiter))));
    for (; found != 0; found &= found - 1) take(p + __builtin_ctz(found));
  }
#endif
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
