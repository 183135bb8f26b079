#include "gridtext/table.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "gridtext/ascii_scan.h"
#include "gridtext/internal.h"
#include "gridtext/util.h"
#include "gridtext/wrap_internal.h"

namespace gridtext {
namespace {

Style::Rule SameRule(const std::string& junction, const std::string& horizontal) {
  return {junction, horizontal, junction, junction, true};
}

// A frame from the three glyphs of the "+-|" kind.
Style GlyphStyle(const std::string& center, const std::string& row, const std::string& column) {
  Style s;
  s.top = s.header = s.row = s.bottom = SameRule(center, row);
  s.left = s.separator = s.right = column;
  return s;
}

// A box-drawing frame: corners and junctions of the top, middle and bottom
// rules (left, junction, right), then the horizontal and vertical glyphs.
Style Box(std::array<const char*, 3> top, std::array<const char*, 3> mid,
          std::array<const char*, 3> bottom, const char* horizontal, const char* vertical) {
  Style s;
  s.top = {top[0], horizontal, top[1], top[2], true};
  s.header = s.row = {mid[0], horizontal, mid[1], mid[2], true};
  s.bottom = {bottom[0], horizontal, bottom[1], bottom[2], true};
  s.left = s.separator = s.right = vertical;
  return s;
}

constexpr std::string_view kStyleNames[] = {"ascii",   "light",    "heavy", "double",
                                            "rounded", "markdown", "plain"};

int64_t Width(std::string_view s) { return DisplayWidth(s); }

void Spaces(std::string& out, int64_t n) {
  if (n > 0) internal::AppendRepeated(out, " ", static_cast<uint64_t>(n));
}

// Calls line() for each part of str between line breaks: an empty text gives
// one empty line, a final line break a last empty one.
template <class F>
void ForEachLine(std::string_view str, F&& line) {
  for (size_t from = 0;;) {
    size_t end = internal::FindByte(str, '\n', from);
    line(str.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) return;
    from = end + 1;
  }
}

}  // namespace

std::span<const std::string_view> StyleNames() { return kStyleNames; }

std::optional<Style> StyleNamed(std::string_view name) {
  if (name == "ascii") return GlyphStyle("+", "-", "|");
  if (name == "light") return Box({"┌", "┬", "┐"}, {"├", "┼", "┤"}, {"└", "┴", "┘"}, "─", "│");
  if (name == "heavy") return Box({"┏", "┳", "┓"}, {"┣", "╋", "┫"}, {"┗", "┻", "┛"}, "━", "┃");
  if (name == "double") return Box({"╔", "╦", "╗"}, {"╠", "╬", "╣"}, {"╚", "╩", "╝"}, "═", "║");
  if (name == "rounded") return Box({"╭", "┬", "╮"}, {"├", "┼", "┤"}, {"╰", "┴", "╯"}, "─", "│");
  if (name == "markdown") {
    Style s = GlyphStyle("|", "-", "|");
    s.top.draw = s.bottom.draw = s.row.draw = false;
    s.alignMarks = true;
    return s;
  }
  if (name == "plain") {
    Style s = GlyphStyle("", "", "");
    s.top.draw = s.header.draw = s.row.draw = s.bottom.draw = false;
    return s;
  }
  return std::nullopt;
}

// What Render needs beyond the cells, worked out once per Render: printed
// column widths, alignments, and the glyphs filled out to their edges' widths.
struct Table::RuleText {
  bool draw = false;
  std::string left;
  std::vector<std::string> segments;  // per column: its run, then its junction or right end
};

class Table::Layout {
 public:
  explicit Layout(const Table& t) : widths(t.cs), n_(t.cs.size()) {
    const Style& s = t.style;
    leftEdge = t.borders.Left && !s.left.empty();
    rightEdge = t.borders.Right && !s.right.empty();
    if (!t.headers.empty()) {
      const size_t height = static_cast<size_t>(t.heightOf(headerRowIdx));
      titles.reserve(height * n_);
      for (size_t x = 0; x < height; ++x) {
        for (size_t y = 0; y < n_; ++y) {
          std::string_view h;
          if (y < t.headers.size() && x < t.headers[y].count) {
            const Line l = t.lineOf(t.headers[y], x);
            h = t.textOf(l);
          }
          titles.push_back(t.autoFmt ? Title(h) : std::string(h));
          titleWidths.push_back(Width(titles.back()));
        }
      }
    }
    aligns.resize(n_);
    for (size_t c = 0; c < n_; ++c) aligns[c] = c < t.columnAlign.size() ? t.columnAlign[c] : t.align;
    widenDecimalColumns(t);
    blanks.assign(static_cast<size_t>(n_ > 0 ? *std::max_element(widths.begin(), widths.end()) : 0), ' ');

    const Style::Rule* rules[4] = {&s.top, &s.header, &s.row, &s.bottom};
    const bool drawn[4] = {t.borders.Top && s.top.draw, t.hdrLine && s.header.draw,
                           t.rowLine && s.row.draw, t.borders.Bottom && s.bottom.draw};
    // Each edge is as wide as the widest glyph that stands on it.
    int64_t wl = Width(s.left), ws = Width(s.separator), wr = Width(s.right);
    for (int k = 0; k < 4; ++k) {
      if (!drawn[k]) continue;
      wl = std::max(wl, Width(rules[k]->left));
      ws = std::max(ws, Width(rules[k]->junction));
      wr = std::max(wr, Width(rules[k]->right));
    }
    leftV = Filled(s.left, wl, " ", 1);
    sepV = Filled(s.separator, ws, " ", 1);
    rightV = std::string(static_cast<size_t>(std::max<int64_t>(wr - Width(s.right), 0)), ' ') + s.right;
    edgeWidth = (leftEdge ? wl : 0) + (rightEdge ? wr : 0) + (n_ > 0 ? ws * int64_t(n_ - 1) : 0);
    // A data line of k cells: its edges, paddings, closing edge and line break.
    frameBytes.resize(n_ + 1);
    size_t cellFrames = 0;
    for (size_t k = 0; k <= n_; ++k) {
      if (k > 0) {
        const size_t y = k - 1;
        cellFrames += (y > 0 ? sepV.size() : leftEdge ? leftV.size() : 0) +
                      static_cast<size_t>(padBefore(y) + padAfter(y));
      }
      frameBytes[k] = cellFrames + t.newLine.size() + (k < n_ ? sepV.size() : rightEdge ? rightV.size() : 0);
    }
    lineBound.resize(n_ + 1);
    size_t columnWidths = 0;
    for (size_t k = 0; k <= n_; ++k) {
      if (k > 0) columnWidths += static_cast<size_t>(widths[k - 1]);
      lineBound[k] = frameBytes[k] + columnWidths;
    }
    fastLines = sepV.size() <= sizeof sepEdge.bytes && leftV.size() <= sizeof leftEdgeText.bytes;
    if (fastLines) {
      std::memcpy(sepEdge.bytes, sepV.data(), sepEdge.size = sepV.size());
      if (leftEdge) std::memcpy(leftEdgeText.bytes, leftV.data(), leftEdgeText.size = leftV.size());
    }
    sepEnd = sepV + t.newLine;
    rightEnd = (rightEdge ? rightV : std::string()) + t.newLine;
    for (int k = 0; k < 4; ++k) {
      RuleText& r = built[k];
      r.draw = drawn[k];
      if (!r.draw) continue;
      const Style::Rule& g = *rules[k];
      const int64_t hw = Width(g.horizontal);
      if (leftEdge) r.left = Filled(g.left, wl, g.horizontal, hw);
      const std::string junction = Filled(g.junction, ws, g.horizontal, hw);
      r.segments.reserve(n_);
      for (size_t c = 0; c < n_; ++c) {
        std::string seg;
        int64_t run = padBefore(c) + widths[c] + padAfter(c);
        bool marks = k == 1 && s.alignMarks;
        bool markL = marks && (aligns[c] == ALIGN_LEFT || aligns[c] == ALIGN_CENTER);
        bool markR = marks && (aligns[c] == ALIGN_RIGHT || aligns[c] == ALIGN_CENTER);
        if (markL + markR > run) markL = markR = false;
        if (markL) seg += ':';
        Fill(seg, g.horizontal, hw, run - markL - markR);
        if (markR) seg += ':';
        if (c + 1 < n_) {
          seg += junction;
        } else if (rightEdge) {
          seg += Filled(g.right, wr, g.horizontal, hw);
        }
        r.segments.push_back(std::move(seg));
      }
    }
  }

