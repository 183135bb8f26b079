#include "gridtext/layout.h"

#include <algorithm>

#include "gridtext/internal.h"
#include "gridtext/util.h"

namespace gridtext {
namespace {

int64_t Width(std::string_view s) { return DisplayWidth(s); }

void Spaces(std::string& out, int64_t n) {
  if (n > 0) internal::AppendRepeated(out, " ", static_cast<uint64_t>(n));
}

// `cols` columns of the glyph `g`, `w` columns wide; the remainder (or all,
// for a glyph of no width) in spaces.
void Fill(std::string& out, const std::string& g, int64_t w, int64_t cols) {
  if (cols <= 0) return;
  if (w <= 0) return Spaces(out, cols);
  internal::AppendRepeated(out, g, static_cast<uint64_t>(cols / w));
  Spaces(out, cols % w);
}

// `glyph` followed by `fill` up to `width` columns.
std::string Filled(const std::string& glyph, int64_t width, const std::string& fill, int64_t fillWidth) {
  std::string out = glyph;
  Fill(out, fill, fillWidth, width - Width(glyph));
  return out;
}

}  // namespace

Layout::Layout(const CellStore& store, const Options& o, const Style& s)
    : widths(store.cs), n_(store.columns()) {
  setTitles(store, o.autoFmt);
  setAlignments(store, o);
  blanks.assign(static_cast<size_t>(n_ > 0 ? *std::max_element(widths.begin(), widths.end()) : 0), ' ');
  setEdges(o, s);
  setFrameBytes(o.newLine);
  topRule = rule(s.top, o.borders.Top, false);
  headerRule = rule(s.header, o.hdrLine, s.alignMarks);
  rowRule = rule(s.row, o.rowLine, false);
  bottomRule = rule(s.bottom, o.borders.Bottom, false);
}

void Layout::setTitles(const CellStore& store, bool autoFmt) {
  if (store.headers.empty()) return;
  const auto height = static_cast<size_t>(store.heightOf(kHeaderRow));
  titles.reserve(height * n_);
  titleWidths.reserve(height * n_);
  for (size_t line = 0; line < height; ++line) {
    for (size_t c = 0; c < n_; ++c) {
      std::string_view h;
      if (c < store.headers.size() && line < store.headers[c].count) {
        h = store.textOf(store.lineOf(store.headers[c], line));
      }
      titles.push_back(autoFmt ? Title(h) : std::string(h));
      titleWidths.push_back(Width(titles.back()));
    }
  }
}

void Layout::setAlignments(const CellStore& store, const Options& o) {
  aligns.resize(n_);
  headerAligns.resize(n_);
  for (size_t c = 0; c < n_; ++c) {
    aligns[c] = c < o.columnAlign.size() ? o.columnAlign[c] : o.align;
    headerAligns[c] = c < o.headerColumnAlign.size() ? o.headerColumnAlign[c] : o.hAlign;
  }
  if (std::find(aligns.begin(), aligns.end(), ALIGN_DECIMAL) == aligns.end()) return;
  // Decimal columns widen to hold the widest integer part beside the widest
  // fraction.
  decInt.assign(n_, 0);
  decFrac.assign(n_, 0);
  for (const Row& row : store.lines) {
    for (size_t c = 0; c < row.count; ++c) {
      if (aligns[c] != ALIGN_DECIMAL) continue;
      const Cell& cell = store.cell(row, c);
      for (size_t i = 0; i < cell.count; ++i) {
        const Line line = store.lineOf(cell, i);
        if (line.point < 0) continue;
        auto [whole, fraction] = NumberParts(store.textOf(line), line);
        decInt[c] = std::max(decInt[c], whole);
        decFrac[c] = std::max(decFrac[c], fraction);
      }
    }
  }
  for (size_t c = 0; c < n_; ++c) widths[c] = std::max(widths[c], decInt[c] + decFrac[c]);
}

void Layout::setEdges(const Options& o, const Style& s) {
  leftEdge = o.borders.Left && !s.left.empty();
  rightEdge = o.borders.Right && !s.right.empty();
  // Each edge is as wide as the widest glyph that stands on it.
  wl_ = Width(s.left);
  ws_ = Width(s.separator);
  wr_ = Width(s.right);
  const std::pair<const Style::Rule*, bool> rules[] = {
      {&s.top, o.borders.Top}, {&s.header, o.hdrLine}, {&s.row, o.rowLine}, {&s.bottom, o.borders.Bottom}};
  for (auto [r, drawn] : rules) {
    if (!drawn || !r->draw) continue;
    wl_ = std::max(wl_, Width(r->left));
    ws_ = std::max(ws_, Width(r->junction));
    wr_ = std::max(wr_, Width(r->right));
  }
  leftV = Filled(s.left, wl_, " ", 1);
  sepV = Filled(s.separator, ws_, " ", 1);
  rightV = std::string(static_cast<size_t>(std::max<int64_t>(wr_ - Width(s.right), 0)), ' ') + s.right;
  edgeWidth = (leftEdge ? wl_ : 0) + (rightEdge ? wr_ : 0) + (n_ > 0 ? ws_ * int64_t(n_ - 1) : 0);
  sepEnd = sepV + o.newLine;
  rightEnd = (rightEdge ? rightV : std::string()) + o.newLine;
}

void Layout::setFrameBytes(const std::string& newLine) {
  // A data line of k cells: its edges, paddings, closing edge and line break.
  frameBytes.resize(n_ + 1);
  lineBound.resize(n_ + 1);
  size_t cellFrames = 0, columnWidths = 0;
  for (size_t k = 0; k <= n_; ++k) {
    if (k > 0) {
      const size_t c = k - 1;
      cellFrames += (c > 0 ? sepV.size() : leftEdge ? leftV.size() : 0) + static_cast<size_t>(padBefore(c) + padAfter(c));
      columnWidths += static_cast<size_t>(widths[c]);
    }
    frameBytes[k] = cellFrames + newLine.size() + (k < n_ ? sepV.size() : rightEdge ? rightV.size() : 0);
    lineBound[k] = frameBytes[k] + columnWidths;
  }
}

RuleText Layout::rule(const Style::Rule& g, bool drawn, bool marks) const {
  RuleText r;
  r.draw = drawn && g.draw;
  if (!r.draw) return r;
  const int64_t hw = Width(g.horizontal);
  if (leftEdge) r.left = Filled(g.left, wl_, g.horizontal, hw);
  const std::string junction = Filled(g.junction, ws_, g.horizontal, hw);
  r.segments.reserve(n_);
  for (size_t c = 0; c < n_; ++c) {
    std::string seg;
    int64_t run = padBefore(c) + widths[c] + padAfter(c);
    bool markL = marks && (aligns[c] == ALIGN_LEFT || aligns[c] == ALIGN_CENTER);
    bool markR = marks && (aligns[c] == ALIGN_RIGHT || aligns[c] == ALIGN_CENTER);
    if (markL + markR > run) markL = markR = false;
    if (markL) seg += ':';
    Fill(seg, g.horizontal, hw, run - markL - markR);
    if (markR) seg += ':';
    if (c + 1 < n_) {
      seg += junction;
    } else if (rightEdge) {
      seg += Filled(g.right, wr_, g.horizontal, hw);
    }
    r.segments.push_back(std::move(seg));
  }
  return r;
}

int64_t Layout::total() const {
  int64_t sum = edgeWidth;
  for (size_t c = 0; c < n_; ++c) sum += padBefore(c) + widths[c] + padAfter(c);
  return sum;
}

Placed Layout::placeHeader(size_t line, size_t c) const {
  const size_t at = line * n_ + c;
  const int64_t a = headerAligns[c];
  const int64_t gap = std::max<int64_t>(widths[c] - titleWidths[at], 0);
  const int64_t before = a == ALIGN_RIGHT ? gap : a == ALIGN_LEFT ? 0 : gap / 2;
  return {before, titles[at], trimsRight(c) ? 0 : gap - before};
}

}  // namespace gridtext
