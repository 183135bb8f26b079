/*
 * Turns records into laid-out tables in two stages. Add copies each record into memory blocks
 * while noting which columns hold only numbers; a later step picks the columns, chooses alignments
 * and drains the blocks into a gridtext table. Without streaming, Finish does that step and Render
 * writes the results; with it, start does it after the first records and streamRecord passes on
 * the rest. Keyed records wait in blocks of their own until settleKeys replays them through Add.
 * The stages share g_, the table being gathered, and picked_, which pickColumns must fill before
 * makeTable or put runs.
 */
#include "cli/tables.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "cli/visible.h"
#include "gridtext/internal.h"
#include "gridtext/number.h"
#include "gridtext/small_copy.h"
#include "gridtext/util.h"

namespace cli {
namespace {

// A number as decimal alignment reads one, white space around it allowed.
bool IsNumber(std::string_view cell) {
  if (gridtext::internal::NumberPoint(cell) >= 0) return true;
  std::string_view trimmed = gridtext::internal::TrimSpace(cell);
  return trimmed.size() != cell.size() && gridtext::internal::NumberPoint(trimmed) >= 0;
}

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

}  // namespace

Tables::Blocks::Blocks(Blocks&& o) noexcept
    : blocks_(std::move(o.blocks_)), records_(std::exchange(o.records_, 0)) {
  o.blocks_.clear();
}

Tables::Blocks& Tables::Blocks::operator=(Blocks&& o) noexcept {
  if (this != &o) {
    // The blocks held so far are unmapped first, since overwriting the list would leak them; the
    // self-check keeps this from unmapping the very blocks being moved.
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

// Once a record, push, gather and shown are inlined: on short records a
// call costs as much as what it does.
[[gnu::always_inline]] inline void Tables::Blocks::push(Fields fields, size_t text) {
  const size_t n = fields.size();
  // The count shares its 32-bit word with the kWide bit, so it has to stay below 2^31.
  if (n >= kWide) throw std::length_error("gridtext: too many fields");
  const bool wide = text > UINT32_MAX;
  const size_t offsets = (wide ? 8 : 4) * (n + 1);
  // Rounded up to 8 so that the next record starts aligned: fields "ab" and "c" take 4 + 12 + 3 =
  // 19 bytes, and (19 + 7) & ~7 reserves 24. drain repeats this sum to find the next record.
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
      gridtext::internal::CopySmall(to, f.data(), f.size());
      to += f.size();
      offset += static_cast<decltype(offset)>(f.size());
    }
    // One offset more than there are fields closes the list, 0, 2, 3 for "ab" and "c"; it ends the
    // last field and gives drain the text's length.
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
  // A larger record gets a block of its own, in whole pages: with 4096-byte pages, 5,000,000 bytes
  // become 1221 pages, or 5,001,216 bytes.
  const size_t size = bytes <= kBlockSize ? kBlockSize : (bytes + page - 1) / page * page;
  // Room is made in the list before mapping, so that push_back cannot throw afterwards and lose
  // the only pointer to the mapping.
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
      // The record points into the block, so the views it gives die at the munmap below. fn must
      // use or copy them by then, and must not push to these same blocks, which could move the
      // list under the loop.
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
  // With headers, Add names the table once its header arrives; without them a table may span files
  // and takes the name of the last one started before its first record.
  if (settings_.header) {
    headerNext_ = true;
  } else if (g_.rows.records() == 0 && !streamed_) {
    g_.file = name;
  }
}

bool Tables::sameHeader(Fields fields) const {
  if (!g_.hasHeader || fields.size() != g_.header.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] != g_.header[i]) return false;
  }
  return true;
}

bool Tables::fail(std::string message, int status) {
  error_ = std::move(message);
  status_ = status;
  return false;
}

[[gnu::always_inline]] inline void Tables::gather(Fields fields) {
  if (fields.size() > g_.widest) {
    g_.widest = fields.size();
    g_.cells.resize(g_.widest, Gathered::kNoneYet);
  }
  uint8_t* cells = g_.cells.data();
  size_t text = 0;
  for (size_t j = 0; j < fields.size(); ++j) {
    text += fields[j].size();
    // A column never leaves kNotAllNumbers, and empty cells say nothing: 12, empty, 7 stays
    // kNumbers until a cell such as "x" comes.
    if (cells[j] == Gathered::kNotAllNumbers || fields[j].empty()) continue;
    cells[j] = IsNumber(fields[j]) ? Gathered::kNumbers : Gathered::kNotAllNumbers;
  }
  g_.rows.push(fields, text);
}

