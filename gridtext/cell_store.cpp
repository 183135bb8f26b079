#include "gridtext/cell_store.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>

#include "gridtext/ascii_scan.h"
#include "gridtext/cut.h"
#include "gridtext/markdown.h"
#include "gridtext/internal/bytes.h"
#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"
#include "gridtext/number.h"
#include "gridtext/small_copy.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"
#include "gridtext/wrap_internal.h"

namespace gridtext {
namespace {

void Fold(DecimalBlock& into, DecimalBlock b) {
  into.whole = std::max(into.whole, b.whole);
  into.fraction = std::max(into.fraction, b.fraction);
}

// Calls line() for each part of str between line breaks, with its offset: an
// empty text gives one empty line, a final line break a last empty one.
template <class F>
void ForEachLine(std::string_view str, F&& line) {
  for (size_t from = 0;;) {
    size_t end = internal::FindByte(str, '\n', from);
    line(from, str.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) return;
    from = end + 1;
  }
}

[[noreturn, gnu::cold]] void LineTooLong() { throw std::length_error("gridtext: line too long"); }

// Whether a data cell's text reads as a number, white space around it aside:
// where its one line is the text as given, as measuring read it.
bool ReadsAsNumber(const Cell& cell, std::string_view given) {
  if (!cell.several() && !cell.cut() && cell.bytes() == given.size()) return cell.number();
  return internal::NumberOf(given).point >= 0;
}

// What a text of printable ASCII cannot narrow below (CellStore::Least):
// a column a byte, and only spaces end words. With `values`, the values in
// a word are as narrow as a character; a header's words are never broken.
CellStore::Least LeastOfPrintable(std::string_view s, bool values, bool header) {
  CellStore::Least least;
  size_t from = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != ' ') continue;
    const std::string_view word = s.substr(from, i - from);
    const auto width = static_cast<int64_t>(word.size());
    least.word = std::max(least.word, width);
    if (header) {
      least.character = std::max(least.character, width);
    } else if (values && width > least.character && internal::MayHoldValue(word)) {
      least.character = std::max(least.character, internal::WidestUnbroken(word));
    }
    from = i + 1;
  }
  least.character = std::max<int64_t>(least.character, least.word > 0);
  return least;
}

}  // namespace

void CellStore::reserve(size_t rows, size_t cellCount, size_t bytes) {
  rows_.reserve(rows_.size() + rows);
  cells.reserve(cells.size() + cellCount);
  text.reserve(text.size() + bytes);
  if (how_.refit) cellOwn.reserve(cellOwn.size() + cellCount);
}

// A line of `width` columns at `off`; `escapes` when it may hold an ESC byte.
inline Line MakeLine(size_t off, std::string_view line, int64_t width, bool escapes) {
  const internal::Number n = internal::NumberOf(line);
  Line l{off, static_cast<uint32_t>(line.size()), static_cast<int32_t>(width), static_cast<int32_t>(n.point),
         n.decimal, 0, 0};
  l.escapes = escapes && !line.empty() && std::memchr(line.data(), '\x1b', line.size()) != nullptr;
  return l;
}

inline Cell CellStore::cellOf(const Line& l) {
  if (Cell::Holds(l)) [[likely]] return Cell::Of(l);
  lineTable.push_back(l);
  return Cell::Lines(lineTable.size() - 1, 1, l.escapes);
}

inline Cell CellStore::storeLine(std::string_view line, int64_t width, bool escapes) {
  if (line.size() > static_cast<size_t>(INT32_MAX)) LineTooLong();
  const Line l = MakeLine(text.size(), line, width, escapes);
  internal::CopySmall(text.extend(line.size()), line.data(), line.size());
  return cellOf(l);
}



void CellStore::addLine(size_t off, std::string_view line, bool escapes) {
  lineTable.push_back(MakeLine(off, line, DisplayWidth(line), escapes));
}

CellStore::Measured CellStore::asCell(size_t firstLine, Measured m) {
  const size_t count = lineTable.size() - firstLine;
  if (count > kMaxLines) LineTooLong();
  if (count == 1 && Cell::Holds(lineTable.back())) {
    m.cell = Cell::Of(lineTable.back());
    lineTable.pop_back();
  } else {
    bool escapes = false;
    for (size_t i = firstLine; i < lineTable.size(); ++i) escapes = escapes || lineTable[i].escapes;
    m.cell = Cell::Lines(firstLine, count, escapes);
  }
  return m;
}

