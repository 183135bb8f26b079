/*
 * Stores a table's cells by appending each one's text to a single buffer and keeping small records
 * that point into it by offset. Short printable cells take a quick path; others are measured in
 * full and, where they break, wrap or are cut, laid out as several lines in a line table. Records
 * whose fields are too small for a cell move to a side array. Appending a data row either
 * completes or restores the arrays to their earlier sizes. Column widths are folded in as cells
 * arrive, while decimal blocks and least widths are computed on demand and count as stale once
 * appended_ has moved on.
 */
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
#include "gridtext/internal/bytes.h"
#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"
#include "gridtext/number.h"
#include "gridtext/small_copy.h"
#include "gridtext/util.h"
#include "gridtext/wrap_internal.h"

namespace gridtext {
namespace {

// Each side takes its own maximum, so the result can be wider than any one number: {3, 1} folded
// with {1, 3} gives {3, 3}, room for both once their points line up.
void Fold(DecimalBlock& into, DecimalBlock b) {
  into.whole = std::max(into.whole, b.whole);
  into.fraction = std::max(into.fraction, b.fraction);
}

// Also thrown by asCell for a cell of more than kMaxLines lines, not just for a line of too many
// bytes.
[[noreturn, gnu::cold]] void LineTooLong() { throw std::length_error("gridtext: line too long"); }

}  // namespace

// Counts are added to what is already held. The + 1 for bases_ covers a run that begins on a block
// boundary: with blocks of 4, the 5 cells 4 to 8 start blocks at 4 and at 8, which is (5 >> 2) +
// 1.
void CellStore::reserve(size_t rows, size_t cellCount, size_t bytes) {
  rows_.reserve(rows_.size() + rows);
  cells.reserve(cells.size() + cellCount);
  bases_.reserve(bases_.size() + (cellCount >> StoredCell::kBlockShift) + 1);
  text.reserve(text.size() + bytes);
  if (how_.refit) cellOwn.reserve(cellOwn.size() + cellCount);
}

// A line that a Cell's own fields cannot hold becomes a one-line entry in lineTable, and the Cell
// then carries that entry's index in place of a text offset.
inline Cell CellStore::cellOf(const Line& l) {
  if (Cell::Holds(l)) [[likely]] return Cell::Of(l);
  lineTable.push_back(l);
  return Cell::Lines(lineTable.size() - 1, 1, l.escapes);
}

// The size is checked before anything is stored, so a refused line leaves text untouched. MakeLine
// must run before extend, because text.size() is the line's offset only until the bytes are added.
inline Cell CellStore::storeLine(std::string_view line, int64_t width, bool escapes) {
  if (line.size() > static_cast<size_t>(INT32_MAX)) LineTooLong();
  const Line l = MakeLine(text.size(), line, width, escapes);
  internal::CopySmall(text.extend(line.size()), line.data(), line.size());
  return cellOf(l);
}



// A fresh slot holds no cell yet, so it must not be asked whether it is spilled; the test of fresh
// comes first for that reason. The escapes flag is copied into the slot beside the index into
// spills_.
void CellStore::spill(StoredCell& slot, const Cell& cell, bool fresh) {
  if (!fresh && slot.spilled()) {  // its place, used again
    spills_[slot.spill()] = cell;
    slot = StoredCell::Spilled(slot.spill(), cell.escapes());
    return;
  }
  spills_.push_back(cell);
  slot = StoredCell::Spilled(spills_.size() - 1, cell.escapes());
}

// Copies nothing: the line's bytes must already be in text at off, and only their measurements are
// added.
void CellStore::addLine(size_t off, std::string_view line, bool escapes) {
  lineTable.push_back(MakeLine(off, line, DisplayWidth(line), escapes));
}

// Turns the lines added to lineTable since firstLine into m's cell. A single line that fits a Cell
// is taken back out of the table, so that only cells needing entries there keep them. Otherwise
// the cell has escapes if one of its lines has.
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

[[gnu::always_inline]] inline bool CellStore::plainFits(std::string_view str, int64_t limit) const {
  // When nothing wraps or cuts, the limit has no say. With a limit of 10, the 12 bytes of "hello
  // world!" are refused here under autoWrap or truncate, but may pass without them.
  const bool cuts = how_.autoWrap || how_.truncate;  // whether a width past the limit matters
  return str.size() <= internal::kShortText && (!cuts || static_cast<int64_t>(str.size()) <= limit) &&
         internal::scan::ShortPrintable(str.data(), str.size()) && (how_.format->asIs == nullptr || how_.format->asIs(str));
}

// The quick path can use the byte count as both the width and the own width, since plainFits
// admits only text of one column a byte. Its extra stays 0, as there are no escapes or cuts to
// print around.
[[gnu::always_inline]] inline CellStore::Measured CellStore::measure(std::string_view str, int64_t limit, bool header) {
  if (plainFits(str, limit)) [[likely]] {
    const auto width = static_cast<int64_t>(str.size());
    return {storeLine(str, width, false), width, width};
  }
  return measureSlowly(str, limit, header);
}

// Requires plainFits to have accepted str and startBlock to have run for cell i, as the offset is
// stored relative to the block's base. When that distance or another field does not fit, the full
// Line goes through cellOf and into spills_.
[[gnu::always_inline]] inline void CellStore::storePlain(size_t i, std::string_view str) {
  const size_t off = text.size();
  const internal::Number n = internal::NumberOf(str);
  internal::CopySmall(text.extend(str.size()), str.data(), str.size());
  // Short text is within a StoredCell's fields but for its block's end.
  if (!StoredCell::Plain(off - bases_[i >> StoredCell::kBlockShift], static_cast<uint32_t>(str.size()), n.point,
                         n.decimal, cells[i])) [[unlikely]] {
    spill(cells[i], cellOf(MakeLine(off, str, static_cast<int64_t>(str.size()), false)), true);
  }
}

// Tries three routes in turn: a format with its own writer stores one line as written; a text
// without breaks or escapes that needs no cutting is stored as a single line; the rest is copied
// whole into text and handed to layOut.
CellStore::Measured CellStore::measureSlowly(std::string_view str, int64_t limit, bool header) {
  if (how_.format->write != nullptr) {
    // One line as the format writes it, never wrapped: a reader wraps.
    if (!how_.format->asIs(str)) {
      // written_ is reused from cell to cell, so str is a view of it only until the next cell is
      // written; storeLine copies the bytes before that.
      written_.clear();
      how_.format->write(str, written_);
      str = written_;
    }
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
  // Noted before extend, base is where this cell's text begins, and layOut makes its lines from
  // there. The steps below edit only the stored copy, so str still has its '\n' bytes for
  // keepBreaks to find.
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
    // Takes the widest of the cell's own lines before they are joined: "ab\ncdef" gives 4, though
    // the joined "ab cdef" is 7 columns wide.
    ForEachLine(str, [&](size_t, std::string_view raw) { own = std::max(own, DisplayWidth(raw)); });
    if (reflows()) {
      keepBreaks(base, str);
      std::replace(stored, stored + str.size(), '\n', ' ');
    }
  }
  return layOut(base, str.size(), own, header, {limit});
}

// Lines are visited in order because a colour left open by one is carried into the next. The carry
// is cleared first, so no colour passes from one cell to another. A cell with neither escapes nor
// a cut adds nothing and is not read.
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

// The pointer from must point into cells, as the cells' index is worked out from its distance to
// the start. That index is needed to find each cell's block base.
size_t CellStore::rowBytesSlowly(const Row& row, const StoredCell* from, internal::ColourCarry& carry) const {
  size_t bytes = 0;
  const auto first = static_cast<size_t>(from - cells.data());
  for (size_t c = 0; c < row.count; ++c) {
    const Cell cell = cellAt(first + c);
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
    // A cut line's stored text does not include the ellipsis, so its columns are added to the
    // title's.
    const int64_t ellipsis = l.cut ? DisplayWidth(internal::kEllipsis) : 0;
    width = std::max(width, DisplayWidth(Title(line)) + ellipsis);
  }
  return width;
}

// The column must exist before cs_ is indexed, hence ensureColumns first. The width is only ever
// raised here, and the cell itself is returned for the caller to keep.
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
  // With 2 header cells already there, 3 new keys go to columns 2 to 4.
  const size_t at = headers_.size();  // printed after the existing cells, so measured there
  headers_.reserve(at + keys.size());
  // Room at once: a million columns are not grown to by doubling.
  cs_.reserve(at + keys.size());
  if (how_.refit) limits.reserve(at + keys.size());
  if (how_.refit) headerOwn.reserve(at + keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const Measured m = parseDimension(keys.begin()[i], static_cast<int64_t>(at + i), kHeaderRow);
    headers_.push_back(m.cell);
    // Counted per cell, which makes the kept decimal blocks and least widths stale.
    ++appended_;
    if (how_.refit) headerOwn.push_back({static_cast<int32_t>(m.own), static_cast<uint32_t>(keys.begin()[i].size())});
  }
}

