#include "cli/tables.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "gridtext/text.h"
#include "gridtext/util.h"

namespace cli {
namespace {

// The header alignment that goes with a data alignment given by --align.
int64_t HeaderFor(int64_t align) {
  switch (align) {
    case gridtext::ALIGN_LEFT:
    case gridtext::ALIGN_RIGHT:
    case gridtext::ALIGN_CENTER:
      return align;
    case gridtext::ALIGN_DECIMAL:
      return gridtext::ALIGN_RIGHT;
    default:
      return gridtext::ALIGN_DEFAULT;  // `a`: the module's own header rule
  }
}

}  // namespace

Tables::Tables(const Settings& settings, gridtext::Sink& out, gridtext::Options layout)
    : settings_(settings),
      out_(out),
      layout_(std::move(layout)),
      picks_(settings.columns),
      keyed_(settings, *this, picks_.ShowNewColumn()) {
  layout_.autoFmt = false;  // titles are made here, before the visible forms
  layout_.fillRows = true;
}

void Tables::StartFile(std::string_view name) {
  file_ = name;
  ++filesStarted_;
  if (settings_.header) {
    headerNext_ = true;
  } else if (!t_.table && t_.rows == 0) {
    t_.file = name;
  }
}

bool Tables::sameHeader(Fields fields) const {
  if (!t_.hasHeader || fields.size() != t_.header.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] != t_.header[i]) return false;
  }
  return true;
}

bool Tables::fail(std::string message, int status) {
  error_ = std::move(message);
  status_ = status;
  return false;
}

bool Tables::keeps() const {
  // A streamed table is made when it starts, of the records kept until
  // then, so that it may start before its N have come.
  if (settings_.stream) return true;
  return picks_.WaitForWidth();
}

bool Tables::checkPicks(bool fix) {
  std::string error = picks_.Check(t_.widest, t_.hasHeader ? &t_.header : nullptr, t_.file, fix);
  return error.empty() || fail(std::move(error), 2);
}

void Tables::ensureTable() {
  if (t_.table || t_.leftOut || keeps()) return;
  picks_.Place(&t_.header);
  if (picks_.None()) {
    leaveOut();
    return;
  }
  t_.table.emplace(makeTable(0));
}

void Tables::leaveOut() {
  t_.leftOut = true;
  t_.kept.drain([](const RecordSpool::Record&) {});
  notes_.push_back(gridtext::SafeMessage(t_.file) + ": none of the columns --columns picks; its table is left out");
}

bool Tables::NamesFound() {
  if (!error_.empty()) return false;
  std::string error = picks_.Unnamed(tablesEnded_, lastFile_);
  return error.empty() || fail(std::move(error), 2);
}

bool Tables::Add(Fields fields, int64_t line, bool plain) {
  if (status_ != 0) return false;
  const std::optional<size_t>& stream = settings_.stream;
  if (headerNext_) {
    headerNext_ = false;
    if (sameHeader(fields)) return true;
    if (t_.hasHeader || t_.rows > 0 || t_.table) {
      if (!Finish()) return false;
    }
    // The header is kept beside the table only where it is read again: to
    // tell the next file's header, to find the columns picked, or to make
    // the table later. The table's own copy serves the rest.
    if (!lastFile() || !picks_.All() || keeps()) {
      t_.header.text.reserve(TextBytes(fields));
      t_.header.ends.reserve(fields.size());
      for (std::string_view f : fields) {
        t_.header.text += f;
        t_.header.ends.push_back(t_.header.text.size());
      }
    }
    t_.hasHeader = true;
    t_.widest = fields.size();
    t_.file = file_;
    ensureTable();
    if (t_.table && asIs(plain) && !settings_.title) {
      making_.width = fields.size();
      t_.table->SetHeader(fields);
    } else if (t_.table) {
      put(fields, true);
    }
    return true;
  }
  if (t_.started) return streamRecord(fields, line, plain);
  t_.widest = std::max(t_.widest, fields.size());
  ++t_.rows;
  if (t_.leftOut) return true;
  // A streamed table's records are kept until it starts, with the record
  // that makes its N (with 0, its first) or on a pause (Settle).
  if (stream) {
    t_.kept.push(fields, TextBytes(fields));
    return t_.rows < std::max<size_t>(*stream, 1) || start(true);
  }
  ensureTable();
  if (t_.table) {
    putRecord(fields, plain, making_, *t_.table);
  } else {
    t_.kept.push(fields, TextBytes(fields));
  }
  return true;
}