bool CellStore::titled(std::string_view s) {
  if (!how_.titles || s.empty()) return false;
  titled_.clear();
  titledAt_.clear();
  bool differs = false;
  const bool eastAsian = internal::EastAsianMode();
  internal::UpperCaseWalk walk(s);
  for (internal::CasePiece p; walk.Next(&p);) {
    if (p.escape) {
      // Title keeps escape sequences as they are.
      titled_.append(s, p.at, p.size);
      for (size_t k = 0; k < p.size; ++k) titledAt_.push_back(static_cast<uint32_t>(p.at + k));
      continue;
    }
    differs = differs || internal::CodePointWidth(p.upper, eastAsian) != internal::CodePointWidth(p.cp, eastAsian);
    const size_t before = titled_.size();
    internal::AppendUtf8(titled_, p.upper);
    titledAt_.insert(titledAt_.end(), titled_.size() - before, static_cast<uint32_t>(p.at));
  }
  titledAt_.push_back(static_cast<uint32_t>(s.size()));
  return differs;
}

inline CellStore::Measured CellStore::measure(std::string_view str, int64_t limit, bool header) {
  // Short printable ASCII that fits: as wide as it is long, its own line.
  const bool cuts = how_.autoWrap || how_.truncate;  // whether a width past the limit matters
  if (str.size() <= internal::kShortText && (!cuts || static_cast<int64_t>(str.size()) <= limit) &&
      !how_.markdown && internal::scan::ShortPrintable(str.data(), str.size())) {
    const auto width = static_cast<int64_t>(str.size());
    return {storeLine(str, width, false), width, width};
  }
  return measureSlowly(str, limit, header);
}

CellStore::Measured CellStore::measureSlowly(std::string_view str, int64_t limit, bool header) {
  if (how_.markdown) {
    // One line as a pipe table holds it, never wrapped: a renderer wraps.
    markdown_.clear();
    internal::MarkdownCell(str, markdown_);
    str = markdown_;
    const int64_t width = DisplayWidth(str);
    Measured m{storeLine(str, width, true), width, width};
    if (header && how_.titles) m.width = widthWithTitles(m.cell, m.width);
    m.extra = extraBytes(m.cell);
    return m;
  }
  bool controls = false;
  int64_t width = internal::DisplayWidth(str, internal::EastAsianMode(), &controls);
  const bool cuts = how_.autoWrap || how_.truncate;  // whether a width past the limit matters
  // A truncated header is cut where its title reaches the limit (U+0345 is
  // 0 columns wide, its capital 1): one whose title is wider is laid out.
  const bool titleCut = how_.truncate && header && how_.titles && width <= limit && DisplayWidth(Title(str)) > limit;
  if (!controls && (width <= limit || !cuts) && !titleCut) {
    // Without line breaks or escapes, a text no wider than the limit is its
    // own single wrapped line: its words' widths and spaces add up to it.
    Measured m{storeLine(str, width, false), width, width};
    if (header && how_.titles) m.width = widthWithTitles(m.cell, m.width);
    return m;
  }
  if (str.size() > static_cast<size_t>(INT32_MAX)) LineTooLong();
  const size_t base = text.size();
  char* stored = text.extend(str.size());
  std::memcpy(stored, str.data(), str.size());
  // A reflowed or truncated cell's line breaks are spaces from here on; its
  // own lines' width is all that is kept of them.
  int64_t own = 0;
  if (how_.truncate) {
    keepBreaks(base, str);
    std::replace(stored, stored + str.size(), '\n', ' ');
    own = DisplayWidth({stored, str.size()});
  } else if (how_.autoWrap) {
    ForEachLine(str, [&](size_t, std::string_view raw) { own = std::max(own, DisplayWidth(raw)); });
    if (reflows()) {
      keepBreaks(base, str);
      std::replace(stored, stored + str.size(), '\n', ' ');
    }
  }
  return layOut(base, str.size(), own, header, {limit});
}