// Works in three stages: make room, measure and store each cell under the try, then update the
// column kinds and let keepRow fold in the widths. Nothing that describes the columns' contents
// changes until all the cells have been stored.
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
  // New entries say kNoneYet, so those left by a row that is taken back claim nothing about their
  // columns.
  if (kinds_.size() < n) kinds_.resize(n, kNoneYet);
  const size_t first = cells.size(), textBefore = text.size(), linesBefore = lineTable.size(),
               ownBefore = cellOwn.size(), basesBefore = bases_.size(), spillsBefore = spills_.size();
  cells.extend(n);
  bases_.reserve(bases_.size() + (n >> StoredCell::kBlockShift) + 1);
  bool extras = false;
  try {
    for (size_t i = 0; i < n; ++i) {
      const std::string_view str = row.begin()[i];
      // Must come before the cell's text is stored, because a block's base is the size of text at
      // that moment.
      startBlock(first + i);
      // Cells covered by narrowed skip the quick path even when plain, since each of their
      // column's limits has to be checked.
      if (i >= narrowed.size() && plainFits(str, how_.mW)) [[likely]] {
        storePlain(first + i, str);
        rowWidths[i] = static_cast<int64_t>(str.size());
        if (how_.refit) cellOwn.push_back({static_cast<int32_t>(str.size()), static_cast<uint32_t>(str.size())});
        continue;
      }
      Measured m = i < narrowed.size() ? measureStreamed(str, narrowed[i]) : measure(str, how_.mW, false);
      extras = extras || m.extra > 0;
      setCell(first + i, m.cell, true);
      rowWidths[i] = m.width;
      if (how_.refit) cellOwn.push_back({static_cast<int32_t>(m.own), static_cast<uint32_t>(str.size())});
    }
  } catch (...) {
    // Every array the cells were added to goes back to its earlier size. That suffices for spills_
    // too, because fresh slots only add to its end and never overwrite an older entry.
    cells.resize(first);
    bases_.resize(basesBefore);
    spills_.resize(spillsBefore);
    text.resize(textBefore);
    lineTable.resize(linesBefore);
    cellOwn.resize(ownBefore);
    // breaks_ holds ascending offsets into text, so the entries from textBefore onwards are
    // exactly this row's.
    breaks_.erase(std::lower_bound(breaks_.begin(), breaks_.end(), textBefore), breaks_.end());
    throw;
  }
  uint8_t* kinds = kinds_.data();
  for (size_t i = 0; i < n; ++i) {
    // Empty cells do not count, and kOther is final: "12", "" and "3.5" leave a column at
    // kNumbers, then "n/a" makes it kOther whatever follows.
    if (kinds[i] == kOther || row.begin()[i].empty()) continue;
    kinds[i] = readsAsNumber(first + i, row.begin()[i]) ? kNumbers : kOther;
  }
  keepRow(n, extras);
}

