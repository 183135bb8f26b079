// Fuzzes Table with headers and rows cut from arbitrary bytes: 0x01 ends a
// row, 0x02 ends a cell, and the first row is the header (unless the input
// starts with 0x03); a few other control bytes stand for pieces of real text
// that random bytes seldom spell (colours left open, CJK without spaces, long
// words, hyperlinks, numbers). Checks that rendering twice gives the same
// text, that every separator line equals the top border, and that every line
// is as wide as the top border or ends at one of its junctions; then renders
// the same cells again with settings taken from the input's last bytes,
// checks the frame the same way, and renders them once more into a sink that
// offers room to lay lines out in. Last, the cells in any preset, Markdown
// included, truncated, fitted to small widths or with decimal columns: no
// line ends with a colour set, Markdown reads back cell for cell, a fitted
// table with room for its widest characters fits, a truncated row is one
// line, no sink is told fewer bytes than it gets, and Render after more rows
// prints what one Render of all of them does; streamed, no line passes the
// bottom rule. The record view of the cells, whole or streamed, in any look:
// no line ends coloured, no sink is told fewer bytes than it gets, rendering
// again writes the same, and in a frame with a right edge every line of a
// whole one is as wide as its rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"
#include "gridtext/number.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"
#include "testing/counting_sink.h"
#include "testing/gathering_sink.h"
#include "testing/gfm_rows.h"
#include "testing/random_cells.h"
#include "testing/render_rows.h"

