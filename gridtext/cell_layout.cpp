// Laying a cell's text out in lines, each of the three ways a table asks
// for (cut to one line, its own lines, wrapped), and a column's cells again
// at a width the plan gives.
#include <algorithm>
#include <cstring>

#include "gridtext/cell_measure.h"
#include "gridtext/cell_store.h"
#include "gridtext/cut.h"
#include "gridtext/number.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"
#include "gridtext/wrap_internal.h"

namespace gridtext {

CellStore::Measured CellStore::layOut(size_t base, size_t len, int64_t own, bool header, const Request& r) {
  const std::string_view stored(text.data() + base, len);
  const bool escapes = len > 0 && std::memchr(stored.data(), '\x1b', len) != nullptr;
  const size_t first = lineTable.size();
  Measured m{{}, 0, own};
  if (how_.truncate) {
    m.width = cutToLine(base, stored, own, header, r.limit, escapes);
  } else if (!how_.autoWrap && !r.forced) {
    m.width = m.own = ownLines(base, stored, escapes);
  } else {
    m.width = wrapped(base, stored, own, header, r, escapes);
  }
  m = asCell(first, m);
  if (header && how_.titles) m.width = widthWithTitles(m.cell, m.width);
  m.extra = extraBytes(m.cell);
  return m;
}

int64_t CellStore::cutToLine(size_t base, std::string_view stored, int64_t own, bool header, int64_t limit,
                             bool escapes) {
  // One line: the text, or as much of it as leaves room for "…".
  Line l = MakeLine(base, stored, own, escapes);
  // A header is cut where its title reaches the limit (see titled).
  const bool byTitle = header && titled(stored);
  const internal::Truncation t = internal::TruncationAt(byTitle ? std::string_view(titled_.text) : stored, limit);
  if (t.cut) {
    const size_t keep = byTitle ? titled_.at[t.keep] : t.keep;
    const std::string_view kept = stored.substr(0, keep);
    l = MakeLine(base, kept, DisplayWidth(kept) + DisplayWidth(internal::kEllipsis), escapes);
    l.cut = 1;
    l.point = -1;  // the start of a text is no number of it
    l.decimal = 0;
  }
  lineTable.push_back(l);
  return l.width;
}

int64_t CellStore::ownLines(size_t base, std::string_view stored, bool escapes) {
  int64_t width = 0;
  ForEachLine(stored, [&](size_t at, std::string_view raw) {
    addLine(base + at, raw, escapes);
    width = std::max<int64_t>(width, lineTable.back().width);
  });
  return width;
}

int64_t CellStore::wrapped(size_t base, std::string_view stored, int64_t own, bool header, const Request& r,
                           bool escapes) {
  // A header's words are kept whole while its column narrows to fit; only a
  // width set for it breaks them.
  const bool breakWords = r.breakWords && (!header || r.forced);
  // Narrowed to fit, a header is wrapped by its title's widths: its
  // upper-cased copy is wrapped, and the lines found there are the same
  // code points here.
  const bool byTitle = header && r.fitting && titled(stored);
  const int64_t lim = byTitle ? r.limit : std::min(own, r.limit);
  // Narrowed to fit, a cell is as wide as its lines: a limit that two-column
  // characters or a header's words leave a column short of is no width.
  int64_t width = r.fitting ? 0 : lim;
  // Scratch space kept across cells (and tables) of this thread.
  thread_local internal::LineWrapper wrapper;
  auto TitledOffset = [&](size_t raw) {
    return static_cast<size_t>(std::lower_bound(titled_.at.begin(), titled_.at.end(), raw) - titled_.at.begin());
  };
  auto wrap = [&](size_t at, std::string_view paragraph) {
    // The paragraph holds no line break, so the lines are pieces of it.
    const std::string_view measured =
        byTitle ? std::string_view(titled_.text).substr(TitledOffset(at), TitledOffset(at + paragraph.size()) - TitledOffset(at))
                : paragraph;
    // Words measured as they show: a coloured cell breaks where the same
    // cell without colour does.
    wrapper.Wrap(measured, lim, breakWords ? internal::LongWords::kBreak : internal::LongWords::kRaiseLimit,
                 internal::Words::kAsShown);
    for (const internal::LineSpan& span : wrapper.Lines()) {
      size_t from = span.begin, to = span.begin + span.size;
      if (byTitle) {
        const size_t t0 = TitledOffset(at);
        from = titled_.at[t0 + from] - at;
        to = titled_.at[t0 + to] - at;
      }
      addLine(base + at + from, paragraph.substr(from, to - from), escapes);
      if (breakWords && ((from > 0 && paragraph[from - 1] != ' ') || (to < paragraph.size() && paragraph[to] != ' '))) {
        // A piece of a broken word is no number, whatever its digits.
        lineTable.back().point = -1;
        lineTable.back().decimal = 0;
      }
      width = std::max<int64_t>(width, lineTable.back().width);
    }
  };
  if (reflows()) {
    wrap(0, stored);
  } else {
    ForEachLine(stored, wrap);
  }
  return width;
}

int64_t CellStore::wrapCell(size_t c, int64_t width, bool cut) {
  const Cell cell = cellAt(c);
  const Kept kept = cellOwn[c];
  // Own lines or not: the frame is drawn.
  Measured m = layOut(textStart(cell), kept.bytes, kept.own, false, {.limit = width, .breakWords = true, .forced = true});
  // The wrapper raises its limit past the column for a character wider than
  // it: such lines are cut again by what they show, a value aside.
  if (cut && m.width > width) m = cutLines(m, width);
  setCell(c, m.cell, false);
  if (m.extra > 0) rows_.back().extras = 1;  // colour carried where its lines now break
  rowWidths[c] = m.width;
  return m.width;
}

void CellStore::breakLine(const Line& l, int64_t width) {
  // What nothing else breaks (a value, a character wider than the column)
  // is broken at the column; a later piece is stored again after the text,
  // behind the mark that it goes on from the line above.
  thread_local std::vector<internal::BrokenPiece> pieces;
  pieces.clear();
  internal::BreakAtRoom(textOf(l), width, pieces);
  for (size_t p = 0, from = 0; p < pieces.size(); from = pieces[p++].end) {
    const size_t len = pieces[p].end - from;
    if (!pieces[p].marked) {
      addLine(l.off + from, textOf(l).substr(from, len), l.escapes);
    } else {
      const size_t at = text.size(), mark = internal::kContinued.size();
      char* to = text.extend(mark + len);
      std::memcpy(to, internal::kContinued.data(), mark);
      std::memcpy(to + mark, text.data() + l.off + from, len);
      addLine(at, std::string_view(text.data() + at, mark + len), l.escapes);
    }
    lineTable.back().point = -1;  // a piece of a value is no number
    lineTable.back().decimal = 0;
  }
}

CellStore::Measured CellStore::cutLines(Measured m, int64_t width) {
  const size_t first = lineTable.size();
  thread_local internal::LineWrapper wrapper;
  thread_local std::vector<internal::LineSpan> spans;
  for (size_t i = 0; i < m.cell.count(); ++i) {
    const Line l = lineOf(m.cell, i);
    // A truncated line is as short as it gets: its ellipsis is what is left.
    if (l.width <= width || l.cut) {
      lineTable.push_back(l);
      continue;
    }
    // A value wider than the column raised the wrapper's limit for the
    // words around it: those wrap again in the column, with the words of
    // the lines after them up to the next value (or own line), as one text.
    spans.clear();
    std::string_view line = textOf(l);
    if (!how_.truncate && !internal::IsValueWord(line)) {
      for (; i + 1 < m.cell.count(); ++i) {
        const Line next = lineOf(m.cell, i + 1);
        const size_t end = l.off + line.size();
        // Colour carried between lines stays as it was laid out.
        if (next.cut || next.escapes || l.escapes || next.off < end || internal::IsValueWord(textOf(next))) break;
        if (std::string_view(text.data() + end, next.off - end).find_first_not_of(' ') != std::string_view::npos) break;
        line = std::string_view(text.data() + l.off, next.off + next.len - l.off);
      }
      wrapper.Wrap(line, width, internal::LongWords::kBreak, internal::Words::kAsShown);
      spans.assign(wrapper.Lines().begin(), wrapper.Lines().end());
    }
    if (spans.empty()) spans.push_back({0, line.size()});
    for (const internal::LineSpan& span : spans) {
      // From the text each time: breaking a line may move it.
      const std::string_view piece(text.data() + l.off + span.begin, span.size);
      const int64_t shows = DisplayWidth(piece);
      if (shows <= width) {
        lineTable.push_back(MakeLine(l.off + span.begin, piece, shows, l.escapes));
      } else {
        breakLine(MakeLine(l.off + span.begin, piece, shows, l.escapes), width);
      }
      lineTable.back().point = -1;  // a piece of a word is no number
      lineTable.back().decimal = 0;
    }
  }
  m.width = 0;
  for (size_t i = first; i < lineTable.size(); ++i) m.width = std::max<int64_t>(m.width, lineTable[i].width);
  m = asCell(first, m);
  m.extra = extraBytes(m.cell);
  return m;
}

int64_t CellStore::widthAt(const Cell& cell, int64_t own, int64_t limit, bool header, bool forced) const {
  int64_t width = how_.truncate ? 0 : how_.autoWrap || forced ? std::min(own, limit) : own;
  for (size_t i = 0; i < cell.count(); ++i) width = std::max<int64_t>(width, lineOf(cell, i).width);
  return header && how_.titles ? widthWithTitles(cell, width) : width;
}

void CellStore::indexRows() {
  if (rowsByCount_.size() == rows_.size()) return;
  rowsByCount_.resize(rows_.size());
  uint64_t first = 0;
  for (size_t r = 0; r < rows_.size(); ++r) {
    rowsByCount_[r] = {r, first};
    first += rows_[r].count;
  }
  const auto wider = [&](const RowAt& a, const RowAt& b) { return rows_[a.row].count > rows_[b.row].count; };
  // Rows of as many cells each, the common case, are in order already.
  if (!std::is_sorted(rowsByCount_.begin(), rowsByCount_.end(), wider)) {
    std::stable_sort(rowsByCount_.begin(), rowsByCount_.end(), wider);
  }
}

void CellStore::restore() {
  if (!how_.refit) return;
  for (size_t c = 0; c < cs_.size(); ++c) {
    if (!refitted_[c]) continue;
    layOutColumn(c, {.limit = how_.mW}, true);
    keepLaidOut();
  }
}

int64_t CellStore::layOutColumn(size_t c, const Request& r) { return layOutColumn(c, r, false); }

int64_t CellStore::layOutColumn(size_t c, const Request& r, bool every) {
  const int64_t limit = r.limit;
  std::vector<Change>& changes = changes_;
  changes.clear();
  pending_ = {c, 0, limit, every, lineTable.size()};
  int64_t width = 0;
  // A cell no wider than the new limit wraps as it did: only the others are
  // laid out again.
  auto redo = [&](const Cell& cell, size_t at, Kept kept, bool header, size_t row) {
    const int64_t own = kept.own;
    // A cut cell is laid out again whatever its width says, as its line
    // shows only the start of its text.
    const int64_t now = widthAt(cell, own, limits[c], header, r.forced);
    if (!every && now <= limit && !cell.cut()) {
      width = std::max(width, now);
      return;
    }
    Measured m = layOut(textStart(cell), kept.bytes, own, header, r);
    changes.push_back({at, m, row});
    width = std::max(width, m.width);
  };
  if (c < headers_.size()) redo(headers_[c], c, headerOwn[c], true, SIZE_MAX);
  // Only the rows that reach column c: a ragged table of many columns would
  // otherwise pass over every row for each of them.
  indexRows();
  // widthAt's least, but for the cell's own lines' width.
  const int64_t cap = how_.truncate ? 0 : how_.autoWrap || r.forced ? limits[c] : INT64_MAX;
  for (const RowAt& at : rowsByCount_) {
    if (rows_[at.row].count <= c) break;
    const size_t i = at.first + c;
    if (const StoredCell& s = cells[i]; !every && !s.spilled() && !s.cut()) {
      // One line, not cut: its width as widthAt has it, read without the
      // cell made whole, and the line kept where it fits.
      const int64_t now = std::max<int64_t>(std::min<int64_t>(cellOwn[i].own, cap), s.line(0).width);
      if (now <= limit) {
        width = std::max(width, now);
        continue;
      }
    }
    redo(cellAt(i), i, cellOwn[i], false, at.row);
  }
  pending_.width = width;
  return width;
}

void CellStore::dropLaidOut() {
  lineTable.resize(pending_.keepLines);
  changes_.clear();
  pending_.column = SIZE_MAX;
}

void CellStore::keepLaidOut() {
  const size_t c = pending_.column;
  limits[c] = pending_.limit;
  // A column laid out at mW with words broken differs from its first layout too.
  refitted_[c] = !pending_.restore;
  cs_[c] = pending_.width;
  pending_.column = SIZE_MAX;
  bool headerShrank = false;
  for (const Change& ch : changes_) {
    const size_t after = ch.m.cell.count();
    if (ch.row == SIZE_MAX) {
      const size_t before = headers_[ch.cell].count();
      headers_[ch.cell] = ch.m.cell;
      headerShrank = headerShrank || after < before;
      headerHeight_ = std::max<int64_t>(headerHeight_, static_cast<int64_t>(after));
      continue;
    }
    setCell(ch.cell, ch.m.cell, false);
    if (ch.m.extra > 0) rows_[ch.row].extras = 1;  // a cut, or colour carried where lines now break
  }
  changes_.clear();
  if (headerShrank) {
    int64_t height = 0;
    for (const Cell& h : headers_) height = std::max<int64_t>(height, h.count());
    headerHeight_ = height;
  }
  redoBlock(c);  // narrowed lines may be numbers, or no longer
  // The lines the re-wrapped cells left behind are garbage: once it is as
  // large as what was live after the last copy, the lines are copied afresh
  // without it.
  if (lineTable.size() > 2 * std::max<size_t>(liveLines_, 1 << 12) ||
      deadSpills_ > std::max<size_t>(spills_.size() / 2, 1 << 12)) {
    compactLines();
  }
}

void CellStore::compactLines() {
  Array<Line> fresh;
  fresh.reserve(lineTable.size() / 2);
  auto relocate = [&](Cell& cell) {
    if (!cell.several()) return;
    const size_t first = fresh.size();
    fresh.append(lineTable.data() + cell.off(), cell.count());
    cell.setOff(first);
  };
  for (Cell& h : headers_) relocate(h);
  // The spilled data cells that are held, copied afresh too.
  Array<Cell> held;
  held.reserve(spills_.size() - deadSpills_);
  for (StoredCell& cell : cells) {
    if (!cell.spilled()) continue;
    Cell c = spills_[cell.spill()];
    relocate(c);
    held.push_back(c);
    cell = StoredCell::Spilled(held.size() - 1, c.escapes());
  }
  lineTable = std::move(fresh);
  liveLines_ = lineTable.size();
  spills_ = std::move(held);
  deadSpills_ = 0;
}

}  // namespace gridtext
