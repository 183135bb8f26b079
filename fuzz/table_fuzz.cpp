// Fuzzes Table with headers and rows cut from arbitrary bytes: 0x01 ends a
// row, 0x02 ends a cell, and the first row is the header (unless the input
// starts with 0x03). Checks that rendering twice gives the same text and that
// every separator line equals the top border.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  bool withHeader = true;
  if (!in.empty() && in[0] == '\x03') {
    withHeader = false;
    in.remove_prefix(1);
  }
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool cellOpen = false;
  for (char c : in) {
    if (c == '\x01') {
      if (cellOpen) rows.back().push_back(cell);
      cell.clear();
      cellOpen = false;
      rows.emplace_back();
    } else if (c == '\x02') {
      rows.back().push_back(cell);
      cell.clear();
      cellOpen = false;
    } else {
      cell += c;
      cellOpen = true;
    }
  }
  if (cellOpen) rows.back().push_back(cell);

  gridtext::StringSink out;
  gridtext::Table table = gridtext::NewWriter(out);
  size_t first = 0;
  if (withHeader) {
    table.SetHeader(rows[0]);
    first = 1;
  }
  table.AppendBulk({rows.begin() + static_cast<ptrdiff_t>(first), rows.end()});
  table.Render();
  const std::string once = out.Text();
  table.Render();
  GRIDTEXT_CHECK(out.Text() == once + once);

  // Lines are cut at "\n" written by the table only: cells hold none once
  // wrapped, so a line that starts with "+" is a border or separator.
  std::string_view text = once;
  size_t nl = text.find('\n');
  GRIDTEXT_CHECK(nl != std::string_view::npos);
  std::string_view top = text.substr(0, nl);
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find('\n', from);
    GRIDTEXT_CHECK(end != std::string_view::npos);
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line[0] == '+') GRIDTEXT_CHECK(line == top);
    from = end + 1;
  }
  GRIDTEXT_CHECK(text.substr(text.size() - top.size() - 1) == std::string(top) + "\n");
  return 0;
}