  size_t columns() const { return n_; }
  int padBefore(size_t c) const { return c > 0 || leftEdge ? 1 : 0; }
  int padAfter(size_t c) const { return c + 1 < n_ || rightEdge ? 1 : 0; }
  // The last column without a right edge gets no trailing blanks.
  bool trimsRight(size_t c) const { return c + 1 == n_ && !rightEdge; }

  // The whole table's width in columns.
  int64_t total() const {
    int64_t sum = edgeWidth;
    for (size_t c = 0; c < n_; ++c) sum += padBefore(c) + widths[c] + padAfter(c);
    return sum;
  }

  // The padded text of a data line in column c: blanks before, the text,
  // blanks after.
  struct Placed {
    int64_t before;
    std::string_view text;
    int64_t after;
  };
  Placed place(std::string_view s, const Line& line, size_t c) const {
    int64_t w = widths[c];
    int64_t a = aligns[c];
    Placed p{0, s, 0};
    if (a == ALIGN_DECIMAL && line.point >= 0) {
      auto [whole, fraction] = NumberParts(s, line);
      p.before = w - decInt[c] - decFrac[c] + (decInt[c] - whole);
      p.after = decFrac[c] - fraction;
    } else {
      int64_t gap = std::max<int64_t>(w - line.width, 0);
      bool right = a == ALIGN_RIGHT || (a == ALIGN_DEFAULT && line.point >= 0);
      p.before = right ? gap : a == ALIGN_CENTER ? gap / 2 : 0;
      p.after = gap - p.before;
    }
    if (trimsRight(c)) p.after = 0;
    return p;
  }
  // A header line: centred unless hAlign says left or right.
  Placed placeHeader(std::string_view title, int64_t titleWidth, int64_t hAlign, size_t c) const {
    int64_t gap = std::max<int64_t>(widths[c] - titleWidth, 0);
    int64_t before = hAlign == ALIGN_RIGHT ? gap : hAlign == ALIGN_LEFT ? 0 : gap / 2;
    return {before, title, trimsRight(c) ? 0 : gap - before};
  }

