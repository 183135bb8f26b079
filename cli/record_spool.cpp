/*
 * Owns the memory mappings behind a spool: grow adds one when push finds no room, release unmaps
 * those left, and moves empty the source so that no block is unmapped twice.
 */
#include "cli/record_spool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <utility>

namespace cli {
namespace {

// Blocks are large enough that mapping them costs nothing beside filling
// them, and small beside any table worth the trouble.
constexpr size_t kBlockSize = size_t{4} << 20;

}  // namespace

size_t TextBytes(Fields fields) {
  size_t bytes = 0;
  for (std::string_view f : fields) bytes += f.size();
  return bytes;
}

RecordSpool::RecordSpool(RecordSpool&& o) noexcept
    : blocks_(std::move(o.blocks_)), records_(std::exchange(o.records_, 0)) {
  o.blocks_.clear();
}

RecordSpool& RecordSpool::operator=(RecordSpool&& o) noexcept {
  if (this != &o) {
    release();
    blocks_ = std::move(o.blocks_);
    o.blocks_.clear();
    records_ = std::exchange(o.records_, 0);
  }
  return *this;
}

RecordSpool::~RecordSpool() { release(); }

void RecordSpool::release() {
  for (Block& b : blocks_) {
    // A drain cut short by an exception leaves its finished blocks listed with null data, already
    // unmapped.
    if (b.data != nullptr) unmap(b);
  }
  blocks_.clear();
  records_ = 0;
}

void RecordSpool::unmap(Block& b) {
  munmap(b.data, b.size);
  b.data = nullptr;
}

void RecordSpool::grow(size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, 5,000,000 bytes become 1221 pages, 5,001,216 bytes; up to 4 MiB takes a
  // standard block.
  const size_t size = bytes <= kBlockSize ? kBlockSize : (bytes + page - 1) / page * page;
  // Reserved before mapping, so that push_back cannot throw and leak the new mapping.
  blocks_.reserve(blocks_.size() + 1);
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  blocks_.push_back({static_cast<char*>(p), size, 0});
}

}  // namespace cli