CellStore::Measured CellStore::layOut(size_t base, size_t len, int64_t own, bool header, const Request& r) {
  const int64_t limit = r.limit;
  // A header's words are kept whole while its column narrows to fit; only a
  // width set for it breaks them.
  const bool breakWords = r.breakWords && (!header || r.forced);
  const std::string_view stored(text.data() + base, len);
  const bool escapes = len > 0 && std::memchr(stored.data(), '\x1b', len) != nullptr;
  const size_t first = lineTable.size();
  Measured m{{}, 0, own};
  if (how_.truncate) {
    // One line: the text, or as much of it as leaves room for "…".
    Line l = MakeLine(base, stored, own, escapes);
    // A header is cut where its title reaches the limit (see titled).
    const bool byTitle = header && titled(stored);
    const internal::Truncation t = internal::TruncationAt(byTitle ? std::string_view(titled_) : stored, limit);
    if (t.cut) {
      const size_t keep = byTitle ? titledAt_[t.keep] : t.keep;
      const std::string_view kept = stored.substr(0, keep);
      l = MakeLine(base, kept, DisplayWidth(kept) + DisplayWidth(internal::kEllipsis), escapes);
      l.cut = 1;
      l.point = -1;  // the start of a text is no number of it
      l.decimal = 0;
    }
    lineTable.push_back(l);
    m.width = l.width;
  } else if (!how_.autoWrap && !r.forced) {
    ForEachLine(stored, [&](size_t at, std::string_view raw) {
      addLine(base + at, raw, escapes);
      m.width = std::max<int64_t>(m.width, lineTable.back().width);
    });
    m.own = m.width;
  } else {
    // Narrowed to fit, a header is wrapped by its title's widths: its
    // upper-cased copy is wrapped, and the lines found there are the same
    // code points here.
    const bool byTitle = header && r.fitting && titled(stored);
    const int64_t lim = byTitle ? limit : std::min(own, limit);
    m.width = lim;
    // Scratch space kept across cells (and tables) of this thread.
    thread_local internal::LineWrapper wrapper;
    auto TitledOffset = [&](size_t raw) {
      return static_cast<size_t>(std::lower_bound(titledAt_.begin(), titledAt_.end(), raw) - titledAt_.begin());
    };
    auto wrap = [&](size_t at, std::string_view paragraph) {
      // The paragraph holds no line break, so the lines are pieces of it.
      const std::string_view measured =
          byTitle ? std::string_view(titled_).substr(TitledOffset(at), TitledOffset(at + paragraph.size()) - TitledOffset(at))
                  : paragraph;
      // Words measured as they show: a coloured cell breaks where the same
      // cell without colour does.
      wrapper.Wrap(measured, lim, breakWords ? internal::LongWords::kBreak : internal::LongWords::kRaiseLimit,
                   internal::Words::kAsShown);
      for (const internal::LineSpan& span : wrapper.Lines()) {
        size_t from = span.begin, to = span.begin + span.size;
        if (byTitle) {
          const size_t t0 = TitledOffset(at);
          from = titledAt_[t0 + from] - at;
          to = titledAt_[t0 + to] - at;
        }
        addLine(base + at + from, paragraph.substr(from, to - from), escapes);
        if (breakWords && ((from > 0 && paragraph[from - 1] != ' ') || (to < paragraph.size() && paragraph[to] != ' '))) {
          // A piece of a broken word is no number, whatever its digits.
          lineTable.back().point = -1;
          lineTable.back().decimal = 0;
        }
        m.width = std::max<int64_t>(m.width, lineTable.back().width);
      }
    };
    if (reflows()) {
      wrap(0, stored);
    } else {
      ForEachLine(stored, wrap);
    }
  }
  m = asCell(first, m);
  if (header && how_.titles) m.width = widthWithTitles(m.cell, m.width);
  m.extra = extraBytes(m.cell);
  return m;
}

size_t CellStore::extraBytes(const Cell& cell, internal::ColourCarry& carry) const {
  if (!cell.escapes() && !cell.cut()) return 0;
  size_t extra = 0;
  carry.Clear();
  for (size_t i = 0; i < cell.count(); ++i) {
    const Line l = lineOf(cell, i);
    const internal::ColourCarry::Line c = carry.Next(textOf(l));
    extra += c.prefix.size() + TailOf(l, c.closes).size();
  }
  return extra;
}