  std::vector<int64_t> widths;  // as printed: cs, decimal columns widened
  // The header as printed, line after line, column after column, with widths.
  std::vector<std::string> titles;
  std::vector<int64_t> titleWidths;
  std::vector<int64_t> aligns;  // data alignment per column
  std::vector<int64_t> decInt, decFrac;  // with decimal columns: widest integer part, fraction
  bool leftEdge = false, rightEdge = false;
  std::string leftV, sepV, rightV;  // vertical glyphs, filled out to their edges
  std::string blanks;               // as many spaces as the widest column
  mutable std::vector<char> padded; // where printRow pads what it writes piece by piece
  std::vector<size_t> frameBytes;   // a data line's bytes besides its cells', by cell count
  std::vector<size_t> lineBound;    // the same with its cells' widths: all but their text's excess
  // For printRow's lines laid out whole: the edges before cells, as blocks
  // of 16 bytes (when they fit), and what ends a line of a short or a full row.
  struct Edge {
    char bytes[16] = {};
    size_t size = 0;
  };
  // printRow's stores of spaces run up to 32 bytes past where they end, and
  // an edge's up to 16.
  static constexpr size_t kSlack = 64;
  static_assert(kSlack >= 32 + 16);
  static constexpr char kSpaces[17] = "                ";
  bool fastLines = false;
  Edge sepEdge, leftEdgeText;
  std::string sepEnd, rightEnd;
  RuleText built[4];                // top, header, row and bottom rules
  int64_t edgeWidth = 0;

 private:
  size_t n_;  // columns

  void widenDecimalColumns(const Table& t) {
    if (std::find(aligns.begin(), aligns.end(), ALIGN_DECIMAL) == aligns.end()) return;
    decInt.assign(n_, 0);
    decFrac.assign(n_, 0);
    for (const Span& row : t.lines) {
      for (size_t y = 0; y < row.count; ++y) {
        if (aligns[y] != ALIGN_DECIMAL) continue;
        const Line& cell = t.cells[row.first + y];
        for (size_t x = 0; x < cell.count; ++x) {
          const Line line = t.lineOf(cell, x);
          if (line.point < 0) continue;
          auto [whole, fraction] = NumberParts(t.textOf(line), line);
          decInt[y] = std::max(decInt[y], whole);
          decFrac[y] = std::max(decFrac[y], fraction);
        }
      }
    }
    for (size_t c = 0; c < n_; ++c) widths[c] = std::max(widths[c], decInt[c] + decFrac[c]);
  }

  // The columns of a number line before its point and from its point on,
  // the white space around the number included: it is kept, not cut.
  static std::pair<int64_t, int64_t> NumberParts(std::string_view s, const Line& line) {
    std::string_view number = internal::TrimSpace(s);
    int64_t lead = number.size() == s.size()
                       ? 0
                       : Width(s.substr(0, static_cast<size_t>(number.data() - s.data())));
    return {lead + line.point, line.width - lead - line.point};
  }

