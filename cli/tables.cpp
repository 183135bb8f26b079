#include "cli/tables.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "cli/visible.h"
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

// Blocks are large enough that mapping them costs nothing beside filling
// them, and small beside any table worth the trouble.
constexpr size_t kBlockSize = size_t{4} << 20;
// A record in a block: its field count, with kWide set when its text is too
// long for 32-bit offsets; where each field starts in its text and where the
// last ends (32 or 64 bits each); the text; padding to a multiple of 8.
constexpr uint32_t kWide = uint32_t{1} << 31;

// The bytes of a record's fields.
size_t TextBytes(Fields fields) {
  size_t bytes = 0;
  for (std::string_view f : fields) bytes += f.size();
  return bytes;
}

}  // namespace

Tables::Blocks::Blocks(Blocks&& o) noexcept
    : blocks_(std::move(o.blocks_)), records_(std::exchange(o.records_, 0)) {
  o.blocks_.clear();
}

Tables::Blocks& Tables::Blocks::operator=(Blocks&& o) noexcept {
  if (this != &o) {
    release();
    blocks_ = std::move(o.blocks_);
    o.blocks_.clear();
    records_ = std::exchange(o.records_, 0);
  }
  return *this;
}

Tables::Blocks::~Blocks() { release(); }

void Tables::Blocks::release() {
  for (Block& b : blocks_) {
    if (b.data != nullptr) munmap(b.data, b.size);
  }
  blocks_.clear();
  records_ = 0;
}

// Once a record, push and shown are inlined: on short records a
// call costs as much as what it does.
[[gnu::always_inline]] inline void Tables::Blocks::push(Fields fields, size_t text) {
  const size_t n = fields.size();
  if (n >= kWide) throw std::length_error("gridtext: too many fields");
  const bool wide = text > UINT32_MAX;
  const size_t offsets = (wide ? 8 : 4) * (n + 1);
  const size_t bytes = (4 + offsets + text + 7) & ~size_t{7};
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < bytes) grow(bytes);
  Block& b = blocks_.back();
  char* at = b.data + b.used;
  b.used += bytes;
  ++records_;
  const uint32_t head = static_cast<uint32_t>(n) | (wide ? kWide : 0);
  std::memcpy(at, &head, 4);
  char* starts = at + 4;
  char* to = starts + offsets;
  auto copy = [&](auto offset) {  // offset: uint32_t or uint64_t
    for (std::string_view f : fields) {
      std::memcpy(starts, &offset, sizeof offset);
      starts += sizeof offset;
      if (!f.empty()) std::memcpy(to, f.data(), f.size());
      to += f.size();
      offset += static_cast<decltype(offset)>(f.size());
    }
    std::memcpy(starts, &offset, sizeof offset);
  };
  if (wide) {
    copy(uint64_t{0});
  } else {
    copy(uint32_t{0});
  }
}

void Tables::Blocks::grow(size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t size = bytes <= kBlockSize ? kBlockSize : (bytes + page - 1) / page * page;
  blocks_.reserve(blocks_.size() + 1);
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  blocks_.push_back({static_cast<char*>(p), size, 0});
}

template <class F>
void Tables::Blocks::drain(F&& fn) {
  for (Block& b : blocks_) {
    for (const char* p = b.data; p < b.data + b.used;) {
      uint32_t head;
      std::memcpy(&head, p, 4);
      Record r;
      r.count_ = head & ~kWide;
      r.wide_ = (head & kWide) != 0;
      r.starts_ = p + 4;
      r.text_ = r.starts_ + (r.wide_ ? 8 : 4) * (size_t{r.count_} + 1);
      p += (static_cast<size_t>(r.text_ - p) + r.at(r.count_) + 7) & ~size_t{7};
      fn(r);
    }
    munmap(b.data, b.size);
    b.data = nullptr;
  }
  blocks_.clear();
  records_ = 0;
}

