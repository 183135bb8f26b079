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

CsvReader::Outcome CsvReader::quotedField(std::string_view text, bool last, Cursor& at) {
  const size_t n = text.size();
  const int64_t openedAt = at.lf;
  size_t q = at.p + 1;
  bool copied = false;
  const size_t start = scratch_.size();
  const size_t contentFrom = q;
  for (;;) {
    size_t quote = Find(text, '"', q, n);
    if (quote == n) {
      if (!last) return Outcome::kIncomplete;
      at.lf = openedAt;
      return Outcome::kUnterminated;
    }
    at.lf += std::count(text.begin() + static_cast<ptrdiff_t>(q), text.begin() + static_cast<ptrdiff_t>(quote), '\n');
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
  if (q > at.lineEnd) at.lineEnd = Find(text, '\n', q, n);
  if (at.lineEnd == n && !last) return Outcome::kIncomplete;
  const size_t tailEnd = Find(text, delimiter_, q, at.lineEnd);
  size_t tailLast = tailEnd;
  if (tailEnd == at.lineEnd && tailLast > q && text[tailLast - 1] == '\r') --tailLast;
  const std::string_view content = copied ? std::string_view() : text.substr(contentFrom, q - 1 - contentFrom);
  const bool crlf =
      (copied ? std::string_view(scratch_).substr(start) : content).find("\r\n") != std::string_view::npos;
  if (tailLast > q || crlf) {
    if (!copied) scratch_.append(content);
    scratch_.append(text, q, tailLast - q);
    copied = true;
    if (crlf) FoldCrlf(scratch_, start);
  }
  refs_.push_back(copied ? FieldRef{true, start, scratch_.size() - start}
                         : FieldRef{false, contentFrom, content.size()});
  at.p = tailEnd;
  return Outcome::kRecord;
}

void CsvReader::plainField(std::string_view text, Cursor& at) {
  const size_t end = Find(text, delimiter_, at.p, at.lineEnd);
  size_t fieldEnd = end;
  if (end == at.lineEnd && fieldEnd > at.p && text[fieldEnd - 1] == '\r') --fieldEnd;
  refs_.push_back(FieldRef{false, at.p, fieldEnd - at.p});
  at.p = end;
}

CsvReader::Outcome CsvReader::record(std::string_view text, size_t from, bool last, size_t* next,
                                     int64_t* lines) {
  const size_t n = text.size();
  refs_.clear();
  scratch_.clear();
  bool quotedAny = false;
  // The end of the physical line the field is on; quoted fields move past it.
  Cursor at{from, Find(text, '\n', from, n), 0};
  for (;;) {
    if (at.p < n && text[at.p] == '"') {
      quotedAny = true;
      if (const Outcome o = quotedField(text, last, at); o != Outcome::kRecord) {
        *lines = at.lf;
        return o;
      }
    } else {
      if (at.lineEnd == n && !last) return Outcome::kIncomplete;
      plainField(text, at);
    }
    if (at.p == at.lineEnd) break;
    ++at.p;  // past the delimiter
  }
  if (at.p < n) {
    ++at.lf;
    ++at.p;
  }
  *next = at.p;
  *lines = at.lf;
  if (!quotedAny && refs_.size() == 1 && refs_[0].size == 0) return Outcome::kBlank;
  fields_.clear();
  for (const FieldRef& r : refs_) {
    fields_.push_back(r.inScratch ? std::string_view(scratch_).substr(r.offset, r.size)
                                  : text.substr(r.offset, r.size));
  }
  if (maxFields_ != 0 && fields_.size() > maxFields_) {
    joined_.assign(fields_[maxFields_ - 1]);
    for (size_t i = maxFields_; i < fields_.size(); ++i) {
      joined_ += delimiter_;
      joined_ += fields_[i];
    }
    fields_.resize(maxFields_);
    fields_.back() = joined_;
  }
  return Outcome::kRecord;
}

ReadResult CsvReader::Read(std::string_view text, bool last, int64_t firstLine,
                           const RecordFn& onRecord) {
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
    const bool more = o != Outcome::kRecord || onRecord({fields_, firstLine + result.lines});
    at = next;
    result.lines += lines;
    if (!more) {
      result.stopped = true;
      break;
    }
  }
  result.consumed = at;
  LetGoOfWide(fields_);
  return result;
}

}  // namespace cli
