#include "gridtext/layout.h"

#include <algorithm>

#include "gridtext/colour.h"
#include "gridtext/cut.h"
#include "gridtext/formats.h"
#include "gridtext/internal/bytes.h"
#include "gridtext/text.h"
#include "gridtext/util.h"
#include "gridtext/wrap_internal.h"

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

Layout::Layout(PlannedColumns plan, const CellStore& store, const Options& o, const Style& s, Titles titles)
    : PlannedColumns(std::move(plan)), headerRow_(FormatOf(s).ownFrame), n_(widths.size()), fillRows_(o.fillRows) {
  const Drawn drawn = DrawnOf(s, o);
  geometry_ = FrameGeometry(s, drawn);
  setEdges(o.newLine, s);
  setTitles(store, o.autoFmt, titles);
  setFrame(drawn, o, s);
}

Layout::Layout(PlannedColumns plan, const Options& o, const Style& s)
    : PlannedColumns(std::move(plan)), headerRow_(FormatOf(s).ownFrame), n_(widths.size()), fillRows_(o.fillRows) {
  const Drawn drawn = DrawnOf(s, o);
  geometry_ = FrameGeometry(s, drawn);
  setEdges(o.newLine, s);
  setFrame(drawn, o, s);
}

void Layout::setFrame(const Drawn& drawn, const Options& o, const Style& s) {
  blanks.assign(static_cast<size_t>(n_ > 0 ? *std::max_element(widths.begin(), widths.end()) : 0), ' ');
  setFrameBytes(o.newLine);
  topRule = rule(s.top, drawn.top, false);
  headerRule = rule(s.header, drawn.header, s.alignMarks);
  rowRule = rule(s.row, drawn.row, false);
  bottomRule = rule(s.bottom, drawn.bottom, false);
}

void Layout::widen(PlannedColumns wider, const std::string& newLine) {
  static_cast<PlannedColumns&>(*this) = std::move(wider);
  blanks.assign(static_cast<size_t>(n_ > 0 ? *std::max_element(widths.begin(), widths.end()) : 0), ' ');
  setFrameBytes(newLine);
}

void Layout::addColumns(PlannedColumns wider, const CellStore& store, const Options& o, const Style& s) {
  const size_t from = n_;
  static_cast<PlannedColumns&>(*this) = std::move(wider);
  n_ = widths.size();
  const size_t height = std::max(headerHeight, static_cast<size_t>(store.headerHeight()));
  if (height > headerHeight) {
    // Every column's titles take the new height, the lines past their own
    // empty.
    std::vector<size_t> ends(height * from);
    std::vector<int64_t> titleWidthsThen(height * from, 0);
    for (size_t c = 0; c < from; ++c) {
      for (size_t line = 0; line < height; ++line) {
        const bool own = line < headerHeight;
        const size_t was = c * headerHeight + (own ? line : headerHeight - 1);
        ends[c * height + line] = headerHeight == 0 ? 0 : titleEnds_[was];
        if (own) titleWidthsThen[c * height + line] = titleWidths_[was];
      }
    }
    titleEnds_ = std::move(ends);
    titleWidths_ = std::move(titleWidthsThen);
    headerHeight = height;
  }
  appendTitles(store, o.autoFmt, from);
  setEdges(o.newLine, s);
  blanks.assign(static_cast<size_t>(n_ > 0 ? *std::max_element(widths.begin(), widths.end()) : 0), ' ');
  setFrameBytes(o.newLine);
}