bool Tables::Add(Fields fields, int64_t line) {
  if (status_ != 0) return false;
  const std::optional<size_t>& stream = settings_.stream;
  if (!headerNext_ && !stream) {
    gather(fields);
    return true;
  }
  if (headerNext_) {
    headerNext_ = false;
    if (sameHeader(fields)) return true;
    if (g_.hasHeader || g_.rows.records() > 0 || streamed_) {
      // Finish also leaves g_ empty, which the code below needs: the header is appended to
      // g_.header, and its ends count from the start of that text, 2 and 6 for "id" and "name".
      if (!Finish()) return false;
    }
    size_t bytes = 0;
    for (std::string_view f : fields) bytes += f.size();
    char* to = g_.header.text.extend(bytes);
    size_t* ends = g_.header.ends.extend(fields.size());
    for (std::string_view f : fields) {
      gridtext::internal::CopySmall(to, f.data(), f.size());
      to += f.size();
      *ends++ = static_cast<size_t>(to - g_.header.text.data());
    }
    g_.hasHeader = true;
    g_.widest = fields.size();
    g_.cells.assign(g_.widest, Gathered::kNoneYet);
    g_.file = file_;
    return true;
  }
  if (streamed_) return streamRecord(fields, line);
  gather(fields);
  // The table is made once it has the records it is measured from, and
  // writes them at once: with 0, its first record is one.
  if (stream && g_.rows.records() >= std::max<size_t>(*stream, 1)) return start();
  return true;
}

bool Tables::AddKeyed(Fields keys, Fields fields, int64_t line) {
  if (status_ != 0) return false;
  if (keyed_.settled) {
    if (settings_.stream && fields.size() > keyed_.count) {
      if (!keyed_.toLastColumn) return Add(fields.first(keyed_.count), line);  // not shown
      if (!streamed_ && !start()) return false;
      streamed_->Render();
      return fail(VisibleInMessage(file_) + ":" + std::to_string(line) + ": new key '" +
                      VisibleInMessage(keys[keyed_.count]) + "', not among the " +
                      std::to_string(keyed_.count) + " columns the streamed table was made for",
                  1);
    }
    return Add(fields, line);
  }
  size_t text = 0;
  for (std::string_view f : fields) text += f.size();
  keyed_.rows.push(fields, text);
  keyed_.count = keys.size();
  const std::optional<size_t>& stream = settings_.stream;
  if (stream && keyed_.rows.records() >= std::max<size_t>(*stream, 1)) return settleKeys(keys);
  return true;
}

bool Tables::EndKeyed(Fields keys) {
  // Cleared even after an error or when the header was settled early, so that the next keyed file
  // starts by collecting again.
  const bool settled = std::exchange(keyed_.settled, false);
  if (status_ != 0) return false;
  if (settled || keyed_.rows.records() == 0) return true;
  keyed_.count = keys.size();
  const bool more = settleKeys(keys);
  keyed_.settled = false;
  return more;
}

bool Tables::settleKeys(Fields keys) {
  keyed_.settled = true;
  // Makes Add take the keys as a header even where StartFile asked for none, so equal keys
  // continue the current table and others end it.
  headerNext_ = true;
  if (!Add(keys.first(keyed_.count), 0)) return false;
  bool more = true;
  std::vector<std::string_view> fields;
  keyed_.rows.drain([&](const Blocks::Record& r) {
    // After a refusal the drain still runs on, giving back the remaining blocks, but no further
    // record reaches Add.
    if (!more) return;
    fields.resize(r.size());
    for (size_t i = 0; i < r.size(); ++i) fields[i] = r[i];
    more = Add(fields, 0);
  });
  return more;
}

bool Tables::pickColumns() {
  picked_.clear();
  const size_t n = g_.widest;
  if (settings_.columns.empty()) {
    for (size_t j = 0; j < n; ++j) picked_.push_back(j);
    return true;
  }
  const std::string where = VisibleInMessage(g_.file) + ": ";
  for (const ColumnPick& pick : settings_.columns) {
    if (!pick.name.empty()) {
      const size_t headerFields = g_.hasHeader ? g_.header.size() : 0;
      size_t j = 0;
      while (j < headerFields && g_.header[j] != pick.name) ++j;
      if (j == headerFields) return fail(where + "no column '" + VisibleInMessage(pick.name) + "'", 2);
      picked_.push_back(j);
      continue;
    }
    const auto first = static_cast<size_t>(pick.first);
    // Picks count from 1, and a last of 0 means the last column: with n = 4, first 2 gives indices
    // 1, 2, 3. Taking the maximum makes first 6 an error that names column 6 instead of a range
    // that picks nothing.
    const size_t last = pick.last == 0 ? std::max(n, first) : static_cast<size_t>(pick.last);
    if (last > n) {
      return fail(where + "no column " + std::to_string(first > n ? first : last) + " (the table has " +
                      std::to_string(n) + ")",
                  2);
    }
    for (size_t j = first; j <= last; ++j) picked_.push_back(j - 1);
  }
  return true;
}