gridtext::Table Tables::makeTable(size_t streamAt) {
  gridtext::Options o = layout_;
  // Each column past those --align names is aligned by what it holds: as
  // numbers, its header right, where every cell that is not empty is one.
  o.align = gridtext::ALIGN_AUTO;
  o.columnAlign = settings_.align;
  o.headerColumnAlign.clear();
  for (int64_t a : settings_.align) o.headerColumnAlign.push_back(HeaderFor(a));
  if (settings_.headerAlign) {
    o.hAlign = *settings_.headerAlign;
    o.headerColumnAlign.clear();
  }
  o.stream = streamAt;
  // A later record with more fields, or a new key, adds columns.
  o.growColumns = GrowsColumns(settings_);
  return gridtext::NewWriter(out_, std::move(o));
}

// Once a record, shown is inlined: on short records a call costs as much as
// what it does.
template <class Cells>
[[gnu::always_inline]] inline std::span<const std::string_view> Tables::shown(const Cells& fields, bool header,
                                                                             Making& making) const {
  const size_t n = fields.size();
  const bool titles = header && settings_.title, raw = settings_.raw;
  const size_t m = picks_.Count(n);
  std::vector<std::string_view>& row_ = making.row;
  std::vector<std::string>& made_ = making.made;
  if (row_.size() < m) row_.resize(m);
  std::string_view* row = row_.data();
  bool made = false;
  size_t shownCells = 0;  // up to the last cell that is not empty
  for (size_t k = 0; k < m; ++k) {
    const size_t j = picks_.Column(k);
    std::string_view cell = j < n ? fields[j] : std::string_view();
    if (titles || (!raw && gridtext::NeedsSafeCell(cell))) [[unlikely]] {
      if (!made) {
        made_.clear();
        made_.reserve(m);  // the views into it must not move
        made = true;
      }
      made_.push_back(titles ? gridtext::Title(cell) : gridtext::SafeCell(cell));
      if (titles && !raw) made_.back() = gridtext::SafeCell(made_.back());
      cell = made_.back();
    }
    row[k] = cell;
    if (!cell.empty()) shownCells = k + 1;
  }
  // The table fills what a row lacks with empty cells: those at its end are
  // left to it, but for a row that makes it wider, whose width it takes.
  if (header || m > making.width) {
    shownCells = m;
    making.width = std::max(making.width, m);
  }
  return std::span<const std::string_view>(row_).first(shownCells);
}

template <class Cells>
void Tables::put(const Cells& fields, bool header) {
  const std::span<const std::string_view> cells = shown(fields, header, making_);
  if (header) {
    // A header none of whose fields are picked is still a header, of empty
    // cells: one is enough, the table fills the rest.
    static constexpr std::string_view kEmpty[] = {{}};
    t_.table->SetHeader(cells.empty() ? std::span<const std::string_view>(kEmpty) : cells);
    t_.headerCells = std::max<size_t>(cells.size(), 1);
  } else {
    t_.table->Append(cells);
  }
}

void Tables::AddKeys(Fields keys) {
  for (std::string_view k : keys) {
    t_.header.text += k;
    t_.header.ends.push_back(t_.header.text.size());
  }
  t_.widest = std::max(t_.widest, t_.header.size());
  if (!t_.table) return;  // made with them
  const std::span<const std::string_view> cells = shown(t_.header, true, making_);
  if (cells.size() > t_.headerCells) t_.table->SetHeader(cells.subspan(t_.headerCells));
  t_.headerCells = std::max(t_.headerCells, cells.size());
}