Tables::Tables(const Settings& settings, gridtext::Sink& out, gridtext::Options layout)
    : settings_(settings), out_(out), layout_(std::move(layout)) {
  layout_.autoFmt = false;  // titles are made here, before the visible forms
  layout_.fillRows = true;
  for (const ColumnPick& pick : settings_.columns) toLastColumn_ = toLastColumn_ || pick.last == 0;
  toLastColumn_ = toLastColumn_ || settings_.columns.empty();
  // A new key is a new last column: only a range to the last column shows it.
  keyed_.toLastColumn = settings_.columns.empty();
  for (const ColumnPick& pick : settings_.columns) {
    keyed_.toLastColumn = keyed_.toLastColumn || (pick.name.empty() && pick.last == 0);
  }
}

void Tables::StartFile(std::string_view name) {
  file_ = name;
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
  const std::vector<ColumnPick>& picks = settings_.columns;
  for (size_t i = 0; i < picks.size(); ++i) {
    if (picks[i].name.empty() && picks[i].last == 0 && i + 1 < picks.size()) return true;
  }
  return false;
}

void Tables::ensureTable() {
  if (t_.table || keeps()) return;
  t_.table.emplace(makeTable(0));
  // The columns before a last range to the last column stand where they
  // are whatever the width; the range's take what each record has.
  picked_.clear();
  pickedFrom_ = settings_.columns.empty() ? 0 : SIZE_MAX;
  for (const ColumnPick& pick : settings_.columns) {
    if (!pick.name.empty()) {
      size_t j = 0;
      while (j < t_.header.size() && t_.header[j] != pick.name) ++j;
      picked_.push_back(j);  // past the header when it is not there: an error at the end
    } else if (pick.last == 0) {
      pickedFrom_ = static_cast<size_t>(pick.first) - 1;
    } else {
      for (int64_t j = pick.first; j <= pick.last; ++j) picked_.push_back(static_cast<size_t>(j) - 1);
    }
  }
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
    size_t bytes = 0;
    for (std::string_view f : fields) bytes += f.size();
    t_.header.text.reserve(bytes);
    t_.header.ends.reserve(fields.size());
    for (std::string_view f : fields) {
      t_.header.text += f;
      t_.header.ends.push_back(t_.header.text.size());
    }
    t_.hasHeader = true;
    t_.widest = fields.size();
    t_.file = file_;
    ensureTable();
    if (t_.table && asIs(plain) && !settings_.title) {
      t_.width = fields.size();
      t_.table->SetHeader(fields);
    } else if (t_.table) {
      put(fields, true);
    }
    return true;
  }
  if (t_.started) return streamRecord(fields, line, plain);
  t_.widest = std::max(t_.widest, fields.size());
  ++t_.rows;
  // A streamed table's records are kept until it starts, with the record
  // that makes its N (with 0, its first) or on a pause (Settle).
  if (stream) {
    t_.kept.push(fields, TextBytes(fields));
    return t_.rows < std::max<size_t>(*stream, 1) || start(true);
  }
  ensureTable();
  if (t_.table) {
    if (asIs(plain)) {
      putAsIs(fields);
    } else {
      put(fields, false);
    }
  } else {
    t_.kept.push(fields, TextBytes(fields));
  }
  return true;
}

bool Tables::AddKeyed(Fields keys, Fields fields, int64_t line) {
  if (status_ != 0) return false;
  if (keyed_.settled) {
    if (settings_.stream && fields.size() > keyed_.count) {
      if (!keyed_.toLastColumn) return Add(fields.first(keyed_.count), line);  // not shown
      if (!t_.started && !start(false)) return false;
      t_.table->Render();
      return fail(VisibleInMessage(file_) + ":" + std::to_string(line) + ": new key '" +
                      VisibleInMessage(keys[keyed_.count]) + "', not among the " +
                      std::to_string(keyed_.count) + " columns the streamed table was made for",
                  1);
    }
    return Add(fields, line);
  }
  keyed_.rows.push(fields, TextBytes(fields));
  keyed_.count = keys.size();
  for (size_t i = keyed_.keys.size(); i < keys.size(); ++i) keyed_.keys.emplace_back(keys[i]);
  const std::optional<size_t>& stream = settings_.stream;
  if (stream && keyed_.rows.records() >= std::max<size_t>(*stream, 1)) return settleKeys(keys);
  return true;
}