void Layout::setTitles(const CellStore& store, bool autoFmt, Titles titles) {
  if (store.headerCells().empty() && !headerRow_) return;
  // A pipe table has a header row, empty when the table has no header.
  headerHeight = std::max<size_t>(static_cast<size_t>(store.headerHeight()), headerRow_ ? 1 : 0);
  const std::vector<Cell>& cells = store.headerCells();
  // Where columns are left out, as tall as the titles shown, the "…" one a
  // line.
  const size_t titled = leftOut ? std::min(cells.size(), n_ - 1) : std::min(cells.size(), n_);
  if (leftOut) {
    headerHeight = 1;
    for (size_t c = 0; c < titled; ++c) headerHeight = std::max(headerHeight, static_cast<size_t>(cells[c].count()));
  }
  // The colour a cell's line leaves set is carried into its next: the titles
  // of such a cell are worked out in order, once, and kept.
  const bool carries = std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.escapes() && c.count() > 1; });
  if (titles == Titles::kKept || carries) return appendTitles(store, autoFmt, 0);
  titleStore_ = &store;
  autoFmt_ = autoFmt;
  std::string scratch;
  for (size_t c = 0; c < titled; ++c) {
    for (size_t line = 0; line < cells[c].count(); ++line) {
      const size_t bytes = titleOf(store, line, c, scratch).size();
      titleBytes_ += bytes;
      longestTitle_ = std::max(longestTitle_, bytes);
    }
  }
  if (leftOut) {
    titleBytes_ += internal::kEllipsis.size();
    longestTitle_ = std::max(longestTitle_, internal::kEllipsis.size());
  }
}

std::string_view Layout::titleOf(const CellStore& store, size_t line, size_t c, std::string& scratch) const {
  if (leftOut && c + 1 == n_) return line == 0 ? internal::kEllipsis : std::string_view();
  const std::vector<Cell>& cells = store.headerCells();
  if (c >= cells.size() || line >= cells[c].count()) return {};
  const Line l = store.lineOf(cells[c], line);
  const std::string_view h = store.textOf(l);
  // A line of one cell of one line, or of a cell without colour: nothing is
  // carried into it.
  bool closes = false;
  if (cells[c].escapes()) {
    internal::ColourCarry carry;
    closes = carry.Next(autoFmt_ ? Title(h) : std::string(h)).closes;
  }
  const std::string_view tail = TailOf(l, closes);
  if (!autoFmt_ && tail.empty()) return h;
  scratch = autoFmt_ ? Title(h) : std::string(h);
  scratch += tail;
  return scratch;
}

std::string_view Layout::title(size_t line, size_t c, std::string& scratch) const {
  if (titleStore_ != nullptr) return titleOf(*titleStore_, line, c, scratch);
  const size_t at = c * headerHeight + line;
  const size_t from = at == 0 ? 0 : titleEnds_[at - 1];
  return std::string_view(titleText_).substr(from, titleEnds_[at] - from);
}

void Layout::appendTitles(const CellStore& store, bool autoFmt, size_t from) {
  titleEnds_.resize(headerHeight * n_);
  titleWidths_.resize(headerHeight * n_);
  internal::ColourCarry carry;
  std::string title;
  for (size_t c = from; c < n_; ++c) {
    carry.Clear();
    for (size_t line = 0; line < headerHeight; ++line) {
      const size_t at = c * headerHeight + line;
      const bool ellipsis = leftOut && c + 1 == n_;
      const bool own = ellipsis ? line == 0 : c < store.headerCells().size() && line < store.headerCells()[c].count();
      if (own) {
        const Line l = ellipsis ? Line{} : store.lineOf(store.headerCells()[c], line);
        const std::string_view h = ellipsis ? internal::kEllipsis : store.textOf(l);
        title = autoFmt ? Title(h) : std::string(h);
        // A colour set in a title's line stays inside its cell; a cut title
        // ends in an ellipsis.
        const internal::ColourCarry::Line colour = carry.Next(title);
        title += TailOf(l, colour.closes);
        titleWidths_[at] = Width(title);  // the reset counts nothing
        titleText_ += colour.prefix;
        titleText_ += title;
        longestTitle_ = std::max(longestTitle_, colour.prefix.size() + title.size());
      }
      titleEnds_[at] = titleText_.size();
    }
  }
  titleBytes_ = titleText_.size();
}