  // `glyph` followed by `fill` up to `width` columns.
  static std::string Filled(const std::string& glyph, int64_t width, const std::string& fill,
                            int64_t fillWidth) {
    std::string out = glyph;
    int64_t missing = width - Width(glyph);
    if (missing > 0) Fill(out, fill, fillWidth, missing);
    return out;
  }
  // `cols` columns of the glyph `g`, `w` columns wide; the remainder (or
  // all, for a glyph of no width) in spaces.
  static void Fill(std::string& out, const std::string& g, int64_t w, int64_t cols) {
    if (cols <= 0) return;
    if (w <= 0) return Spaces(out, cols);
    internal::AppendRepeated(out, g, static_cast<uint64_t>(cols / w));
    Spaces(out, cols % w);
  }
};

Table NewWriter(Sink& out) { return NewWriter(out, Options{}); }
Table NewWriter(Sink& out, Options options) { return Table(out, std::move(options)); }

Table::Table(Sink& sink, Options o)
    : out(&sink),
      autoFmt(o.autoFmt),
      autoWrap(o.autoWrap),
      reflowText(o.reflowText),
      mW(std::max<int64_t>(o.mW, 1)),
      pCenter(std::move(o.pCenter)),
      pRow(std::move(o.pRow)),
      pColumn(std::move(o.pColumn)),
      hAlign(o.hAlign),
      align(o.align),
      newLine(std::move(o.newLine)),
      rowLine(o.rowLine),
      hdrLine(o.hdrLine),
      borders(o.borders),
      style(o.style ? std::move(*o.style) : GlyphStyle(pCenter, pRow, pColumn)),
      columnAlign(std::move(o.columnAlign)),
      headerColumnAlign(std::move(o.headerColumnAlign)),
      fitWidth(o.autoWrap ? std::max<int64_t>(o.fitWidth, 0) : 0) {}

int64_t& Table::rowHeight(int64_t rowKey) {
  size_t slot = static_cast<size_t>(rowKey - headerRowIdx);
  if (slot >= rs.size()) rs.resize(slot + 1);
  return rs[slot];
}

int64_t Table::heightOf(int64_t rowKey) const {
  size_t slot = static_cast<size_t>(rowKey - headerRowIdx);
  return slot < rs.size() ? rs[slot] : 0;  // a row without cells has no entry
}

namespace {

[[noreturn, gnu::cold]] void LineTooLong() { throw std::length_error("gridtext: line too long"); }

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The columns before the decimal point of the number that `line` reads as,
// white space around it aside, or -1 when it reads as none.
int64_t PointOf(std::string_view line) {
  if (line.empty()) return -1;
  const auto lead = static_cast<unsigned char>(line.front());
  const auto last = static_cast<unsigned char>(line.back());
  std::string_view number;
  if (IsDigit(lead) || lead == '-') {
    // A number ends with a digit: only white space after it needs trimming.
    if (IsDigit(last)) {
      number = line;
    } else if (last == ' ' || (last >= '\t' && last <= '\r') || last >= 0x80) {
      number = internal::TrimSpace(line);
    } else {
      return -1;
    }
  } else if (lead == ' ' || (lead >= '\t' && lead <= '\r')) {
    number = internal::TrimSpace(line);
  } else if (lead >= 0x80) {
    // Other than ASCII, only white space may stand before a number.
    size_t pos = 0;
    if (!internal::IsWhiteSpace(internal::DecodeAt(line, &pos))) return -1;
    number = internal::TrimSpace(line);
  } else {
    return -1;
  }
  return internal::DecimalPoint(number);
}

}  // namespace

inline Table::Line Table::storeLine(std::string_view line, int64_t width) {
  if (line.size() > static_cast<size_t>(INT32_MAX)) LineTooLong();
  Line l{text.size(), static_cast<uint32_t>(line.size()), static_cast<int32_t>(width),
         static_cast<int32_t>(PointOf(line)), 1};
  internal::CopySmall(text.extend(line.size()), line.data(), line.size());
  return l;
}

void Table::addLine(std::string_view line, int64_t width) { lineTable.push_back(storeLine(line, width)); }

Table::Measured Table::measure(std::string_view str, int64_t limit, bool header) {
  const size_t first = lineTable.size();
  Measured m{{}, 0};
  bool controls = false;
  int64_t width = internal::DisplayWidth(str, internal::EastAsianMode(), &controls);
  if (!controls && (width <= limit || !autoWrap)) {
    // Without line breaks or escapes, a text no wider than the limit is its
    // own single wrapped line: its words' widths and spaces add up to it.
    m.cell = storeLine(str, width);
    m.width = width;
    if (header && autoFmt) widenForTitles(m);
    return m;
  }
  if (!autoWrap) {
    ForEachLine(str, [&](std::string_view raw) {
      int64_t w = DisplayWidth(raw);
      addLine(raw, w);
      m.width = std::max(m.width, w);
    });
  } else {
    int64_t maxWidth = 0;
    ForEachLine(str, [&](std::string_view raw) { maxWidth = std::max(maxWidth, DisplayWidth(raw)); });
    maxWidth = std::min(maxWidth, limit);
    m.width = maxWidth;
    // Scratch space kept across cells (and tables) of this thread.
    thread_local internal::LineWrapper wrapper;
    auto wrap = [&](std::string_view paragraph) {
      // The wrapper joins the lines with single spaces itself.
      wrapper.Wrap(paragraph, maxWidth);
      for (const internal::LineSpan& span : wrapper.Lines()) {
        std::string_view l = wrapper.Text().substr(span.begin, span.size);
        int64_t w = DisplayWidth(l);
        addLine(l, w);
        m.width = std::max(m.width, w);
      }
    };
    if (reflowText) {
      wrap(str);
    } else {
      ForEachLine(str, wrap);
    }
  }
  const size_t count = lineTable.size() - first;
  if (count == 1) {
    m.cell = lineTable.back();
    lineTable.pop_back();
  } else {
    m.cell = {first, 0, 0, -1, static_cast<uint32_t>(count)};
  }
  if (header && autoFmt) widenForTitles(m);
  return m;
}

void Table::widenForTitles(Measured& m) const {
  // A title can be wider than its text (U+0345 upper-cases from 0 columns to
  // 1), or a blank one (" "): the column makes room for it. Titles of
  // printable ASCII never widen.
  for (size_t i = 0; i < m.cell.count; ++i) {
    std::string_view line = textOf(lineOf(m.cell, i));
    if (std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) continue;
    m.width = std::max(m.width, Width(Title(line)));
  }
}

Table::Measured Table::parseDimension(std::string_view str, int64_t colKey, int64_t rowKey) {
  Measured m = measureCell(str, rowKey == headerRowIdx);
  size_t col = static_cast<size_t>(colKey);
  if (col >= cs.size()) cs.resize(col + 1);
  cs[col] = std::max(cs[col], m.width);
  int64_t& rowH = rowHeight(rowKey);
  rowH = std::max(rowH, static_cast<int64_t>(m.cell.count));
  return m;
}

inline bool Table::isShortPlain(std::string_view str) const {
  return str.size() <= internal::kShortText && (!autoWrap || static_cast<int64_t>(str.size()) <= mW) &&
         internal::scan::ShortPrintable(str.data(), str.size());
}

Table::Measured Table::measureCell(std::string_view str, bool header) {
  Measured m;
  if (!header && isShortPlain(str)) {
    m = {storeLine(str, static_cast<int64_t>(str.size())), static_cast<int64_t>(str.size())};
  } else {
    m = measure(str, mW, header);
  }
  if (fitWidth > 0) {
    const Raw raw{rawText.size(), str.size(), m.width};
    if (header) {
      rawHeaders.push_back(raw);
    } else {
      rawCells.push_back(raw);
    }
    rawText.append(str.data(), str.size());
  }
  return m;
}

template <class Cells>
void Table::setHeader(const Cells& keys) {
  size_t at = headers.size();  // printed after the existing cells, so measured there
  headers.reserve(at + keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    headers.push_back(parseDimension(keys.begin()[i], static_cast<int64_t>(at + i), headerRowIdx).cell);
  }
}

template <class Cells>
void Table::append(const Cells& row) {
  const size_t n = row.size();
  if (n > UINT32_MAX) throw std::length_error("gridtext: too many cells");
  const int64_t rowKey = static_cast<int64_t>(lines.size());
  const size_t slot = static_cast<size_t>(rowKey - headerRowIdx);
  // Room first for everything but the cells' own text and lines, so that
  // what follows the measuring cannot fail half-way.
  if (rowWidths.size() < n) rowWidths.resize(n);
  cs.reserve(n);
  rs.reserve(slot + 1);
  lines.reserve(lines.size() + 1);
  heightByCells.reserve(n + 1);
  struct Sizes {
    size_t cells, text, lineTable, rawText, rawCells;
  } const before{cells.size(), text.size(), lineTable.size(), rawText.size(), rawCells.size()};
  Line* out = cells.extend(n);
  int64_t height = 0, slack = 0;
  uint64_t bytes = 0;
  // Without raw text to keep for refitting, short plain cells are stored
  // here rather than through measureCell.
  const bool fast = fitWidth == 0;
  try {
    for (size_t i = 0; i < n; ++i) {
      const std::string_view str = row.begin()[i];
      bytes += str.size();
      if (fast && isShortPlain(str)) {
        out[i] = storeLine(str, static_cast<int64_t>(str.size()));
        rowWidths[i] = static_cast<int64_t>(str.size());
        height = std::max<int64_t>(height, 1);
        continue;
      }
      const Measured m = measureCell(str, false);
      out[i] = m.cell;
      rowWidths[i] = m.width;
      height = std::max(height, static_cast<int64_t>(m.cell.count));
      for (size_t x = 0; x < m.cell.count; ++x) {
        const Line l = lineOf(m.cell, x);
        slack += static_cast<int64_t>(l.len) - l.width;
      }
    }
  } catch (...) {
    // A row that cannot be stored leaves no trace.
    cells.resize(before.cells);
    text.resize(before.text);
    lineTable.resize(before.lineTable);
    rawText.resize(before.rawText);
    rawCells.resize(before.rawCells);
    throw;
  }
  if (n > cs.size()) cs.resize(n);
  for (size_t i = 0; i < n; ++i) cs[i] = std::max(cs[i], rowWidths[i]);
  dataSlack += slack;
  // A row without cells has no height to keep.
  if (n > 0) {
    if (slot == rs.size()) {
      rs.push_back(height);  // the common case: rows come in order
    } else {
      if (slot > rs.size()) rs.resize(slot + 1);
      rs[slot] = height;
    }
  }
  lines.push_back({before.cells, static_cast<uint32_t>(n),
                   static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX))});
  if (heightByCells.size() <= n) heightByCells.resize(n + 1);
  heightByCells[n] += static_cast<uint64_t>(height);
}