// Replays the column's past limits on one cell. With limits 20 and then 10, an uncut cell 15
// columns wide is left alone at 20 and laid out again at 10. The text is stored once, by measure;
// later layouts reuse it from base.
CellStore::Measured CellStore::measureStreamed(std::string_view str, std::span<const Request> narrowed) {
  const size_t base = text.size();  // where measure stores the text, whole
  Measured m = measure(str, how_.mW, false);
  if (how_.format->cellsWhole) return m;  // never wrapped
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

// Column widths, limits and kinds are left alone, so later rows are still measured against what
// the dropped ones established. rowsByCount_ must go because it holds indexes into rows_.
void CellStore::dropRows() {
  rows_.resize(0);
  cells.resize(0);
  bases_.resize(0);
  spills_.resize(0);
  deadSpills_ = 0;
  text.resize(0);
  lineTable.resize(0);
  headerHeight_ = 0;
  cellOwn.resize(0);
  headers_.clear();
  headerOwn.clear();
  breaks_.clear();
  rowsByCount_.clear();
  liveLines_ = 0;
  // A drop counts as a change as well, or the blocks and least widths of the dropped cells would
  // still pass for current.
  ++appended_;
}

// Only the cells go: the header's text and lines stay where they are, so the offsets held by data
// cells remain right.
void CellStore::dropHeader() {
  headers_.clear();
  headerOwn.clear();
  headerHeight_ = 0;
  ++appended_;
}

// Only grows. New columns start at width 0 and, with refit, at the limit mW and as not yet laid
// out again.
void CellStore::ensureColumns(size_t n) {
  if (n <= cs_.size()) return;
  cs_.resize(n);
  if (how_.refit) {
    limits.resize(n, how_.mW);
    refitted_.resize(n, false);
  }
}

// Reads the first n entries of rowWidths, which append must have filled; entries past n may belong
// to an earlier, longer row.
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

// Cells lie row after row, so i runs on across rows of different lengths. keepRow has made cs_ at
// least as long as each row, which keeps col within blocks_. A column past the end has an empty
// block.
DecimalBlock CellStore::decimalBlock(size_t c) const {
  if (blocksAt_ != appended_) {
    // Every column at once, in one pass over the cells.
    blocks_.assign(cs_.size(), DecimalBlock{});
    size_t i = 0;
    for (const Row& row : rows_) {
      for (size_t col = 0; col < row.count; ++col) Fold(blocks_[col], decimalBlockAt(i++));
    }
    blocksAt_ = appended_;
  }
  return c < blocks_.size() ? blocks_[c] : DecimalBlock{};
}

// Starts from an empty block rather than folding into the old one, because a new layout can make
// the maximum smaller.
void CellStore::redoBlock(size_t c) {
  if (blocksAt_ != appended_) return;  // read afresh when next asked for
  DecimalBlock block;
  for (const RowAt& at : rowsByCount_) {  // indexed by layOutColumn
    // Rows with the most cells come first, so the first one too short ends the search: for c = 3
    // and counts 5, 3, 1, only the row of 5 is read.
    if (rows_[at.row].count <= c) break;
    Fold(block, decimalBlockAt(at.first + c));
  }
  blocks_[c] = block;
}

// Offsets are kept from the start of text, not of the cell. As text grows at its end, they come
// out in ascending order, which the binary searches over breaks_ rely on.
void CellStore::keepBreaks(size_t base, std::string_view str) {
  if (!how_.ownLines) return;
  for (size_t at = internal::FindByte(str, '\n'); at != std::string_view::npos; at = internal::FindByte(str, '\n', at + 1)) {
    breaks_.push_back(base + at);
  }
}

// Merges two ordered sources of breaks, taking the nearer each time. For "a b\nc" at start 100
// with breaks {101}, the break at 101 - 100 = 1 gives "a", the '\n' at 3 gives "b", and the rest
// is "c"; the 5 bytes are each read once, so 5 is returned.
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
    // Bounding by text.size() keeps out breaks of later cells, which also follow start in the
    // list, when no '\n' is left in this one.
    if (from != breaks.end() && *from - start < std::min(end, text.size())) end = *from++ - start;
    if (end == std::string_view::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 1;
    // Searches again only once the last '\n' found has been used up; a recorded break before it
    // leaves next as it is.
    if (next != std::string_view::npos && next < at) {
      next = internal::FindByte(text, '\n', at);
      read += (next == std::string_view::npos ? text.size() : next + 1) - at;
    }
  }
  out.push_back(text.substr(at));
  return read;
}