void Layout::setEdges(const std::string& newLine, const Style& s) {
  leftEdge = geometry_.leftEdge;
  rightEdge = geometry_.rightEdge;
  trimsShort_ = geometry_.trimsShort;
  leftV = Filled(s.left, geometry_.left, " ", 1);
  sepV = Filled(s.separator, geometry_.between, " ", 1);
  rightV = std::string(static_cast<size_t>(std::max<int64_t>(geometry_.right - Width(s.right), 0)), ' ') + s.right;
  edgeWidth = (leftEdge ? geometry_.left : 0) + (rightEdge ? geometry_.right : 0) +
              (n_ > 0 ? geometry_.between * int64_t(n_ - 1) : 0);
  // Without a right edge no line ends in blanks: a short row's ends at its
  // last glyph, or at its text when the separator is all blanks.
  sepEnd = sepV;
  if (!rightEdge) {
    while (!sepEnd.empty() && sepEnd.back() == ' ') sepEnd.pop_back();
  }
  sepEnd += newLine;
  rightEnd = (rightEdge ? rightV : std::string()) + newLine;
}

void Layout::setFrameBytes(const std::string& newLine) {
  newLineBytes_ = newLine.size();
  widthRuns_.resize(n_ / kWidthRun);
  size_t sum = 0;
  for (size_t c = 0; c < n_; ++c) {
    sum += static_cast<size_t>(widths[c]);
    if ((c + 1) % kWidthRun == 0) widthRuns_[c / kWidthRun] = sum;
  }
  fullLineBound_ = boundOf(n_);
}

size_t Layout::boundOf(size_t k) const {
  // Its edges, paddings, closing edge and line break: each cell has its edge
  // before it (the left edge, or none, for the first) and its blanks on
  // either side, but the first's before it without a left edge and the last
  // one's after it where it ends a full line.
  size_t frame = newLineBytes_ + (k < n_ ? sepV.size() : rightEdge ? rightV.size() : 0);
  if (k > 0) {
    frame += (leftEdge ? leftV.size() + 1 : 0) + (k - 1) * (sepV.size() + 1) + k;
    if (trimsAfter(k - 1, n_)) --frame;
  }
  size_t sum = k >= kWidthRun ? widthRuns_[k / kWidthRun - 1] : 0;
  for (size_t c = k - k % kWidthRun; c < k; ++c) sum += static_cast<size_t>(widths[c]);
  return frame + sum;
}

RuleText Layout::rule(const Style::Rule& g, bool drawn, bool marks) const {
  RuleText r;
  r.draw = drawn && g.draw;
  if (!r.draw) return r;
  r.horizontal = g.horizontal;
  r.horizontalWidth = Width(g.horizontal);
  r.marks = marks;
  if (leftEdge) r.left = Filled(g.left, geometry_.left, g.horizontal, r.horizontalWidth);
  r.junction = Filled(g.junction, geometry_.between, g.horizontal, r.horizontalWidth);
  if (rightEdge) r.right = Filled(g.right, geometry_.right, g.horizontal, r.horizontalWidth);
  return r;
}

Layout::Marks Layout::marksOf(const RuleText& r, size_t c) const {
  const int64_t run = padBefore(c) + widths[c] + padAfter(c, n_);
  const int64_t a = aligns[c];
  // Numbers on their points stand flush right, as a reader aligns "--:".
  Marks m{r.marks && (a == ALIGN_LEFT || a == ALIGN_CENTER),
          r.marks && (a == ALIGN_RIGHT || a == ALIGN_CENTER || a == ALIGN_DECIMAL), run};
  if (m.left + m.right > run) m.left = m.right = false;
  m.fill = run - m.left - m.right;
  return m;
}

void Layout::segment(const RuleText& r, size_t c, std::string& out) const {
  run(r, c, out);
  out += c + 1 < n_ ? r.junction : r.right;
}

