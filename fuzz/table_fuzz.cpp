// Fuzzes Table with headers and rows cut from arbitrary bytes: 0x01 ends a
// row, 0x02 ends a cell, and the first row is the header (unless the input
// starts with 0x03). Checks that rendering twice gives the same text, that
// every separator line equals the top border, and that every line is as wide
// as the top border or ends at one of its junctions; then renders the same
// cells again with settings taken from the input's last bytes, checks the
// frame the same way, and renders them once more into a sink that offers room
// to lay lines out in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gridtext/util.h"
#include "testing/gathering_sink.h"

namespace {

// Every line is as wide as the top rule, or ends where one of its junctions ends.
void CheckFrame(std::string_view text, std::string_view junction) {
  size_t nl = text.find('\n');
  GRIDTEXT_CHECK(nl != std::string_view::npos);
  std::string_view top = text.substr(0, nl);
  std::vector<int64_t> ends;
  for (size_t at = top.find(junction, 1); !junction.empty() && at != std::string_view::npos;
       at = top.find(junction, at + junction.size())) {
    ends.push_back(gridtext::DisplayWidth(top.substr(0, at + junction.size())));
  }
  const int64_t width = gridtext::DisplayWidth(top);
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find('\n', from);
    GRIDTEXT_CHECK(end != std::string_view::npos);
    int64_t w = gridtext::DisplayWidth(text.substr(from, end - from));
    bool atJunction = false;
    for (int64_t e : ends) atJunction = atJunction || e == w;
    GRIDTEXT_CHECK(w == width || atJunction);
    from = end + 1;
  }
}

}  // namespace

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
  CheckFrame(text, "+");

  // The same cells in another framed look, chosen by the last bytes.
  auto byte = [&](size_t k) { return size > k ? data[size - 1 - k] : uint8_t{0}; };
  static const char* kFramed[] = {"ascii", "light", "heavy", "double", "rounded"};
  static const int64_t kAligns[] = {gridtext::ALIGN_DEFAULT, gridtext::ALIGN_LEFT, gridtext::ALIGN_RIGHT,
                                    gridtext::ALIGN_CENTER, gridtext::ALIGN_DECIMAL};
  gridtext::Options o;
  o.style = gridtext::StyleNamed(kFramed[byte(0) % 5]);
  o.mW = 1 + byte(1) % 40;
  o.autoWrap = (byte(2) & 1) == 0;
  o.reflowText = (byte(2) & 2) == 0;
  o.autoFmt = (byte(2) & 4) == 0;
  o.rowLine = (byte(2) & 8) != 0;
  o.hAlign = kAligns[byte(3) % 5];
  o.align = kAligns[byte(4) % 5];
  o.columnAlign = {kAligns[byte(5) % 5], kAligns[byte(6) % 5]};
  if ((byte(2) & 16) != 0) o.fitWidth = byte(7);
  gridtext::StringSink styled;
  gridtext::Table again = gridtext::NewWriter(styled, o);
  if (withHeader) again.SetHeader(rows[0]);
  again.AppendBulk({rows.begin() + static_cast<ptrdiff_t>(first), rows.end()});
  again.Render();
  CheckFrame(styled.Text(), o.style->top.junction);

  // Laid out in a sink's room, whole rows or piece by piece, the same bytes.
  testing_support::GatheringSink gathered(1 + byte(8) * 8);
  gridtext::Table inRoom = gridtext::NewWriter(gathered, o);
  if (withHeader) inRoom.SetHeader(rows[0]);
  inRoom.AppendBulk({rows.begin() + static_cast<ptrdiff_t>(first), rows.end()});
  inRoom.Render();
  GRIDTEXT_CHECK(gathered.Text() == styled.Text());
  return 0;
}