void Table::SetHeader(const std::vector<std::string>& keys) { setHeader(keys); }
void Table::SetHeader(std::span<const std::string_view> keys) { setHeader(keys); }
void Table::SetHeader(std::initializer_list<std::string_view> keys) { setHeader(keys); }
void Table::Append(const std::vector<std::string>& row) { append(row); }
void Table::Append(std::span<const std::string_view> row) { append(row); }
void Table::Append(std::initializer_list<std::string_view> row) { append(row); }

template <class Rows>
void Table::appendBulk(const Rows& rows) {
  // Room for all of it at once: the arrays then grow no more while appending.
  size_t cellCount = 0, bytes = 0;
  for (const auto& row : rows) {
    cellCount += row.size();
    for (const auto& c : row) bytes += c.size();
  }
  lines.reserve(lines.size() + rows.size());
  cells.reserve(cells.size() + cellCount);
  text.reserve(text.size() + bytes);
  rs.reserve(static_cast<size_t>(-headerRowIdx) + lines.size() + rows.size());
  for (const auto& row : rows) append(row);
}

void Table::AppendBulk(const std::vector<std::vector<std::string>>& rows) { appendBulk(rows); }
void Table::AppendBulk(std::span<const std::vector<std::string_view>> rows) { appendBulk(rows); }