// Needs refit, as the text's length comes from cellOwn; the lines in the table may show only part
// of it.
void CellStore::ownLinesOf(size_t i, std::vector<std::string_view>& out) const {
  const size_t start = textStartAt(i);
  const std::string_view given(text.data() + start, cellOwn[i].bytes);
  if (how_.truncate) {
    out.push_back(given);
    return;
  }
  SplitOwnLines(given, start, breaks_, out);
}

// The template bodies are in this source file, so each type that callers elsewhere pass needs its
// instantiation here, or the program will not link.
template void CellStore::setHeader(const std::vector<std::string>&);
template void CellStore::setHeader(const std::span<const std::string_view>&);
template void CellStore::setHeader(const std::initializer_list<std::string_view>&);
template void CellStore::append(const std::vector<std::string>&, std::span<const std::vector<CellStore::Request>>);
template void CellStore::append(const std::span<const std::string_view>&, std::span<const std::vector<CellStore::Request>>);
template void CellStore::append(const std::initializer_list<std::string_view>&,
                                std::span<const std::vector<CellStore::Request>>);
template void CellStore::append(const std::vector<std::string_view>&, std::span<const std::vector<CellStore::Request>>);

// Runs from the first line's start to the last line's end, so spaces or breaks dropped between
// wrapped lines are included.
std::string_view CellStore::cellTextOf(const Cell& cell) const {
  const size_t start = textStart(cell);
  return {text.data() + start, textEnd(cell) - start};
}

