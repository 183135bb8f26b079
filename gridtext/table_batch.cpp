// Table::Batch: rows measured on a caller's thread, into a store of their
// own, and added to their table in order.
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/safe_row.h"
#include "gridtext/table.h"

namespace gridtext {

// Rows are measured into a CellStore that belongs to the batch, so several threads can each fill
// their own; the table then takes the stores over in span order, which fixes the row order.
Table::Batch::Batch(const Table& table)
    : store_(std::make_unique<CellStore>(table.store_->measuring())), safeText_(table.options_.safeText) {}
Table::Batch::Batch(Batch&&) noexcept = default;
Table::Batch& Table::Batch::operator=(Batch&&) noexcept = default;
// Defaulted here, where CellStore is complete, as deleting it through the unique_ptr requires.
Table::Batch::~Batch() = default;

template <class Cells>
void Table::Batch::append(const Cells& row) {
  if (safeText_ && SafeRow::Needed(row, false)) {
    // The temporary SafeRow lives until the end of this statement, so its cells outlast the append
    // that reads them.
    store_->append(SafeRow(row, false).cells());
  } else {
    store_->append(row);
  }
}

void Table::Batch::Append(const std::vector<std::string>& row) { append(row); }
void Table::Batch::Append(std::span<const std::string_view> row) { append(row); }
void Table::Batch::Append(std::initializer_list<std::string_view> row) { append(row); }
size_t Table::Batch::Rows() const { return store_->rows().size(); }

Table::Batch Table::NewBatch() const {
  if (streams_) throw std::logic_error("gridtext: a streamed table takes no batches");
  return Batch(*this);
}

// Nothing is moved out here: the span points at the caller's own batch, which keeps its store and
// can be filled again.
void Table::AppendBatch(Batch&& batch) { AppendBatches(std::span<Batch>(&batch, 1)); }

void Table::AppendBatches(std::span<Batch> batches) {
  if (streams_) throw std::logic_error("gridtext: a streamed table takes no batches");
  std::vector<CellStore*> stores;
  stores.reserve(batches.size());
  // Borrowed pointers; the batches still own their stores.
  for (Batch& b : batches) stores.push_back(b.store_.get());
  store_->appendStores(stores, options_.threads);
}

}  // namespace gridtext
