#include "cli/csv_reader.h"

#include <algorithm>
#include <cstring>

namespace cli {
namespace {

size_t Find(std::string_view s, char c, size_t from, size_t to) {
  const void* p = std::memchr(s.data() + from, c, to - from);
  return p == nullptr ? to : static_cast<size_t>(static_cast<const char*>(p) - s.data());
}

// Makes each LF of scratch[from..] with the CRs right before it one LF: a
// field then never holds a CRLF, which no quoting could write back.
void FoldCrlf(std::string& scratch, size_t from) {
  size_t w = from;
  for (size_t r = from; r < scratch.size(); ++r) {
    if (scratch[r] == '\n') {
      while (w > from && scratch[w - 1] == '\r') --w;
    }
    scratch[w++] = scratch[r];
  }
  scratch.resize(w);
}

}  // namespace

CsvReader::Outcome CsvReader::record(std::string_view text, size_t at, bool last, size_t* next,
                                     int64_t* lines) {
  const size_t n = text.size();
  refs_.clear();
  scratch_.clear();
  int64_t lf = 0;
  bool quotedAny = false;
  size_t p = at;
  // The end of the physical line that p is on; quoted fields move past it.
  size_t lineEnd = Find(text, '\n', p, n);
  for (;;) {
    if (p < n && text[p] == '"') {
      quotedAny = true;
      const int64_t openedAt = lf;
      size_t q = p + 1;
      bool copied = false;
      const size_t start = scratch_.size();
      size_t contentFrom = q;
      for (;;) {
        size_t quote = Find(text, '"', q, n);
        if (quote == n) {
          if (!last) return Outcome::kIncomplete;
          *lines = openedAt;
          return Outcome::kUnterminated;
        }
        lf += std::count(text.begin() + static_cast<ptrdiff_t>(q),
                         text.begin() + static_cast<ptrdiff_t>(quote), '\n');
        if (quote + 1 == n && !last) return Outcome::kIncomplete;
        if (quote + 1 < n && text[quote + 1] == '"') {
          scratch_.append(text, q, quote - q);
          scratch_ += '"';
          copied = true;
          q = quote + 2;
          continue;
        }
        if (copied) scratch_.append(text, q, quote - q);
        q = quote + 1;
        break;
      }
      // Text after the closing quote, up to the delimiter or the line's end.
      // The line's end is searched for again only when the quotes held a line
      // break: searching at every field would cost the rest of the line each
      // time, quadratic on a line of many quoted fields.
      if (q > lineEnd) lineEnd = Find(text, '\n', q, n);
      if (lineEnd == n && !last) return Outcome::kIncomplete;
      size_t tailEnd = Find(text, delimiter_, q, lineEnd);
      bool endsRecord = tailEnd == lineEnd;
      size_t tailLast = tailEnd;
      if (endsRecord && tailLast > q && text[tailLast - 1] == '\r') --tailLast;
      std::string_view content = copied ? std::string_view()
                                        : text.substr(contentFrom, q - 1 - contentFrom);
      bool crlf = (copied ? std::string_view(scratch_).substr(start) : content).find("\r\n") !=
                  std::string_view::npos;
      if (tailLast > q || crlf) {
        if (!copied) scratch_.append(content);
        scratch_.append(text, q, tailLast - q);
        copied = true;
        if (crlf) FoldCrlf(scratch_, start);
      }
      refs_.push_back(copied ? FieldRef{true, start, scratch_.size() - start}
                             : FieldRef{false, contentFrom, content.size()});
      p = tailEnd;
    } else {
      if (lineEnd == n && !last) return Outcome::kIncomplete;
      size_t end = Find(text, delimiter_, p, lineEnd);
      size_t fieldEnd = end;
      if (end == lineEnd && fieldEnd > p && text[fieldEnd - 1] == '\r') --fieldEnd;
      refs_.push_back(FieldRef{false, p, fieldEnd - p});
      p = end;
    }
    if (p == lineEnd) break;
    ++p;  // past the delimiter
  }
  if (p < n) {
    ++lf;
    ++p;
  }
  *next = p;
  *lines = lf;
  if (!quotedAny && refs_.size() == 1 && refs_[0].size == 0) return Outcome::kBlank;
  fields_.clear();
  for (const FieldRef& r : refs_) {
    fields_.push_back(r.inScratch ? std::string_view(scratch_).substr(r.offset, r.size)
                                  : text.substr(r.offset, r.size));
  }
  return Outcome::kRecord;
}

ReadResult CsvReader::Read(std::string_view text, bool last, const RecordFn& onRecord) {
  ReadResult result;
  size_t at = 0;
  while (at < text.size()) {
    size_t next = at;
    int64_t lines = 0;
    Outcome o = record(text, at, last, &next, &lines);
    if (o == Outcome::kIncomplete) break;
    if (o == Outcome::kUnterminated) {
      result.unterminated = result.lines + lines;
      break;
    }
    if (o == Outcome::kRecord) onRecord(fields_);
    at = next;
    result.lines += lines;
  }
  result.consumed = at;
  return result;
}

}  // namespace cli