void RuleText::fill(std::string& out, int64_t cols, bool spacesFirst) const {
  if (!spacesFirst || cols <= 0 || horizontalWidth <= 0) return Fill(out, horizontal, horizontalWidth, cols);
  Spaces(out, cols % horizontalWidth);
  internal::AppendRepeated(out, horizontal, static_cast<uint64_t>(cols / horizontalWidth));
}

void Layout::run(const RuleText& r, size_t c, std::string& out) const {
  out.clear();
  const Marks m = marksOf(r, c);
  if (m.left) out += ':';
  Fill(out, r.horizontal, r.horizontalWidth, m.fill);
  if (m.right) out += ':';
}

size_t Layout::ruleBytes(const RuleText& r) const {
  if (!r.draw) return 0;
  // A run of glyphs, and spaces for what a whole glyph does not fill.
  auto runBytes = [&](int64_t cols) -> size_t {
    if (cols <= 0) return 0;
    if (r.horizontalWidth <= 0) return static_cast<size_t>(cols);
    return static_cast<size_t>(cols / r.horizontalWidth) * r.horizontal.size() +
           static_cast<size_t>(cols % r.horizontalWidth);
  };
  size_t bytes = r.left.size();
  for (size_t c = 0; c < n_; ++c) {
    const Marks m = marksOf(r, c);
    bytes += m.left + m.right + runBytes(m.fill) + (c + 1 < n_ ? r.junction.size() : r.right.size());
  }
  return bytes;
}

Placed Layout::placeHeader(size_t line, size_t c, size_t count, std::string& scratch) const {
  std::string_view text = title(line, c, scratch);
  const int64_t a = headerAligns[c];
  const int64_t width = titleStore_ != nullptr ? Width(text) : titleWidths_[c * headerHeight + line];
  const int64_t gap = std::max<int64_t>(widths[c] - width, 0);
  const int64_t before = a == ALIGN_RIGHT ? gap : a == ALIGN_LEFT ? 0 : gap / 2;
  if (!trimsAfter(c, count)) return {before, text, gap - before};
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);  // nothing follows: no blanks end the line
  return {before, text, 0};
}

void Layout::nameLeftOut(const CellStore& store, std::string_view hint, int64_t width, const std::string& newLine) {
  leftOutNote.clear();
  if (!leftOut) return;
  const size_t shown = n_ - 1, n = store.columns(), headers = store.headerCells().size();
  std::string note = std::to_string(n - shown) + (n - shown == 1 ? " column" : " columns") + " not shown:";
  internal::ColourCarry carry;
  for (size_t c = shown; c < n; ++c) {
    note += c == shown ? " " : ", ";
    // Header names are text from outside, shown as their cells would be.
    const std::string name = c < headers ? SafeCell(store.headerText(c)) : std::string();
    note += name.empty() ? std::to_string(c + 1) : name;
    // A colour a name sets ends with it, as it would in its cell.
    carry.Clear();
    if (carry.Next(name).closes) note += internal::kColourReset;
  }
  if (!hint.empty()) note += " (" + std::string(hint) + ")";
  internal::LineWrapper wrapper;
  // A name that is a value is broken too, rather than a line made wider.
  if (wrapper.Wrap(note, width, internal::LongWords::kBreak, internal::Words::kAsShown) > width) {
    wrapper.Wrap(note, width, internal::LongWords::kBreak, internal::Words::kAsWritten);
  }
  carry.Clear();
  for (const internal::LineSpan& line : wrapper.Lines()) {
    const std::string_view piece = wrapper.Text().substr(line.begin, line.size);
    const internal::ColourCarry::Line colour = carry.Next(piece);
    leftOutNote += colour.prefix;
    leftOutNote += piece;
    if (colour.closes) leftOutNote += internal::kColourReset;
    leftOutNote += newLine;
  }
}

}  // namespace gridtext