void Table::fitColumns(const Layout& layout) {
  int64_t excess = layout.total() - fitWidth;
  const size_t n = cs.size();
  size_t liveText = std::max<size_t>(text.size(), 1 << 16);
  size_t liveLines = std::max<size_t>(lineTable.size(), 1 << 12);
  std::vector<bool> frozen(n, false);
  auto rawOf = [&](const Raw& r) { return std::string_view(rawText.data() + r.off, r.len); };
  while (excess > 0) {
    size_t c = n;
    for (size_t k = 0; k < n; ++k) {
      if (!frozen[k] && cs[k] > 1 && (c == n || cs[k] >= cs[c])) c = k;
    }
    if (c == n) return;
    int64_t limit = cs[c] - 1;
    size_t keepLines = lineTable.size(), keepText = text.size();
    struct Change {
      Line* cell;
      Raw* raw;
      Measured m;
    };
    std::vector<Change> changes;
    int64_t width = 0;
    // A cell no wider than the new limit wraps as it did: only the others
    // are measured again.
    auto remeasure = [&](Line& cell, Raw& raw, bool header) {
      if (raw.width <= limit) {
        width = std::max(width, raw.width);
        return;
      }
      Measured m = measure(rawOf(raw), limit, header);
      changes.push_back({&cell, &raw, m});
      width = std::max(width, m.width);
    };
    if (c < headers.size()) remeasure(headers[c], rawHeaders[c], true);
    for (const Span& row : lines) {
      if (c < row.count) remeasure(cells[row.first + c], rawCells[row.first + c], false);
    }
    if (width >= cs[c]) {
      // Some word is as wide as the column: it cannot narrow.
      frozen[c] = true;
      lineTable.resize(keepLines);
      text.resize(keepText);
      continue;
    }
    for (const Change& ch : changes) {
      *ch.cell = ch.m.cell;
      ch.raw->width = ch.m.width;
    }
    // The lines the re-wrapped cells left behind are garbage: once it is as
    // large as what was live after the last copy, the lines are copied
    // afresh without it.
    if (text.size() > 2 * liveText || lineTable.size() > 2 * liveLines) {
      compact();
      liveText = std::max<size_t>(text.size(), 1 << 16);
      liveLines = std::max<size_t>(lineTable.size(), 1 << 12);
    }
    refitted = true;
    cs[c] = width;
    // Row heights follow the re-wrapped cells.
    std::fill(rs.begin(), rs.end(), 0);
    for (const Line& h : headers) rowHeight(headerRowIdx) = std::max(rowHeight(headerRowIdx), int64_t(h.count));
    for (size_t r = 0; r < lines.size(); ++r) {
      int64_t h = 0;
      for (size_t y = 0; y < lines[r].count; ++y) h = std::max(h, int64_t(cells[lines[r].first + y].count));
      if (h > 0) rowHeight(static_cast<int64_t>(r)) = h;
    }
    excess = Layout(*this).total() - fitWidth;
  }
}

void Table::compact() {
  Array<char> freshText;
  Array<Line> freshLines;
  freshText.reserve(text.size() / 2);
  auto relocate = [&](Line& cell) {
    if (cell.count == 1) {
      std::string_view t = textOf(cell);
      cell.off = freshText.size();
      freshText.append(t.data(), t.size());
      return;
    }
    const size_t first = freshLines.size();
    for (size_t x = 0; x < cell.count; ++x) {
      Line l = lineTable[cell.off + x];
      std::string_view t = textOf(l);
      l.off = freshText.size();
      freshText.append(t.data(), t.size());
      freshLines.push_back(l);
    }
    cell.off = first;
  };
  for (Line& h : headers) relocate(h);
  for (Line& cell : cells) relocate(cell);
  text = std::move(freshText);
  lineTable = std::move(freshLines);
}

