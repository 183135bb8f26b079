/*
 * Read cuts the text into lines and split cuts each line into fields_, which is refilled for each
 * line and handed to the callback with its line number.
 */
#include "cli/blank_reader.h"

namespace cli {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void BlankReader::split(std::string_view line) {
  fields_.clear();
  size_t i = 0, end = line.size();
  while (i < end && Blank(line[i])) ++i;
  while (end > i && Blank(line[end - 1])) --end;
  if (i == end) return;
  size_t start = i;
  // A maxFields_ of 0 never equals the sum, so it sets no limit; at 1 the loop is skipped.
  while (i < end && fields_.size() + 1 != maxFields_) {
    if (!Blank(line[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (Blank(line[j])) ++j;  // the line's last blanks are cut off: a field follows
    // A shorter run leaves start alone and stays in the field: with run_ 2, "a b  c" gives "a b"
    // and "c".
    if (j - i >= run_) {
      fields_.push_back(line.substr(start, i - start));
      start = j;
    }
    i = j;
  }
  fields_.push_back(line.substr(start, end - start));
}

ReadResult BlankReader::Read(std::string_view text, bool last, int64_t firstLine,
                             const RecordFn& onRecord) {
  ReadResult result;
  size_t at = 0;
  while (at < text.size()) {
    size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos && !last) break;
    const bool ended = lf != std::string_view::npos;
    if (!ended) lf = text.size();
    std::string_view line = text.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    split(line);
    const bool more = fields_.empty() || onRecord({fields_, firstLine + result.lines});
    at = ended ? lf + 1 : lf;
    result.lines += ended;
    if (!more) {
      result.stopped = true;
      break;
    }
  }
  result.consumed = at;
  return result;
}

}  // namespace cli
