// CellStore::appendStore: the rows of a store measured elsewhere (a batch
// filled on another thread) added after a store's own, their offsets moved
// past its text and lines.
#include <algorithm>
#include <stdexcept>

#include "gridtext/cell_store.h"

namespace gridtext {

void CellStore::appendStore(CellStore&& from) {
  const size_t textBase = text.size(), lineBase = lineTable.size();
  if (textBase + from.text.size() > Cell::kMaxOff) throw std::length_error("gridtext: table too large");
  // Room for everything first: what follows cannot fail, so that a merge
  // that throws leaves this store as it was.
  const size_t n = std::max(cs_.size(), from.cs_.size());
  rows_.reserve(rows_.size() + from.rows_.size());
  cells.reserve(cells.size() + from.cells.size());
  text.reserve(textBase + from.text.size());
  lineTable.reserve(lineBase + from.lineTable.size());
  cellOwn.reserve(cellOwn.size() + from.cellOwn.size());
  breaks_.reserve(breaks_.size() + from.breaks_.size());
  cs_.reserve(n);
  kinds_.reserve(n);
  if (how_.refit) {
    limits.reserve(n);
    refitted_.reserve(n);
  }

  ensureColumns(n);
  for (size_t c = 0; c < from.cs_.size(); ++c) cs_[c] = std::max(cs_[c], from.cs_[c]);
  if (kinds_.size() < from.kinds_.size()) kinds_.resize(from.kinds_.size(), kNoneYet);
  // Other beats numbers, numbers beat nothing yet: as if the rows had come here.
  for (size_t c = 0; c < from.kinds_.size(); ++c) kinds_[c] = std::max(kinds_[c], from.kinds_[c]);
  text.append(from.text.data(), from.text.size());
  for (Line l : from.lineTable) {
    l.off += textBase;
    lineTable.push_back(l);
  }
  Cell* out = cells.extend(from.cells.size());
  for (Cell c : from.cells) {
    // A cell of several lines points into the line table, one line into the text.
    c.setOff(c.off() + (c.several() ? lineBase : textBase));
    *out++ = c;
  }
  rows_.append(from.rows_.data(), from.rows_.size());
  cellOwn.append(from.cellOwn.data(), from.cellOwn.size());
  for (uint64_t b : from.breaks_) breaks_.push_back(b + textBase);
  ++appended_;

  from.dropRows();
  from.cs_.clear();
  from.kinds_.clear();
  from.limits.clear();
  from.refitted_.clear();
}

}  // namespace gridtext