template <class Into>
void Tables::putRecord(Fields fields, bool plain, Making& making, Into& into) const {
  if (!asIs(plain)) {
    into.Append(shown(fields, false, making));
    return;
  }
  size_t m = fields.size();
  if (m > making.width) {
    making.width = m;
  } else {
    while (m > 0 && fields[m - 1].empty()) --m;  // the table fills them
  }
  into.Append(fields.first(m));
}
template void Tables::putRecord(Fields, bool, Making&, gridtext::Table&) const;

// A chunk's records made into rows of a batch of the table being made, on
// the thread that reads the chunk; what the table counts of its records
// added up as it is taken.
class Tables::RowChunk final : public ChunkTarget::Chunk {
 public:
  RowChunk(const Tables& tables, gridtext::Table::Batch batch, size_t width)
      : tables_(tables), batch_(std::move(batch)) {
    making_.width = width;
  }
  void Add(const Record& r) override {
    widest_ = std::max(widest_, r.fields.size());
    ++rows_;
    tables_.putRecord(r.fields, r.plain, making_, batch_);
  }

 private:
  friend class Tables;
  const Tables& tables_;
  gridtext::Table::Batch batch_;
  Making making_;
  size_t widest_ = 0, rows_ = 0;
};

bool Tables::TakesChunks() const {
  return !settings_.stream && status_ == 0 && !headerNext_ && t_.table && !t_.leftOut;
}

std::unique_ptr<ChunkTarget::Chunk> Tables::NewChunk() {
  // A chunk leaves a row's empty cells at its end to the table only where
  // its own rows, or the table's before it was made, are as wide: it may
  // keep some that one thread would leave, which the table fills alike.
  if (spare_.empty()) return std::make_unique<RowChunk>(*this, t_.table->NewBatch(), making_.width);
  auto chunk = std::make_unique<RowChunk>(*this, std::move(spare_.back()), making_.width);
  spare_.pop_back();
  return chunk;
}

void Tables::TakeChunks(std::span<Chunk* const> chunks) {
  std::vector<gridtext::Table::Batch> batches;
  batches.reserve(chunks.size());
  for (Chunk* chunk : chunks) {
    auto& c = static_cast<RowChunk&>(*chunk);
    t_.widest = std::max(t_.widest, c.widest_);
    t_.rows += c.rows_;
    making_.width = std::max(making_.width, c.making_.width);
    batches.push_back(std::move(c.batch_));
  }
  spare_.reserve(spare_.size() + batches.size());
  t_.table->AppendBatches(batches);
  for (gridtext::Table::Batch& b : batches) spare_.push_back(std::move(b));
}

bool Tables::Finish() {
  if (!error_.empty()) return false;
  if (settings_.stream) return endStreamed();
  if (!t_.hasHeader && t_.rows == 0) return true;
  if (!checkPicks(!t_.table)) return false;
  ++tablesEnded_;
  lastFile_ = t_.file;
  if (!t_.table && !t_.leftOut && picks_.None()) leaveOut();
  if (!t_.leftOut) {
    if (!t_.table) madeOfKept(0);
    tables_.push_back(std::move(*t_.table));
  }
  t_ = Current();
  // Scratch as large as the widest row, not needed while the table renders.
  making_ = Making();
  spare_.clear();  // the table's, which no other takes
  picks_.Release();
  return true;
}

void Tables::madeOfKept(size_t streamAt) {
  t_.table.emplace(makeTable(streamAt));
  if (t_.hasHeader) put(t_.header, true);
  t_.kept.drain([&](const RecordSpool::Record& r) { put(r, false); });
}

void Tables::Render() {
  for (size_t i = 0; i < tables_.size(); ++i) {
    if (i > 0) out_.Write(layout_.newLine);
    tables_[i].Render();
  }
}

}  // namespace cli