namespace {

using testing_support::RenderKeepingRowsThatFit;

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

// The pieces that bytes 0x04-0x08 and 0x0E-0x1A stand for, in that order.
constexpr std::string_view kPieces[] = {
    "\x1b[1m", "\x1b[0;31mbold", "\x1b[m", "\u6F22\u5B57\u304B\u306A\u6F22\u5B57",
    "averyveryverylongwordthatiswiderthanthirtycolumns",
    "/usr/share/doc/averylongpath", "1,234.5", ".5", "2.5E-3", "e\u0301", "\u0345",
    "\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\", "a|b\\c", "-7", "\x1b[31mred\x1b[0m", "\u3000",
    "+12e3", "\x1b[2K"};

std::string_view PieceFor(unsigned char c) {
  if (c >= 0x04 && c <= 0x08) return kPieces[c - 0x04];
  if (c >= 0x0E && c <= 0x1A) return kPieces[c - 0x0E + 5];
  return {};
}

using testing_support::EndsColoured;

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find('\n', from);
    GRIDTEXT_CHECK(end != std::string_view::npos);
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The widest character of a cell as fitting measures it: a code point, or an
// escape sequence by its bytes as the wrapper counts them.
int64_t WidestCharacter(std::string_view shown, bool header = false) {
  int64_t w = 0;
  for (size_t pos = 0; pos < shown.size();) {
    if (size_t n = gridtext::internal::EscapeLengthAt(shown, pos); n > 0) {
      w = std::max(w, gridtext::DisplayWidth(shown.substr(pos, n)));
      pos += n;
      continue;
    }
    w = std::max<int64_t>(w, gridtext::internal::CodePointWidth(gridtext::internal::DecodeAt(shown, &pos),
                                                                gridtext::internal::EastAsianMode()));
  }
  // A value is never cut either, nor a header's word.
  for (size_t from = 0; from <= shown.size();) {
    const size_t end = std::min(shown.find_first_of(" \n", from), shown.size());
    const std::string_view word = shown.substr(from, end - from);
    w = std::max(w, header ? gridtext::DisplayWidth(word) : gridtext::internal::WidestUnbroken(word));
    from = end + 1;
  }
  return w;
}

// The widest integer part and fraction of the numbers a cell's words can
// be, as a decimal column lines them up: more than any wrapping of the cell
// gives, as a number line holds one word.
void NumberBlock(std::string_view cell, int64_t& whole, int64_t& fraction) {
  for (size_t from = 0; from <= cell.size();) {
    size_t end = std::min(cell.find_first_of(" \n", from), cell.size());
    const std::string_view word = gridtext::internal::TrimSpace(cell.substr(from, end - from));
    const int64_t point = gridtext::internal::NumberPoint(word);
    if (point >= 0) {
      const int64_t w = gridtext::DisplayWidth(word);
      whole = std::max(whole, point);
      fraction = std::max(fraction, w - point);
    }
    from = end + 1;
  }
}

// Renders the cells in a look chosen by byte(9) on, with the checks of the
// property test of tables on real text.
template <class Byte>
void CheckRealText(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                   Byte byte) {
  static const char* kStyles[] = {"ascii", "light", "heavy", "double", "rounded", "plain", "markdown", "markdown"};
  static const int64_t kAligns[] = {gridtext::ALIGN_DEFAULT, gridtext::ALIGN_LEFT, gridtext::ALIGN_RIGHT,
                                    gridtext::ALIGN_CENTER, gridtext::ALIGN_DECIMAL, gridtext::ALIGN_AUTO};
  const std::string style = kStyles[byte(9) % std::size(kStyles)];
  const uint8_t flags = byte(10);
  gridtext::Options o;
  o.style = gridtext::StyleNamed(style);
  o.truncate = (flags & 1) != 0;
  o.autoWrap = (flags & 2) == 0;
  o.reflowText = (flags & 4) == 0;
  o.autoFmt = (flags & 8) == 0;
  o.rowLine = (flags & 16) != 0;
  o.hdrLine = (flags & 32) == 0;
  if ((flags & 64) == 0) o.fitWidth = byte(11) % 96;
  o.mW = 1 + byte(12) % 32;
  o.align = kAligns[byte(13) % std::size(kAligns)];
  o.columnAlign = {kAligns[byte(14) % std::size(kAligns)], kAligns[byte(15) % std::size(kAligns)],
                   kAligns[byte(16) % std::size(kAligns)]};
  if ((flags & 128) != 0) o.columnAlign.clear();

  // Rendered once after all the cells, or once more before row
  // `renderAfter` comes.
  auto render = [&](gridtext::Sink& sink, size_t renderAfter) {
    gridtext::Table t = gridtext::NewWriter(sink, o);
    if (!header.empty()) t.SetHeader(header);
    for (size_t r = 0; r < rows.size(); ++r) {
      if (r == renderAfter) t.Render();
      t.Append(rows[r]);
    }
    t.Render();
  };
  gridtext::StringSink out;
  render(out, SIZE_MAX);
  const std::string text = out.Text();
  // The same into sinks that count what they are told against what they
  // get, with room and without.
  for (const bool room : {false, true}) {
    testing_support::CountingSink counted(room);
    render(counted, SIZE_MAX);
    GRIDTEXT_CHECK(counted.Text() == text);
    GRIDTEXT_CHECK(counted.Hinted() >= text.size());
  }
  // Cells with control bytes, escapes or invalid UTF-8 may still leave a
  // fitted table a column or two wider (the wrapper counts an escape's bytes,
  // and runs of spaces): the bound holds for the rest.
  auto plainText = [](const std::string& s) {
    for (size_t pos = 0; pos < s.size();) {
      const char32_t cp = gridtext::internal::DecodeAt(s, &pos);
      if ((cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFD) return false;
    }
    return true;
  };
  bool plainCells = std::all_of(header.begin(), header.end(), plainText);
  for (const auto& r : rows) plainCells = plainCells && std::all_of(r.begin(), r.end(), plainText);
  // A Render before the last rows came leaves the last Render printing the
  // table of all of them.
  if (!rows.empty()) {
    gridtext::StringSink twice;
    render(twice, byte(17) % rows.size());
    const std::string& both = twice.Text();
    GRIDTEXT_CHECK(both.size() >= text.size() && both.compare(both.size() - text.size(), text.size(), text) == 0);
  }

  const std::vector<std::string_view> lines = LinesOf(text);
  for (std::string_view line : lines) GRIDTEXT_CHECK(!EndsColoured(line));

  // Streamed in a framed look, after a few rows or in declared widths: no
  // line passes the bottom rule, whatever the later rows hold, nor ends
  // coloured. An escape sequence other than the `ansi` ones (an OSC, a CSI
  // of another final byte) measures its bytes and is never cut: it may be
  // wider than its column.
  auto osc = [](const std::string& cell) {
    for (size_t at = cell.find('\x1b'); at != std::string::npos; at = cell.find('\x1b', at + 1)) {
      if (gridtext::internal::EscapeLengthAt(cell, at) > 0 && gridtext::internal::AnsiLengthAt(cell, at) == 0) return true;
    }
    return false;
  };
  bool oscs = std::any_of(header.begin(), header.end(), osc);
  for (const auto& r : rows) oscs = oscs || std::any_of(r.begin(), r.end(), osc);
  if (style != "markdown" && style != "plain") {
    gridtext::Options so = o;
    so.stream = byte(18) % 4;
    if (so.stream == 0) so.columnWidths = {byte(19) % 8, byte(20) % 8};
    gridtext::StringSink streamed;
    RenderKeepingRowsThatFit(streamed, so, header, rows);
    const std::vector<std::string_view> out = LinesOf(streamed.Text());
    GRIDTEXT_CHECK(!out.empty());
    const int64_t border = gridtext::DisplayWidth(out.back());
    // A value is never cut: a line that holds one wider than the narrowest
    // streamed column may pass its edge.
    for (std::string_view line : out) {
      GRIDTEXT_CHECK(!EndsColoured(line));
      GRIDTEXT_CHECK(oscs || testing_support::HoldsAWideValue(line) || gridtext::DisplayWidth(line) <= border);
    }
  }

  size_t columns = header.size();
  for (const auto& r : rows) columns = std::max(columns, r.size());
  if (style == "markdown") {
    if (columns == 0) {
      GRIDTEXT_CHECK(text.empty());
      return;
    }
    // A reader finds the header row, the delimiter row and every row with
    // cells, each cell as given.
    auto want = [](const std::string& cell) {
      std::string w;
      for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') continue;
        w += cell[i] == '\n' || cell[i] == '\r' ? std::string("<br>") : std::string(1, cell[i]);
      }
      // A colour left open is closed at the end of its line.
      if (EndsColoured(w)) w += "\x1b[0m";
      auto space = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
      size_t from = 0, to = w.size();
      while (from < to && space(w[from])) ++from;
      while (to > from && space(w[to - 1])) --to;
      return w.substr(from, to - from);
    };
    std::vector<std::vector<std::string>> read;
    for (std::string_view line : lines) {
      auto cells = testing_support::GfmRowCells(line);
      GRIDTEXT_CHECK(cells.has_value());
      read.push_back(*cells);
    }
    GRIDTEXT_CHECK(read.size() >= 2);
    GRIDTEXT_CHECK(read[0].size() == columns);
    GRIDTEXT_CHECK(testing_support::GfmDelimiterRow(lines[1]).has_value());
    for (const auto& cell : read[1]) GRIDTEXT_CHECK(cell.size() >= 3);
    if (!o.autoFmt) {
      for (size_t c = 0; c < columns; ++c) GRIDTEXT_CHECK(read[0][c] == (c < header.size() ? want(header[c]) : ""));
    }
    size_t r = 2;
    for (const auto& row : rows) {
      if (row.empty()) continue;
      GRIDTEXT_CHECK(r < read.size());
      GRIDTEXT_CHECK(read[r].size() == row.size());
      for (size_t c = 0; c < row.size(); ++c) GRIDTEXT_CHECK(read[r][c] == want(row[c]));
      ++r;
    }
    GRIDTEXT_CHECK(r == read.size());
    return;
  }

  // Fitting to a width the frame and each column's widest character (a
  // decimal column's block of numbers) leave room for, every line is at
  // most that wide.
  // The library takes no width narrower than what fitting can keep.
  const int64_t fit = o.fitWidth > 0 ? std::max(o.fitWidth, gridtext::LeastFitWidth(o)) : 0;
  if (fit > 0 && (o.autoWrap || o.truncate) && plainCells) {
    std::vector<int64_t> least(columns, 1);
    std::vector<int64_t> whole(columns, 0), fraction(columns, 0);
    auto shown = [&](const std::string& h) { return o.autoFmt ? gridtext::Title(h) : h; };
    for (size_t c = 0; c < header.size(); ++c) {
      least[c] = std::max({least[c], WidestCharacter(shown(header[c])), WidestCharacter(header[c], !o.truncate)});
    }
    for (const auto& r : rows) {
      for (size_t c = 0; c < r.size(); ++c) {
        least[c] = std::max(least[c], WidestCharacter(r[c]));
        const int64_t align = c < o.columnAlign.size() ? o.columnAlign[c] : o.align;
        if (align == gridtext::ALIGN_DECIMAL) NumberBlock(r[c], whole[c], fraction[c]);
      }
    }
    if (o.truncate) {
      // A cut cell is as narrow as its ellipsis; a title may widen what
      // stands before it.
      const int64_t ellipsis = gridtext::DisplayWidth("\u2026");
      least.assign(columns, ellipsis);
      // A column keeps its header's first word, or 8 columns of it.
      for (size_t c = 0; c < header.size(); ++c) {
        const std::string_view h = header[c];
        least[c] = std::max(WidestCharacter(shown(header[c])) + ellipsis,
                            std::min<int64_t>(gridtext::DisplayWidth(h.substr(0, std::min(h.find(' '), h.size()))), 8));
      }
    }
    // The glyphs as wide as they show (two columns each in the East Asian
    // mode), each column's run filled with whole rule glyphs.
    const bool plain = style == "plain";
    const int64_t edge = gridtext::DisplayWidth(o.style->separator);
    const int64_t glyph = plain ? 1 : std::max<int64_t>(gridtext::DisplayWidth(o.style->top.horizontal), 1);
    int64_t frame = plain ? 2 * (std::max<int64_t>(int64_t(columns), 1) - 1) : edge * int64_t(columns + 1);
    for (size_t c = 0; c < columns; ++c) {
      const int64_t run = std::max(least[c], whole[c] + fraction[c]) + (plain ? 0 : 2);
      frame += (run + glyph - 1) / glyph * glyph;
    }
    if (fit >= frame) {
      for (std::string_view line : lines) GRIDTEXT_CHECK(gridtext::DisplayWidth(line) <= fit);
    }
  }
  // Truncated, every row is one line.
  if (o.truncate) {
    size_t printed = 0;
    for (const auto& r : rows) printed += !r.empty();
    const bool headed = !header.empty();
    size_t rules = 0;
    if (style != "plain") {
      rules = 2 + (headed && o.hdrLine) + (o.rowLine && printed > 1 ? printed - 1 : 0);
    }
    GRIDTEXT_CHECK(lines.size() == headed + printed + rules);
  }
}

// The cells rendered, the same into sinks with room and without; a whole
// table (not streamed) tells its sink no fewer bytes than it gets, and
// rendered again writes the same text again.
std::string RenderedInEverySink(const gridtext::Options& o, const std::vector<std::string>& header,
                                const std::vector<std::vector<std::string>>& rows, bool whole) {
  gridtext::StringSink out;
  RenderKeepingRowsThatFit(out, o, header, rows);
  const std::string text = out.Text();
  for (const bool room : {false, true}) {
    testing_support::CountingSink counted(room);
    RenderKeepingRowsThatFit(counted, o, header, rows);
    GRIDTEXT_CHECK(counted.Text() == text);
    if (whole) GRIDTEXT_CHECK(counted.Hinted() >= text.size());
  }
  if (whole) {
    gridtext::StringSink twice;
    gridtext::Table t = gridtext::NewWriter(twice, o);
    if (!header.empty()) t.SetHeader(header);
    t.AppendBulk(rows);
    t.Render();
    t.Render();
    GRIDTEXT_CHECK(twice.Text() == text + text);
  }
  return text;
}

// The record view of the cells, in a look chosen by byte(21) on.
template <class Byte>
void CheckRecords(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                  Byte byte) {
  static const char* kStyles[] = {"ascii", "light", "double", "plain", "markdown"};
  const std::string style = kStyles[byte(21) % std::size(kStyles)];
  const uint8_t flags = byte(22);
  gridtext::Options o;
  o.style = gridtext::StyleNamed(style);
  o.expanded = (flags & 1) != 0 ? gridtext::Expanded::kAuto : gridtext::Expanded::kAlways;
  o.truncate = (flags & 2) != 0;
  o.autoWrap = (flags & 4) == 0;
  o.reflowText = (flags & 8) == 0;
  o.borders.Right = (flags & 16) == 0;
  o.stream = (flags & 32) != 0 ? byte(23) % 3 : 0;
  o.fitWidth = byte(24) % 64;
  o.mW = 1 + byte(25) % 40;
  const std::string text = RenderedInEverySink(o, header, rows, o.stream == 0);
  const std::vector<std::string_view> lines = LinesOf(text);
  for (std::string_view line : lines) GRIDTEXT_CHECK(!EndsColoured(line));
  // Records where the text is not the table's (a cell may read "[ 1 ]" too).
  gridtext::Options asTable = o;
  asTable.expanded = gridtext::Expanded::kNever;
  gridtext::StringSink table;
  RenderKeepingRowsThatFit(table, asTable, header, rows);
  const bool records = table.Text() != text;
  if (records && o.stream == 0 && o.borders.Right && style != "plain") {
    const int64_t width = gridtext::DisplayWidth(lines.back());
    for (std::string_view line : lines) GRIDTEXT_CHECK(gridtext::DisplayWidth(line) == width);
  }
}

// The settings a caller adds, chosen by byte(26) on: columns left out and
// named, safe text, short rows filled out, the header repeated, the record
// view where the table cannot fit, and streams that gain columns, keep their
// widths or start at once. The same text into any sink, told no fewer bytes
// than it gets (whole tables), and rendered again the same; no line ends
// coloured; safe text lets no control byte but colours and line breaks
// through; a whole table that neither leaves columns out nor repeats its
// header keeps every line within its rules.
template <class Byte>
void CheckSettings(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                   Byte byte) {
  static const char* kFramed[] = {"ascii", "light", "double", "plain", "markdown"};
  const std::string style = kFramed[byte(26) % std::size(kFramed)];
  const uint8_t flags = byte(27);
  gridtext::Options o;
  o.style = gridtext::StyleNamed(style);
  o.leaveOut = (flags & 1) != 0;
  o.safeText = (flags & 2) != 0;
  o.fillRows = (flags & 4) != 0;
  o.repeatHeader = (flags & 8) != 0 ? byte(28) % 12 : 0;
  if ((flags & 16) != 0) o.expanded = gridtext::Expanded::kAuto;
  o.truncate = (flags & 32) != 0;
  o.fitWidth = byte(29) % 80;
  o.mW = 1 + byte(30) % 40;
  const uint8_t streaming = byte(31);
  if ((streaming & 1) != 0) {
    o.stream = streaming >> 1 & 3;
    o.growColumns = (streaming & 8) != 0;
    o.fixedWidths = (streaming & 16) != 0;
    o.streamAtOnce = (streaming & 32) != 0;
    if ((streaming & 64) != 0) o.columnWidths = {byte(32) % 6, byte(33) % 6};
  }
  const bool whole = o.stream == 0 && !o.streamAtOnce && o.columnWidths.empty();
  const std::string text = RenderedInEverySink(o, header, rows, whole);
  for (std::string_view line : LinesOf(text)) GRIDTEXT_CHECK(!EndsColoured(line));
  if (o.safeText) {
    for (size_t pos = 0; pos < text.size(); ++pos) {
      const unsigned char c = static_cast<unsigned char>(text[pos]);
      if (c == '\x1b') {
        const size_t n = gridtext::internal::ColourLengthAt(text, pos);
        GRIDTEXT_CHECK(n > 0);
        pos += n - 1;
      } else {
        GRIDTEXT_CHECK(c >= 0x20 ? c != 0x7F : c == '\n');
      }
    }
  }
  if (whole && !o.leaveOut && o.repeatHeader == 0 && o.expanded == gridtext::Expanded::kNever && o.fillRows &&
      style != "plain" && style != "markdown" && !text.empty()) {
    CheckFrame(text, o.style->top.junction);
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
      const std::string_view piece = PieceFor(static_cast<unsigned char>(c));
      if (piece.empty()) {
        cell += c;
      } else {
        cell += piece;
      }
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

  CheckRealText(withHeader ? rows[0] : std::vector<std::string>(),
                {rows.begin() + static_cast<ptrdiff_t>(first), rows.end()}, byte);
  CheckRecords(withHeader ? rows[0] : std::vector<std::string>(),
               {rows.begin() + static_cast<ptrdiff_t>(first), rows.end()}, byte);
  CheckSettings(withHeader ? rows[0] : std::vector<std::string>(),
                {rows.begin() + static_cast<ptrdiff_t>(first), rows.end()}, byte);
  return 0;
}