void Table::Render() {
  if (fitWidth > 0) {
    Layout before(*this);
    if (before.total() > fitWidth) fitColumns(before);
  }
  Layout layout(*this);
  out->SizeHint(renderedSize(layout));
  if (layout.built[0].draw) printLine(layout.built[0]);
  printHeading(layout);
  printRows(layout);
  if (layout.built[3].draw) printLine(layout.built[3]);
}

void Table::printLine(const RuleText& r) {
  if (!r.left.empty()) out->Put(r.left);
  for (const std::string& seg : r.segments) out->Put(seg);
  out->Put(newLine);
}

void Table::printHeading(const Layout& layout) {
  if (headers.empty()) return;
  int64_t height = heightOf(headerRowIdx);
  std::string piece;
  const size_t n = layout.columns();
  for (int64_t x = 0; x < height; ++x) {
    if (layout.leftEdge) out->Put(layout.leftV);
    for (size_t y = 0; y < n; ++y) {
      size_t at = static_cast<size_t>(x) * n + y;
      Layout::Placed p = layout.placeHeader(layout.titles[at], layout.titleWidths[at], y < headerColumnAlign.size() ? headerColumnAlign[y] : hAlign, y);
      piece.assign(static_cast<size_t>(layout.padBefore(y)), ' ');
      Spaces(piece, p.before);
      piece += p.text;
      Spaces(piece, p.after + layout.padAfter(y));
      piece += y + 1 < n ? std::string_view(layout.sepV) : layout.rightEdge ? layout.rightV : std::string_view();
      out->Put(piece);
    }
    out->Put(newLine);
  }
  if (layout.built[1].draw) printLine(layout.built[1]);
}

void Table::printRows(const Layout& layout) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && layout.built[2].draw) printLine(layout.built[2]);
    printRow(layout, i);
  }
}

void Table::printRow(const Layout& layout, size_t rowIdx) {
  const Span row = lines[rowIdx];
  const size_t height = static_cast<size_t>(heightOf(static_cast<int64_t>(rowIdx)));
  if (height == 0) return;
  const size_t n = layout.columns();
  const std::string& end = row.count < n ? layout.sepEnd : layout.rightEnd;  // closing edge, line break
  // The cell y's piece on line x: blank below its lines, and nothing at all
  // at the end of a line that keeps no trailing blanks. The pointers are
  // held here since a store through a char* may alias any member.
  const Line* const rowCells = cells.data() + row.first;
  const Line* const multi = lineTable.data();
  const char* const bytes = text.data();
  auto placeAt = [&, rowCells, multi, bytes](size_t x, size_t y) -> Layout::Placed {
    const Line cell = rowCells[y];
    if (x < cell.count) {
      const Line l = cell.count == 1 ? cell : multi[cell.off + x];
      return layout.place({bytes + l.off, l.len}, l, y);
    }
    if (layout.trimsRight(y)) return {0, {}, 0};
    return {0, std::string_view(layout.blanks).substr(0, static_cast<size_t>(layout.widths[y])), 0};
  };

  // No line of a cell is wider than its column, nor holds more bytes than
  // the row's text: where the sink has room for all that, the row's lines
  // are laid out there whole. Each term of the bound stays below a quarter
  // of what size_t holds, so that their sum cannot wrap.
  constexpr size_t kQuarter = SIZE_MAX / 4;
  if (layout.fastLines && row.bytes < UINT32_MAX && size_t{row.bytes} <= kQuarter &&
      layout.lineBound[row.count] <= kQuarter / height) {
    if (char* to = out->RoomFor(height * layout.lineBound[row.count] + row.bytes + Layout::kSlack)) {
      // Stores of 16 bytes may run past what they are worth: the room has
      // kSlack bytes to spare, and what runs over is written again by what
      // follows.
      auto spaces = [&to](size_t count) {
        std::memcpy(to, Layout::kSpaces, 16);
        std::memcpy(to + 16, Layout::kSpaces, 16);
        for (size_t k = 32; k < count; k += 16) std::memcpy(to + k, Layout::kSpaces, 16);
        to += count;
      };
      for (size_t x = 0; x < height; ++x) {
        for (size_t y = 0; y < row.count; ++y) {
          const Layout::Placed p = placeAt(x, y);
          const Layout::Edge& edge = y > 0 ? layout.sepEdge : layout.leftEdgeText;
          std::memcpy(to, edge.bytes, sizeof edge.bytes);
          to += edge.size;
          spaces(static_cast<size_t>(layout.padBefore(y) + p.before));
          internal::CopySmall(to, p.text.data(), p.text.size());
          to += p.text.size();
          spaces(static_cast<size_t>(p.after + layout.padAfter(y)));
        }
        internal::CopySmall(to, end.data(), end.size());
        to += end.size();
      }
      out->Taken(to);
      return;
    }
  }

  // Piece by piece.
  std::vector<char>& padded = layout.padded;
  const std::string_view closing = std::string_view(end).substr(0, end.size() - newLine.size());
  for (size_t x = 0; x < height; ++x) {
    for (size_t y = 0; y < row.count; ++y) {
      const std::string_view edge =
          y > 0 ? std::string_view(layout.sepV) : layout.leftEdge ? layout.leftV : std::string_view();
      if (!edge.empty()) out->Put(edge);
      if (layout.padBefore(y)) out->Put(" ");
      const Layout::Placed p = placeAt(x, y);
      std::string_view piece = p.text;
      if (p.before > 0 || p.after > 0) {
        const size_t before = static_cast<size_t>(p.before), after = static_cast<size_t>(p.after);
        const size_t size = before + p.text.size() + after;
        if (padded.size() < size) padded.resize(std::max(size, 2 * padded.size()));
        char* to = padded.data();
        std::memset(to, ' ', before);
        std::memcpy(to + before, p.text.data(), p.text.size());
        std::memset(to + before + p.text.size(), ' ', after);
        piece = std::string_view(padded.data(), size);
      }
      out->Put(piece);
      if (layout.padAfter(y)) out->Put(" ");
    }
    if (!closing.empty()) out->Put(closing);
    out->Put(newLine);
  }
}

