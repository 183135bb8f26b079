// A reader of GitHub-flavoured Markdown pipe tables for tests: what a GFM
// parser (cmark-gfm's table extension) makes of the rows a table prints, so
// that a test can check that every cell comes back.
//
//   GfmRowCells("| a \\| b | c\\\\ |")  // == {"a | b", "c\\"}
#ifndef GRIDTEXT_TESTING_GFM_ROWS_H_
#define GRIDTEXT_TESTING_GFM_ROWS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The cells of one pipe-table row with outer pipes, as a GFM parser reads
// them: the line may start with up to three spaces, then '|'; it is split at
// each '|' that no '\' stands right before (whatever stands before that);
// it must end with such a '|' and trailing white space. Each cell is trimmed
// of ASCII white space, its "\|" read as '|', then a '\' before ASCII
// punctuation read as that punctuation. Other inline Markdown (code spans,
// entities, emphasis, HTML such as "<br>") stays as written. nullopt for a
// line that is no such row. A GFM parser also pads a body row with empty
// cells, or drops its extra ones, to the header's count: here they are
// returned as written, for a test to count.
inline std::optional<std::vector<std::string>> GfmRowCells(std::string_view line) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
  size_t lead = 0;
  while (lead < line.size() && line[lead] == ' ') ++lead;
  if (lead > 3 || lead == line.size() || line[lead] != '|') return std::nullopt;
  size_t end = line.size();
  while (end > lead && space(line[end - 1])) --end;
  std::vector<std::string> cells;
  std::string raw;
  bool closed = false;
  for (size_t i = lead + 1; i < end; ++i) {
    if (line[i] == '\\' && i + 1 < end && line[i + 1] == '|') {
      raw += '|';  // the first unescaping: "\|" is a pipe of the text
      ++i;
    } else if (line[i] == '|') {
      cells.push_back(std::move(raw));
      raw.clear();
      closed = i + 1 == end;
    } else {
      raw += line[i];
    }
  }
  if (!closed) return std::nullopt;
  auto punctuation = [](char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
  };
  for (auto& cell : cells) {
    size_t from = 0, to = cell.size();
    while (from < to && space(cell[from])) ++from;
    while (to > from && space(cell[to - 1])) --to;
    std::string text;
    for (size_t i = from; i < to; ++i) {
      if (cell[i] == '\\' && i + 1 < to && punctuation(cell[i + 1])) ++i;
      text += cell[i];
    }
    cell = std::move(text);
  }
  return cells;
}

// The alignments of a delimiter row ('l' for ":--", 'c' for ":-:", 'r' for
// "--:", '-' for "---"), or nullopt when the line is no delimiter row with
// outer pipes. GFM asks one dash at least of each cell.
inline std::optional<std::string> GfmDelimiterRow(std::string_view line) {
  auto cells = GfmRowCells(line);
  if (!cells) return std::nullopt;
  std::string align;
  for (const auto& c : *cells) {
    bool left = !c.empty() && c.front() == ':';
    bool right = c.size() > size_t{left} && c.back() == ':';
    std::string_view dashes(c.data() + left, c.size() - left - right);
    if (dashes.empty() || dashes.find_first_not_of('-') != std::string_view::npos) return std::nullopt;
    align += left && right ? 'c' : left ? 'l' : right ? 'r' : '-';
  }
  return align;
}

struct GfmTable {
  std::vector<std::string> header;
  std::string align;  // one per column, as GfmDelimiterRow gives
  std::vector<std::vector<std::string>> rows;
};

// The table that the whole of `text` is: a header row, a delimiter row of
// as many cells, then body rows, each line ended by '\n' (the last one's
// optional). nullopt when any line is not what it should be.
inline std::optional<GfmTable> ReadGfmTable(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::vector<std::string_view> lines;
  for (size_t from = 0;;) {
    size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  if (lines.size() < 2) return std::nullopt;
  GfmTable table;
  auto header = GfmRowCells(lines[0]);
  auto align = GfmDelimiterRow(lines[1]);
  if (!header || !align || header->size() != align->size()) return std::nullopt;
  table.header = std::move(*header);
  table.align = std::move(*align);
  for (size_t i = 2; i < lines.size(); ++i) {
    auto row = GfmRowCells(lines[i]);
    if (!row) return std::nullopt;
    table.rows.push_back(std::move(*row));
  }
  return table;
}

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_GFM_ROWS_H_
