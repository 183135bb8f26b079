#include "gridtext/flat_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace gridtext::internal {
namespace {

// Blocks from this size on are mappings of their own.
constexpr size_t kMapped = size_t(256) << 10;
// Mappings come in whole huge pages: first touching each small page of a
// large table costs more than filling it, and a huge page is touched once.
constexpr size_t kHugePage = size_t(2) << 20;

size_t MapLength(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

#if defined(__linux__) && defined(MREMAP_MAYMOVE)
void* Advised(void* q, size_t length) {
  if (q == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(q, length, MADV_HUGEPAGE);  // only advice: without it, small pages
#endif
  return q;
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
      return Advised(mremap(p, had, length, MREMAP_MAYMOVE), length);
    }
    void* q = Advised(mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), length);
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