size_t CellStore::rowBytesSlowly(const Row& row, const Cell* cells, internal::ColourCarry& carry) const {
  size_t bytes = 0;
  for (size_t c = 0; c < row.count; ++c) {
    const Cell& cell = cells[c];
    if (cell.several()) {
      for (size_t i = 0; i < cell.count(); ++i) bytes += lineOf(cell, i).len;
    } else {
      bytes += cell.bytes();
    }
    if (row.extras) bytes += extraBytes(cell, carry);
  }
  return bytes;
}

int64_t CellStore::widthWithTitles(const Cell& cell, int64_t width) const {
  // A title can be wider than its text (U+0345 upper-cases from 0 columns to
  // 1), or a blank one (" "): the column makes room for it. Titles of
  // printable ASCII never widen.
  for (size_t i = 0; i < cell.count(); ++i) {
    const Line l = lineOf(cell, i);
    const std::string_view line = textOf(l);
    if (std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) continue;
    const int64_t ellipsis = l.cut ? DisplayWidth(internal::kEllipsis) : 0;
    width = std::max(width, DisplayWidth(Title(line)) + ellipsis);
  }
  return width;
}

CellStore::Measured CellStore::parseDimension(std::string_view str, int64_t colKey, int64_t rowKey) {
  const Measured m = measure(str, how_.mW, rowKey == kHeaderRow);
  const auto col = static_cast<size_t>(colKey);
  ensureColumns(col + 1);
  cs_[col] = std::max(cs_[col], m.width);
  if (rowKey == kHeaderRow) headerHeight_ = std::max(headerHeight_, static_cast<int64_t>(m.cell.count()));
  return m;
}

template <class Cells>
void CellStore::setHeader(const Cells& keys) {
  const size_t at = headers_.size();  // printed after the existing cells, so measured there
  headers_.reserve(at + keys.size());
  if (how_.refit) headerOwn.reserve(at + keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const Measured m = parseDimension(keys.begin()[i], static_cast<int64_t>(at + i), kHeaderRow);
    headers_.push_back(m.cell);
    ++appended_;
    if (how_.refit) headerOwn.push_back({static_cast<int32_t>(m.own), static_cast<uint32_t>(keys.begin()[i].size())});
  }
}

template <class Cells>
void CellStore::append(const Cells& row, std::span<const std::vector<Request>> narrowed) {
  const size_t n = row.size();
  if (n >= (size_t{1} << 31)) throw std::length_error("gridtext: too many cells");
  // Room first for everything but the cells' own text and lines, so that a
  // row that throws while measuring is taken back whole, and the row's
  // bookkeeping after it cannot fail.
  if (rowWidths.size() < n) rowWidths.resize(n);
  cs_.reserve(n);
  if (how_.refit) {
    limits.reserve(n);
    refitted_.reserve(n);
    cellOwn.reserve(cellOwn.size() + n);
  }
  rows_.reserve(rows_.size() + 1);
  if (kinds_.size() < n) kinds_.resize(n, kNoneYet);
  const size_t first = cells.size(), textBefore = text.size(), linesBefore = lineTable.size(),
               ownBefore = cellOwn.size();
  Cell* out = cells.extend(n);
  bool extras = false;
  try {
    for (size_t i = 0; i < n; ++i) {
      const std::string_view str = row.begin()[i];
      Measured m = i < narrowed.size() ? measureStreamed(str, narrowed[i]) : measure(str, how_.mW, false);
      extras = extras || m.extra > 0;
      out[i] = m.cell;
      rowWidths[i] = m.width;
      if (how_.refit) cellOwn.push_back({static_cast<int32_t>(m.own), static_cast<uint32_t>(str.size())});
    }
  } catch (...) {
    cells.resize(first);
    text.resize(textBefore);
    lineTable.resize(linesBefore);
    cellOwn.resize(ownBefore);
    breaks_.erase(std::lower_bound(breaks_.begin(), breaks_.end(), textBefore), breaks_.end());
    throw;
  }
  uint8_t* kinds = kinds_.data();
  for (size_t i = 0; i < n; ++i) {
    if (kinds[i] == kOther || row.begin()[i].empty()) continue;
    kinds[i] = ReadsAsNumber(out[i], row.begin()[i]) ? kNumbers : kOther;
  }
  keepRow(n, extras);
}

