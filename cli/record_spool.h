// Whole records kept one after another in blocks of their own memory
// mappings, each given back to the system once its records are handed on:
// a keyed file's records until its header is known, and a table's whose
// columns --columns picks only once its width is.
//
//   cli::RecordSpool spool;
//   spool.push(fields, cli::TextBytes(fields));
//   spool.drain([](const cli::RecordSpool::Record& r) { ... r[0] ... });
#ifndef GRIDTEXT_CLI_RECORD_SPOOL_H_
#define GRIDTEXT_CLI_RECORD_SPOOL_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "cli/records.h"

namespace cli {

// The bytes of a record's fields.
size_t TextBytes(Fields fields);

class RecordSpool {
 public:
  // A record as kept: where each field starts in its text and where the
  // last ends, 32 bits each unless the text is longer.
  class Record {
   public:
    size_t size() const { return count_; }
    std::string_view operator[](size_t i) const {
      const size_t from = at(i);
      return {text_ + from, at(i + 1) - from};
    }

   private:
    friend class RecordSpool;
    size_t at(size_t i) const {
      if (!wide_) {
        uint32_t e;
        std::memcpy(&e, starts_ + 4 * i, 4);
        return e;
      }
      uint64_t e;
      std::memcpy(&e, starts_ + 8 * i, 8);
      return e;
    }
    const char* starts_;
    const char* text_;
    uint32_t count_;
    bool wide_;
  };

  RecordSpool() = default;
  RecordSpool(RecordSpool&& o) noexcept;
  RecordSpool& operator=(RecordSpool&& o) noexcept;
  ~RecordSpool();
  // Copies a record whose fields' bytes come to `text`. Inline: once a
  // record, on short records a call costs as much as what it does.
  void push(Fields fields, size_t text);
  size_t records() const { return records_; }
  // Calls fn(record) for each record in order, freeing each block as it
  // is done with; no records are left.
  template <class F>
  void drain(F&& fn);

 private:
  struct Block {
    char* data;
    size_t size, used;
  };
  // A record in a block: its field count, with kWide set when its text is
  // too long for 32-bit offsets; where each field starts in its text and
  // where the last ends (32 or 64 bits each); the text; padding to a
  // multiple of 8.
  static constexpr uint32_t kWide = uint32_t{1} << 31;
  void grow(size_t bytes);  // a block with room for `bytes`
  void release();
  void unmap(Block& b);
  std::vector<Block> blocks_;
  size_t records_ = 0;
};

[[gnu::always_inline]] inline void RecordSpool::push(Fields fields, size_t text) {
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

template <class F>
void RecordSpool::drain(F&& fn) {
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
    unmap(b);
  }
  blocks_.clear();
  records_ = 0;
}

}  // namespace cli

#endif  // GRIDTEXT_CLI_RECORD_SPOOL_H_