gridtext::Table Tables::makeTable() {
  const size_t m = picked_.size();
  gridtext::Options o = layout_;
  o.columnAlign.assign(m, gridtext::ALIGN_LEFT);
  o.headerColumnAlign.assign(m, gridtext::ALIGN_LEFT);
  for (size_t k = 0; k < m; ++k) {
    const size_t j = picked_[k];
    // Given alignments go by position in the output, k, while what the cells hold is looked up by
    // source column, j. Without a given alignment, a column with no non-empty cell stays
    // left-aligned.
    if (k < settings_.align.size()) {
      o.columnAlign[k] = settings_.align[k];
      o.headerColumnAlign[k] = HeaderFor(settings_.align[k]);
    } else if (g_.cells[j] == Gathered::kNumbers) {
      o.columnAlign[k] = gridtext::ALIGN_DECIMAL;
      o.headerColumnAlign[k] = gridtext::ALIGN_RIGHT;
    }
  }
  if (settings_.headerAlign) {
    o.hAlign = *settings_.headerAlign;
    o.headerColumnAlign.clear();
  }
  if (settings_.stream) o.stream = std::max<size_t>(*settings_.stream, 1);
  return gridtext::NewWriter(out_, std::move(o));
}

template <class Cells>
[[gnu::always_inline]] inline std::span<const std::string_view> Tables::shown(const Cells& fields, bool header) {
  const size_t m = picked_.size(), n = fields.size();
  const bool titles = header && settings_.title, raw = settings_.raw;
  if (row_.size() != m) row_.resize(m);
  std::string_view* row = row_.data();
  const size_t* picked = picked_.data();
  bool made = false;
  for (size_t k = 0; k < m; ++k) {
    const size_t j = picked[k];
    // Short records are filled out here: with picked_ {2, 0}, the record "a", "b" gives an empty
    // cell, then "a".
    std::string_view cell = j < n ? fields[j] : std::string_view();
    if (titles || (!raw && NeedsVisible(cell))) [[unlikely]] {
      if (!made) {
        kept_.clear();
        kept_.reserve(m);  // the views into it must not move
        made = true;
      }
      kept_.push_back(titles ? gridtext::Title(cell) : Visible(cell));
      // Titling comes first, so that it does not rework the notation Visible puts in, such as
      // "<U+200E>".
      if (titles && !raw) kept_.back() = Visible(kept_.back());
      cell = kept_.back();
    }
    row[k] = cell;
  }
  return row_;
}

template <class Cells>
void Tables::put(gridtext::Table& table, const Cells& fields, bool header) {
  const std::span<const std::string_view> cells = shown(fields, header);
  if (header) {
    table.SetHeader(cells);
  } else {
    table.Append(cells);
  }
}

bool Tables::Finish() {
  if (!error_.empty()) return false;
  if (settings_.stream) return endStreamed();
  if (!g_.hasHeader && g_.rows.records() == 0) return true;
  if (!pickColumns()) return false;
  gridtext::Table table = makeTable();
  if (g_.hasHeader) put(table, g_.header, true);
  g_.rows.drain([&](const Blocks::Record& r) { put(table, r, false); });
  tables_.push_back(std::move(table));
  g_ = Gathered();
  // Scratch as large as the widest row, not needed while the table renders.
  row_ = std::vector<std::string_view>();
  kept_ = std::vector<std::string>();
  picked_ = std::vector<size_t>();
  return true;
}

bool Tables::start() {
  if (!pickColumns()) return false;
  // Streamed tables are not kept in tables_, so a counter tells whether one came before. The
  // separator must go out before the new table can write.
  if (tablesWritten_ > 0) out_.Write(layout_.newLine);
  ++tablesWritten_;
  streamed_.emplace(makeTable());
  if (g_.hasHeader) put(*streamed_, g_.header, true);
  // The rows are emptied, but picked_, g_.header and g_.widest stay in use: for later records, for
  // sameHeader and for the width check in streamRecord.
  g_.rows.drain([&](const Blocks::Record& r) { put(*streamed_, r, false); });
  return true;
}

bool Tables::streamRecord(Fields fields, int64_t line) {
  // picked_ was fixed when the table started. For a table made from 3 columns, a fourth field
  // stops the run if toLastColumn_ is set, and is otherwise left out by shown.
  if (fields.size() > g_.widest && toLastColumn_) {
    const std::string where = VisibleInMessage(file_) + ":" + std::to_string(line) + ": ";
    streamed_->Render();
    return fail(where + std::to_string(fields.size()) + " fields, more than the " +
                    std::to_string(g_.widest) + " the streamed table was made for",
                1);
  }
  put(*streamed_, fields, false);
  return true;
}

bool Tables::endStreamed() {
  if (!streamed_ && !g_.hasHeader && g_.rows.records() == 0) return true;
  // The table ended before the threshold in Add was reached, so it is made now from fewer records,
  // or from its header alone.
  if (!streamed_ && !start()) return false;
  streamed_->Render();
  // Without this, Add would send the next table's records to the one just closed.
  streamed_.reset();
  g_ = Gathered();
  return true;
}

void Tables::Render() {
  for (size_t i = 0; i < tables_.size(); ++i) {
    if (i > 0) out_.Write(layout_.newLine);
    tables_[i].Render();
  }
}

}  // namespace cli