// For a cell of several lines off() is an index into lineTable; otherwise it is the text offset
// itself.
size_t CellStore::textStart(const Cell& cell) const {
  return cell.several() ? lineTable[cell.off()].off : cell.off();
}

size_t CellStore::textEnd(const Cell& cell) const {
  const Line last = lineOf(cell, cell.count() - 1);
  return last.off + last.len;
}

// Rereads all header and data cells when appended_ has changed since the last reading, and
// otherwise answers from least_. A column past the end gets zeros.
CellStore::Least CellStore::leastWidths(size_t c) const {
  if (leastAt_ != appended_) {
    // Every column at once, in one pass over the cells.
    least_.assign(cs_.size(), LeastKept{});
    // Clamps to 32 bits, the size least_ keeps, so that a larger width does not wrap round.
    auto narrow = [](int64_t w) { return static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX)); };
    auto fold = [&](size_t col, std::string_view cell, bool header) {
      // Values are kept whole only when cells are not truncated, and titles matter only for header
      // cells.
      const Least l = LeastOf(cell, header, header && how_.titles, !how_.truncate);
      least_[col].word = std::max(least_[col].word, narrow(l.word));
      least_[col].character = std::max(least_[col].character, narrow(l.character));
    };
    for (size_t h = 0; h < headers_.size(); ++h) fold(h, cellTextOf(headers_[h]), true);
    size_t i = 0;
    for (const Row& row : rows_) {
      for (size_t col = 0; col < row.count; ++col, ++i) {
        const StoredCell& s = cells[i];
        // A cell that is not spilled is a single line, so that line's text is all there is to
        // read; a spilled one may have several, and its text is taken across them.
        fold(col, s.spilled() ? cellTextOf(spills_[s.spill()]) : textOf(s.line(bases_[i >> StoredCell::kBlockShift])),
             false);
      }
    }
    leastAt_ = appended_;
  }
  return c < least_.size() ? Least{least_[c].word, least_[c].character} : Least{};
}

}  // namespace gridtext