bool Tables::EndKeyed(Fields keys) {
  const bool settled = std::exchange(keyed_.settled, false);
  keyed_.keys.clear();
  if (status_ != 0) return false;
  if (settled || keyed_.rows.records() == 0) return true;
  keyed_.count = keys.size();
  const bool more = settleKeys(keys);
  keyed_.settled = false;
  return more;
}

bool Tables::settleKeys(Fields keys) {
  keyed_.settled = true;
  headerNext_ = true;
  if (!Add(keys.first(keyed_.count), 0)) return false;
  keyed_.keys.clear();  // the header has them
  bool more = true;
  std::vector<std::string_view> fields;
  keyed_.rows.drain([&](const Blocks::Record& r) {
    if (!more) return;
    fields.resize(r.size());
    for (size_t i = 0; i < r.size(); ++i) fields[i] = r[i];
    more = Add(fields, 0);
  });
  return more;
}

bool Tables::pickColumns(size_t n, std::vector<size_t>& picked) {
  picked.clear();
  if (settings_.columns.empty()) {
    for (size_t j = 0; j < n; ++j) picked.push_back(j);
    return true;
  }
  const std::string where = VisibleInMessage(t_.file) + ": ";
  for (const ColumnPick& pick : settings_.columns) {
    if (!pick.name.empty()) {
      const size_t headerFields = t_.hasHeader ? t_.header.size() : 0;
      size_t j = 0;
      while (j < headerFields && t_.header[j] != pick.name) ++j;
      if (j == headerFields) return fail(where + "no column '" + VisibleInMessage(pick.name) + "'", 2);
      picked.push_back(j);
      continue;
    }
    const auto first = static_cast<size_t>(pick.first);
    const size_t last = pick.last == 0 ? std::max(n, first) : static_cast<size_t>(pick.last);
    if (last > n) {
      return fail(where + "no column " + std::to_string(first > n ? first : last) + " (the table has " +
                      std::to_string(n) + ")",
                  2);
    }
    for (size_t j = first; j <= last; ++j) picked.push_back(j - 1);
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
  return gridtext::NewWriter(out_, std::move(o));
}

template <class Cells>
[[gnu::always_inline]] inline std::span<const std::string_view> Tables::shown(const Cells& fields, bool header) {
  const size_t n = fields.size();
  const bool titles = header && settings_.title, raw = settings_.raw;
  // Picked: the columns before a range to the last, then the range's.
  const size_t fixed = picked_.size();
  const size_t m = fixed + (pickedFrom_ < n ? n - pickedFrom_ : 0);
  if (row_.size() < m) row_.resize(m);
  std::string_view* row = row_.data();
  bool made = false;
  size_t shownCells = 0;  // up to the last cell that is not empty
  for (size_t k = 0; k < m; ++k) {
    const size_t j = k < fixed ? picked_[k] : pickedFrom_ + (k - fixed);
    std::string_view cell = j < n ? fields[j] : std::string_view();
    if (titles || (!raw && NeedsVisible(cell))) [[unlikely]] {
      if (!made) {
        made_.clear();
        made_.reserve(m);  // the views into it must not move
        made = true;
      }
      made_.push_back(titles ? gridtext::Title(cell) : Visible(cell));
      if (titles && !raw) made_.back() = Visible(made_.back());
      cell = made_.back();
    }
    row[k] = cell;
    if (!cell.empty()) shownCells = k + 1;
  }
  // The table fills what a row lacks with empty cells: those at its end are
  // left to it, but for a row that makes it wider, whose width it takes.
  if (header || m > t_.width) {
    shownCells = m;
    t_.width = std::max(t_.width, m);
  }
  return std::span<const std::string_view>(row_).first(shownCells);
}

template <class Cells>
void Tables::put(const Cells& fields, bool header) {
  const std::span<const std::string_view> cells = shown(fields, header);
  if (header) {
    // A header none of whose fields are picked is still a header, of empty
    // cells: one is enough, the table fills the rest.
    static constexpr std::string_view kEmpty[] = {{}};
    t_.table->SetHeader(cells.empty() ? std::span<const std::string_view>(kEmpty) : cells);
  } else {
    t_.table->Append(cells);
  }
}

void Tables::putAsIs(Fields fields) {
  size_t m = fields.size();
  if (m > t_.width) {
    t_.width = m;
  } else {
    while (m > 0 && fields[m - 1].empty()) --m;  // the table fills them
  }
  t_.table->Append(fields.first(m));
}

bool Tables::Finish() {
  if (!error_.empty()) return false;
  if (settings_.stream) return endStreamed();
  if (!t_.hasHeader && t_.rows == 0) return true;
  if (!t_.table) {
    if (!pickColumns(t_.widest, picked_)) return false;
    madeOfKept(0);
  } else if (std::vector<size_t> check; !pickColumns(t_.widest, check)) {
    return false;
  }
  tables_.push_back(std::move(*t_.table));
  t_ = Current();
  // Scratch as large as the widest row, not needed while the table renders.
  row_ = std::vector<std::string_view>();
  made_ = std::vector<std::string>();
  picked_ = std::vector<size_t>();
  return true;
}

bool Tables::start(bool rowsFollow) {
  if (!pickColumns(t_.widest, picked_)) return false;
  if (tablesWritten_ > 0) out_.Write(layout_.newLine);
  ++tablesWritten_;
  t_.started = true;
  // With rows to follow, the table starts with the last record kept;
  // without, it is written whole at its end, as without streaming.
  madeOfKept(rowsFollow ? std::max<size_t>(t_.kept.records(), 1) : std::max<size_t>(*settings_.stream, 1));
  return true;
}

bool Tables::Settle() {
  if (!settings_.stream || status_ != 0) return status_ == 0;
  if (!keyed_.settled && keyed_.rows.records() > 0) {
    std::vector<std::string_view> keys(keyed_.keys.begin(), keyed_.keys.end());
    if (!settleKeys(keys)) return false;
  }
  return t_.started || t_.rows == 0 || start(true);
}

void Tables::madeOfKept(size_t streamAt) {
  pickedFrom_ = SIZE_MAX;
  t_.table.emplace(makeTable(streamAt));
  if (t_.hasHeader) put(t_.header, true);
  t_.kept.drain([&](const Blocks::Record& r) { put(r, false); });
}

bool Tables::streamRecord(Fields fields, int64_t line, bool plain) {
  if (fields.size() > t_.widest && toLastColumn_) {
    const std::string where = VisibleInMessage(file_) + ":" + std::to_string(line) + ": ";
    t_.table->Render();
    return fail(where + std::to_string(fields.size()) + " fields, more than the " +
                    std::to_string(t_.widest) + " the streamed table was made for",
                1);
  }
  if (asIs(plain)) {
    putAsIs(fields);
  } else {
    put(fields, false);
  }
  return true;
}

bool Tables::endStreamed() {
  if (!t_.started && !t_.hasHeader && t_.rows == 0) return true;
  if (!t_.started && !start(false)) return false;
  t_.table->Render();
  t_ = Current();
  return true;
}

void Tables::Render() {
  for (size_t i = 0; i < tables_.size(); ++i) {
    if (i > 0) out_.Write(layout_.newLine);
    tables_[i].Render();
  }
}

}  // namespace cli