CellStore::Measured CellStore::measureStreamed(std::string_view str, std::span<const Request> narrowed) {
  const size_t base = text.size();  // where measure stores the text, whole
  Measured m = measure(str, how_.mW, false);
  if (how_.markdown) return m;  // a pipe table's cells are never wrapped
  // Laid out as the table laid out those before it: again at each limit its
  // column was narrowed to where it was wider then, as layOutColumn does.
  int64_t before = how_.mW;
  for (const Request& r : narrowed) {
    if (widthAt(m.cell, m.own, before, false, false) > r.limit || m.cell.cut()) {
      m = layOut(base, str.size(), m.own, false, r);
    }
    before = r.limit;
  }
  return m;
}

int64_t CellStore::wrapCell(size_t c, int64_t width, bool cut) {
  Cell& cell = cells[c];
  const Kept kept = cellOwn[c];
  // Own lines or not: the frame is drawn.
  Measured m = layOut(textStart(cell), kept.bytes, kept.own, false, {.limit = width, .breakWords = true, .forced = true});
  // The wrapper raises its limit past the column for a character wider than
  // it: such lines are cut again by what they show, a value aside.
  if (cut && m.width > width) m = cutLines(m, width);
  cell = m.cell;
  if (m.extra > 0) rows_.back().extras = 1;  // colour carried where its lines now break
  rowWidths[c] = m.width;
  return m.width;
}

CellStore::Measured CellStore::cutLines(Measured m, int64_t width) {
  const size_t first = lineTable.size();
  for (size_t i = 0; i < m.cell.count(); ++i) {
    const Line l = lineOf(m.cell, i);
    if (l.width <= width) {
      lineTable.push_back(l);
      continue;
    }
    const std::string_view line = textOf(l);
    if (internal::IsValueWord(line)) {  // a value is shown whole, past its column
      lineTable.push_back(l);
      continue;
    }
    internal::Cutter cutter(line);
    for (size_t from = 0; from < line.size();) {
      internal::Cutter::Piece piece = cutter.CutFrom(from, width);
      if (piece.end == from) piece = cutter.CharacterAt(from);  // wider than the column
      addLine(l.off + from, line.substr(from, piece.end - from), l.escapes);
      lineTable.back().point = -1;  // a piece of a word is no number
      lineTable.back().decimal = 0;
      from = piece.end;
    }
  }
  m.width = 0;
  for (size_t i = first; i < lineTable.size(); ++i) m.width = std::max<int64_t>(m.width, lineTable[i].width);
  m = asCell(first, m);
  m.extra = extraBytes(m.cell);
  return m;
}

void CellStore::dropRows() {
  rows_.resize(0);
  cells.resize(0);
  text.resize(0);
  lineTable.resize(0);
  headerHeight_ = 0;
  cellOwn.resize(0);
  headers_.clear();
  headerOwn.clear();
  breaks_.clear();
  rowsByCount_.clear();
  liveLines_ = 0;
  ++appended_;
}

void CellStore::ensureColumns(size_t n) {
  if (n <= cs_.size()) return;
  cs_.resize(n);
  if (how_.refit) {
    limits.resize(n, how_.mW);
    refitted_.resize(n, false);
  }
}

void CellStore::keepRow(size_t n, bool extras) {
  ensureColumns(n);
  for (size_t i = 0; i < n; ++i) cs_[i] = std::max(cs_[i], rowWidths[i]);
  ++appended_;
  rows_.push_back({static_cast<uint32_t>(n), extras});
}

DecimalBlock CellStore::decimalBlockOfLines(const Cell& cell) const {
  DecimalBlock b;
  for (size_t i = 0; i < cell.count(); ++i) {
    const Line line = lineOf(cell, i);
    if (!line.isNumber()) continue;
    const auto [whole, fraction] = NumberParts(textOf(line), line);
    Fold(b, {whole, fraction});
  }
  return b;
}

