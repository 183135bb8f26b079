#include "gridtext/flat_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace gridtext::internal {
namespace {

// Blocks from this size on are mappings of their own.
constexpr size_t kMapped = size_t(256) << 10;
// Mappings come in whole huge pages, aligned to them: first touching each
// small page of a large table costs more than filling it.
constexpr size_t kHugePage = size_t(2) << 20;

size_t MapLength(size_t bytes) {
  if (bytes > SIZE_MAX - kHugePage) throw std::bad_alloc();
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

#if defined(__linux__) && defined(MREMAP_MAYMOVE)
void* Advised(void* q, size_t length) {
#ifdef MADV_HUGEPAGE
  madvise(q, length, MADV_HUGEPAGE);  // only advice: without it, small pages
#endif
  return q;
}

// A fresh mapping of `length` bytes that starts on a huge page: one huge page
// more is mapped, and what lies outside the aligned part given back.
void* MapAligned(size_t length) {
  if (length > SIZE_MAX - kHugePage) throw std::bad_alloc();
  void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
  if (aligned > start) munmap(raw, aligned - start);
  if (const size_t tail = start + kHugePage - aligned; tail > 0) {
    munmap(reinterpret_cast<void*>(aligned + length), tail);
  }
  return Advised(reinterpret_cast<void*>(aligned), length);
}

// The mapping p of `had` bytes grown to `length`: in place where the pages
// after it are free, else moved whole onto a fresh aligned mapping.
void* Remapped(void* p, size_t had, size_t length) {
  void* q = mremap(p, had, length, 0);
  if (q != MAP_FAILED) return Advised(q, length);
  void* target = MapAligned(length);
  q = mremap(p, had, length, MREMAP_MAYMOVE | MREMAP_FIXED, target);
  if (q == MAP_FAILED) {
    munmap(target, length);
    throw std::bad_alloc();
  }
  return Advised(q, length);
}
#endif

}  // namespace

void* GrowBlock(void* p, size_t used, size_t oldBytes, size_t newBytes) {
#if defined(__linux__) && defined(MREMAP_MAYMOVE)
  if (newBytes >= kMapped) {
    const size_t length = MapLength(newBytes);
    if (p != nullptr && oldBytes >= kMapped) {
      const size_t had = MapLength(oldBytes);
      if (had >= length) return p;  // the mapping has room already
      return Remapped(p, had, length);
    }
    void* q = MapAligned(length);
    if (used > 0) std::memcpy(q, p, used);
    std::free(p);
    return q;
  }
#else
  (void)oldBytes;
  (void)used;
#endif
  void* q = std::realloc(p, newBytes);
  if (q == nullptr) throw std::bad_alloc();
  return q;
}

void FreeBlock(void* p, size_t bytes) {
  if (p == nullptr) return;
#if defined(__linux__) && defined(MREMAP_MAYMOVE)
  if (bytes >= kMapped) {
    munmap(p, MapLength(bytes));
    return;
  }
#else
  (void)bytes;
#endif
  std::free(p);
}

}  // namespace gridtext::internal
