// CellStore::appendStores: the rows of stores measured elsewhere (batches
// filled on other threads) added after a store's own, their offsets moved
// past its text and lines, and what the columns' cells measure folded in.
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "gridtext/cell_store.h"
#include "gridtext/internal/on_threads.h"

namespace gridtext {

void CellStore::appendStore(CellStore&& from) {
  CellStore* one[] = {&from};
  appendStores(one, 1);
}

void CellStore::appendStores(std::span<CellStore* const> from, size_t threads) {
  // Where each store's rows, cells, text, lines, kept widths and breaks go.
  // spills: the store's spilled cells, then those its cells spill here.
  struct At {
    size_t rows, cells, text, lines, own, breaks, spills;
  };
  std::vector<At> at(from.size() + 1);
  at[0] = {rows_.size(), cells.size(), text.size(), lineTable.size(), cellOwn.size(), breaks_.size(), spills_.size()};
  size_t columns = cs_.size();
  for (size_t i = 0; i < from.size(); ++i) {
    const CellStore& f = *from[i];
    at[i + 1] = {at[i].rows + f.rows_.size(),   at[i].cells + f.cells.size(), at[i].text + f.text.size(),
                 at[i].lines + f.lineTable.size(), at[i].own + f.cellOwn.size(), at[i].breaks + f.breaks_.size(),
                 0};
    columns = std::max(columns, f.cs_.size());
  }
  if (at.back().text > Cell::kMaxOff) throw std::length_error("gridtext: table too large");
  // The base of each block of cells begun here: its first cell's offset
  // (text only grows, so that it is the least of the block's), counted
  // here. A cell whose offset from it is past what a StoredCell holds is
  // spilled: counted first, so that each store knows where its go.
  const size_t firstBlock = (at[0].cells + (size_t{1} << StoredCell::kBlockShift) - 1) >> StoredCell::kBlockShift;
  const size_t lastBlock = (at.back().cells + (size_t{1} << StoredCell::kBlockShift) - 1) >> StoredCell::kBlockShift;
  std::vector<uint64_t> newBases(lastBlock - firstBlock);
  for (size_t b = firstBlock, i = 0; b < lastBlock; ++b) {
    const size_t g = b << StoredCell::kBlockShift;
    while (at[i + 1].cells <= g) ++i;
    newBases[b - firstBlock] = at[i].text + from[i]->textStart(from[i]->cellAt(g - at[i].cells));
  }
  auto baseOf = [&](size_t d) {
    const size_t b = d >> StoredCell::kBlockShift;
    return b < firstBlock ? bases_[b] : newBases[b - firstBlock];
  };
  // Data cell j of store i as it is kept here, or false where it spills.
  auto packed = [&](size_t i, size_t j, StoredCell& out) {
    const CellStore& f = *from[i];
    Line l = f.cells[j].line(f.bases_[j >> StoredCell::kBlockShift]);
    l.off += at[i].text;
    return StoredCell::Inline(l, baseOf(at[i].cells + j), out);
  };
  std::vector<size_t> spilling(from.size());
  internal::OnThreads(from.size(), threads, [&](size_t i) {
    StoredCell out;
    for (size_t j = 0; j < from[i]->cells.size(); ++j) {
      if (!from[i]->cells[j].spilled() && !packed(i, j, out)) ++spilling[i];
    }
  });
  for (size_t i = 0; i < from.size(); ++i) at[i + 1].spills = at[i].spills + from[i]->spills_.size() + spilling[i];
  const At& end = at.back();
  // Room for everything first: what follows cannot fail, so that a merge
  // that throws leaves this store as it was.
  rows_.reserve(end.rows);
  cells.reserve(end.cells);
  text.reserve(end.text);
  lineTable.reserve(end.lines);
  cellOwn.reserve(end.own);
  bases_.reserve(lastBlock);
  spills_.reserve(end.spills);
  breaks_.reserve(end.breaks);
  cs_.reserve(columns);
  kinds_.reserve(columns);
  if (how_.refit) {
    limits.reserve(columns);
    refitted_.reserve(columns);
  }
  // The columns' decimal blocks and least widths are each store's folded,
  // where this store's are known: read on the threads, a store each,
  // rather than in one pass over every cell when the plan asks.
  const bool folds = rows_.empty() || (blocksAt_ == appended_ && (!how_.refit || leastAt_ == appended_));
  std::vector<DecimalBlock> blocks;
  std::vector<LeastKept> least;
  if (folds) {
    internal::OnThreads(from.size(), threads, [&](size_t i) {
      from[i]->decimalBlock(0);
      if (how_.refit) from[i]->leastWidths(0);
    });
    if (how_.refit) leastWidths(0);  // the header's, when there are no rows
    blocks.assign(columns, DecimalBlock{});
    if (!rows_.empty()) std::copy(blocks_.begin(), blocks_.end(), blocks.begin());
    if (how_.refit) {
      least.assign(columns, LeastKept{});
      std::copy(least_.begin(), least_.end(), least.begin());
    }
  }

  ensureColumns(columns);
  if (kinds_.size() < columns) kinds_.resize(columns, kNoneYet);
  for (const CellStore* f : from) {
    for (size_t c = 0; c < f->cs_.size(); ++c) cs_[c] = std::max(cs_[c], f->cs_[c]);
    // Other beats numbers, numbers beat nothing yet: as if the rows had come here.
    for (size_t c = 0; c < f->kinds_.size(); ++c) kinds_[c] = std::max(kinds_[c], f->kinds_[c]);
  }
  rows_.extend(end.rows - at[0].rows);
  cells.extend(end.cells - at[0].cells);
  text.extend(end.text - at[0].text);
  lineTable.extend(end.lines - at[0].lines);
  cellOwn.extend(end.own - at[0].own);
  bases_.append(newBases.data(), newBases.size());
  spills_.extend(end.spills - at[0].spills);
  breaks_.resize(end.breaks);
  internal::OnThreads(from.size(), threads, [&](size_t i) {
    CellStore& f = *from[i];
    const At& a = at[i];
    std::copy(f.text.begin(), f.text.end(), text.begin() + a.text);
    Line* line = lineTable.begin() + a.lines;
    for (Line l : f.lineTable) {
      l.off += a.text;
      *line++ = l;
    }
    Cell* spilled = spills_.begin() + a.spills;
    for (Cell c : f.spills_) {
      // A cell of several lines points into the line table, one line into the text.
      c.setOff(c.off() + (c.several() ? a.lines : a.text));
      *spilled++ = c;
    }
    for (size_t j = 0; j < f.cells.size(); ++j) {
      const StoredCell cell = f.cells[j];
      StoredCell& out = cells[a.cells + j];
      if (cell.spilled()) {
        out = StoredCell::Spilled(a.spills + cell.spill(), cell.escapes());
      } else if (!packed(i, j, out)) {
        Line l = cell.line(f.bases_[j >> StoredCell::kBlockShift]);
        l.off += a.text;
        *spilled = Cell::Of(l);  // a line short enough to be packed fits a Cell
        out = StoredCell::Spilled(static_cast<size_t>(spilled++ - spills_.begin()), l.escapes);
      }
    }
    std::copy(f.rows_.begin(), f.rows_.end(), rows_.begin() + a.rows);
    std::copy(f.cellOwn.begin(), f.cellOwn.end(), cellOwn.begin() + a.own);
    std::transform(f.breaks_.begin(), f.breaks_.end(), breaks_.begin() + static_cast<ptrdiff_t>(a.breaks),
                   [&](uint64_t b) { return b + a.text; });
  });
  for (const CellStore* f : from) deadSpills_ += f->deadSpills_;
  ++appended_;
  if (folds) {
    for (const CellStore* f : from) {
      for (size_t c = 0; c < f->blocks_.size(); ++c) {
        blocks[c].whole = std::max(blocks[c].whole, f->blocks_[c].whole);
        blocks[c].fraction = std::max(blocks[c].fraction, f->blocks_[c].fraction);
      }
      for (size_t c = 0; how_.refit && c < f->least_.size(); ++c) {
        least[c].word = std::max(least[c].word, f->least_[c].word);
        least[c].character = std::max(least[c].character, f->least_[c].character);
      }
    }
    blocks_ = std::move(blocks);
    blocksAt_ = appended_;
    if (how_.refit) {
      least_ = std::move(least);
      leastAt_ = appended_;
    }
  }
  // The stores emptied, their room kept for the rows they take next.
  for (CellStore* f : from) {
    f->dropRows();
    f->cs_.clear();
    f->kinds_.clear();
    f->limits.clear();
    f->refitted_.clear();
  }
}

}  // namespace gridtext