DecimalBlock CellStore::decimalBlock(size_t c) const {
  if (blocksAt_ != appended_) {
    // Every column at once, in one pass over the cells.
    blocks_.assign(cs_.size(), DecimalBlock{});
    const Cell* cell = cells.data();
    for (const Row& row : rows_) {
      for (size_t col = 0; col < row.count; ++col) Fold(blocks_[col], decimalBlockOf(*cell++));
    }
    blocksAt_ = appended_;
  }
  return c < blocks_.size() ? blocks_[c] : DecimalBlock{};
}

void CellStore::redoBlock(size_t c) {
  if (blocksAt_ != appended_) return;  // read afresh when next asked for
  DecimalBlock block;
  for (const RowAt& at : rowsByCount_) {  // indexed by layOutColumn
    if (rows_[at.row].count <= c) break;
    Fold(block, decimalBlockOf(cells[at.first + c]));
  }
  blocks_[c] = block;
}

void CellStore::keepBreaks(size_t base, std::string_view str) {
  if (!how_.ownLines) return;
  for (size_t at = internal::FindByte(str, '\n'); at != std::string_view::npos; at = internal::FindByte(str, '\n', at + 1)) {
    breaks_.push_back(base + at);
  }
}

size_t SplitOwnLines(std::string_view text, uint64_t start, std::span<const uint64_t> breaks,
                     std::vector<std::string_view>& out) {
  // The next '\n' is searched for once, from where the last one was found:
  // a cell of many lines all reflowed holds none before its end.
  size_t next = internal::FindByte(text, '\n');
  size_t read = next == std::string_view::npos ? text.size() : next + 1;
  auto from = std::lower_bound(breaks.begin(), breaks.end(), start);
  size_t at = 0;
  for (;;) {
    // The next break: one reflowing turned into a space, or one left as it was.
    size_t end = next;
    if (from != breaks.end() && *from - start < std::min(end, text.size())) end = *from++ - start;
    if (end == std::string_view::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 1;
    if (next != std::string_view::npos && next < at) {
      next = internal::FindByte(text, '\n', at);
      read += (next == std::string_view::npos ? text.size() : next + 1) - at;
    }
  }
  out.push_back(text.substr(at));
  return read;
}

void CellStore::ownLinesOf(size_t i, std::vector<std::string_view>& out) const {
  const size_t start = textStart(cells[i]);
  const std::string_view given(text.data() + start, cellOwn[i].bytes);
  if (how_.truncate) {
    out.push_back(given);
    return;
  }
  SplitOwnLines(given, start, breaks_, out);
}

template void CellStore::setHeader(const std::vector<std::string>&);
template void CellStore::setHeader(const std::span<const std::string_view>&);
template void CellStore::setHeader(const std::initializer_list<std::string_view>&);
template void CellStore::append(const std::vector<std::string>&, std::span<const std::vector<CellStore::Request>>);
template void CellStore::append(const std::span<const std::string_view>&, std::span<const std::vector<CellStore::Request>>);
template void CellStore::append(const std::initializer_list<std::string_view>&,
                                std::span<const std::vector<CellStore::Request>>);
template void CellStore::append(const std::vector<std::string_view>&, std::span<const std::vector<CellStore::Request>>);

std::string_view CellStore::cellTextOf(const Cell& cell) const {
  const size_t start = textStart(cell);
  return {text.data() + start, textEnd(cell) - start};
}

size_t CellStore::textStart(const Cell& cell) const {
  return cell.several() ? lineTable[cell.off()].off : cell.off();
}

size_t CellStore::textEnd(const Cell& cell) const {
  const Line last = lineOf(cell, cell.count() - 1);
  return last.off + last.len;
}

int64_t CellStore::widthAt(const Cell& cell, int64_t own, int64_t limit, bool header, bool forced) const {
  int64_t width = how_.truncate ? 0 : how_.autoWrap || forced ? std::min(own, limit) : own;
  for (size_t i = 0; i < cell.count(); ++i) width = std::max<int64_t>(width, lineOf(cell, i).width);
  return header && how_.titles ? widthWithTitles(cell, width) : width;
}

CellStore::Least CellStore::leastOf(std::string_view s, bool header) const {
  if (s.size() <= internal::kShortText && internal::scan::ShortPrintable(s.data(), s.size())) {
    return LeastOfPrintable(s, !how_.truncate, header);
  }
  Least least;
  int64_t word = 0;  // the columns of the word so far
  size_t wordStart = 0;
  auto endWord = [&](size_t end) {
    least.word = std::max(least.word, word);
    if (header) {
      least.character = std::max(least.character, word);
    } else if (!how_.truncate && word > least.character) {
      const std::string_view w = s.substr(wordStart, end - wordStart);
      if (internal::MayHoldValue(w)) least.character = std::max(least.character, internal::WidestUnbroken(w));
    }
    word = 0;
    wordStart = end + 1;
  };
  const bool eastAsian = internal::EastAsianMode();
  internal::EscapeFinder escapes(s);
  for (size_t pos = 0; pos < s.size();) {
    if (s[pos] == '\x1b') {
      if (size_t n = escapes.LengthAt(pos); n > 0) {
        // Never cut, and a colour shows nothing; another escape shows as
        // DisplayWidth counts it.
        const int64_t shown = internal::AnsiLengthAt(s, pos) == n ? 0 : DisplayWidth(s.substr(pos, n));
        word += shown;
        least.character = std::max(least.character, shown);
        pos += n;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b == ' ' || b == '\n') {
      endWord(pos);
      ++pos;
      continue;
    }
    if (b > 0x20 && b < 0x7F) {  // printable ASCII, title or not
      ++word;
      least.character = std::max<int64_t>(least.character, 1);
      ++pos;
      continue;
    }
    char32_t cp = internal::DecodeAt(s, &pos);
    if (header && how_.titles) cp = internal::ToUpper(cp);
    const int width = internal::CodePointWidth(cp, eastAsian);
    word += width;
    least.character = std::max<int64_t>(least.character, width);
  }
  endWord(s.size());
  return least;
}

CellStore::Least CellStore::leastWidths(size_t c) const {
  if (leastAt_ != appended_) {
    // Every column at once, in one pass over the cells.
    least_.assign(cs_.size(), Least{});
    auto fold = [&](size_t col, const Cell& cell, bool header) {
      const Least l = leastOf(cellTextOf(cell), header);
      least_[col].word = std::max(least_[col].word, l.word);
      least_[col].character = std::max(least_[col].character, l.character);
    };
    for (size_t h = 0; h < headers_.size(); ++h) fold(h, headers_[h], true);
    const Cell* cell = cells.data();
    for (const Row& row : rows_) {
      for (size_t col = 0; col < row.count; ++col) fold(col, *cell++, false);
    }
    leastAt_ = appended_;
  }
  return c < least_.size() ? least_[c] : Least{};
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
  auto redo = [&](Cell& cell, Kept kept, bool header, size_t row) {
    const int64_t own = kept.own;
    // A cut cell is laid out again whatever its width says, as its line
    // shows only the start of its text.
    const int64_t now = widthAt(cell, own, limits[c], header, r.forced);
    if (!every && now <= limit && !cell.cut()) {
      width = std::max(width, now);
      return;
    }
    Measured m = layOut(textStart(cell), kept.bytes, own, header, r);
    changes.push_back({&cell, m, row});
    width = std::max(width, m.width);
  };
  if (c < headers_.size()) redo(headers_[c], headerOwn[c], true, SIZE_MAX);
  // Only the rows that reach column c: a ragged table of many columns would
  // otherwise pass over every row for each of them.
  indexRows();
  for (const RowAt& at : rowsByCount_) {
    if (rows_[at.row].count <= c) break;
    redo(cells[at.first + c], cellOwn[at.first + c], false, at.row);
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
    const size_t before = ch.cell->count(), after = ch.m.cell.count();
    *ch.cell = ch.m.cell;
    if (ch.row == SIZE_MAX) {
      headerShrank = headerShrank || after < before;
      headerHeight_ = std::max<int64_t>(headerHeight_, static_cast<int64_t>(after));
      continue;
    }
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
  if (lineTable.size() > 2 * std::max<size_t>(liveLines_, 1 << 12)) compactLines();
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
  for (Cell& cell : cells) relocate(cell);
  lineTable = std::move(fresh);
  liveLines_ = lineTable.size();
}

}  // namespace gridtext