size_t Table::renderedSize(const Layout& layout) const {
  auto ruleSize = [&](const RuleText& r) {
    size_t s = r.left.size() + newLine.size();
    for (const auto& seg : r.segments) s += seg.size();
    return s;
  };
  size_t total = 0;
  const size_t n = layout.columns();
  if (layout.built[0].draw) total += ruleSize(layout.built[0]);
  if (layout.built[3].draw) total += ruleSize(layout.built[3]);
  if (!headers.empty()) {
    if (layout.built[1].draw) total += ruleSize(layout.built[1]);
    for (int64_t x = 0; x < heightOf(headerRowIdx); ++x) {
      total += (layout.leftEdge ? layout.leftV.size() : 0) + newLine.size();
      for (size_t y = 0; y < n; ++y) {
        size_t at = static_cast<size_t>(x) * n + y;
        Layout::Placed p = layout.placeHeader(layout.titles[at], layout.titleWidths[at], y < headerColumnAlign.size() ? headerColumnAlign[y] : hAlign, y);
        total += static_cast<size_t>(layout.padBefore(y) + p.before + p.after + layout.padAfter(y)) +
                 p.text.size() + (y + 1 < n ? layout.sepV.size() : layout.rightEdge ? layout.rightV.size() : 0);
      }
    }
  }
  size_t rowRule = layout.built[2].draw ? ruleSize(layout.built[2]) : 0;
  if (!lines.empty()) total += rowRule * (lines.size() - 1);
  auto frameOf = [&](size_t k) { return layout.frameBytes[k]; };
  bool placedOnly = refitted || !layout.rightEdge || !layout.decInt.empty();
  if (!placedOnly) {
    // Every data line is its bytes and blanks up to its column's width, so
    // the sums kept while appending tell the size at once.
    total += static_cast<size_t>(dataSlack);
    uint64_t columns = 0;  // the widths of the first k columns
    for (size_t k = 0; k < heightByCells.size(); ++k) {
      if (k > 0) columns += static_cast<uint64_t>(layout.widths[k - 1]);
      total += static_cast<size_t>(heightByCells[k] * (frameOf(k) + columns));
    }
    return total;
  }
  for (size_t r = 0; r < lines.size(); ++r) {
    const Span row = lines[r];
    size_t height = static_cast<size_t>(heightOf(static_cast<int64_t>(r)));
    if (height == 0) continue;
    total += frameOf(row.count) * height;
    for (size_t y = 0; y < row.count; ++y) {
      const Line cell = cells[row.first + y];
      // Blanks fill a line to its column's width, but for the cases place()
      // decides otherwise.
      const bool plain = layout.aligns[y] != ALIGN_DECIMAL && !layout.trimsRight(y);
      for (size_t x = 0; x < cell.count; ++x) {
        const Line l = lineOf(cell, x);
        if (plain) {
          total += l.len + static_cast<size_t>(std::max<int64_t>(layout.widths[y] - l.width, 0));
          continue;
        }
        Layout::Placed p = layout.place(textOf(l), l, y);
        total += static_cast<size_t>(p.before + p.after) + p.text.size();
      }
      if (!layout.trimsRight(y)) total += (height - cell.count) * static_cast<size_t>(layout.widths[y]);
    }
  }
  return total;
}

}  // namespace gridtext
