#include "gridtext/flat_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace gridtext::internal {
namespace {

constexpr size_t kLarge = size_t(2) << 20;

size_t MapLength(size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

void* GrowBlock(void* p, size_t used, size_t oldBytes, size_t newBytes) {
#if defined(__linux__) && defined(MREMAP_MAYMOVE)
  if (newBytes >= kLarge) {
    void* q;
    if (p != nullptr && oldBytes >= kLarge) {
      q = mremap(p, MapLength(oldBytes), MapLength(newBytes), MREMAP_MAYMOVE);
    } else {
      q = mmap(nullptr, MapLength(newBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (q != MAP_FAILED && used > 0) std::memcpy(q, p, used);
      if (q != MAP_FAILED) std::free(p);
    }
    if (q == MAP_FAILED) throw std::bad_alloc();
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
  if (bytes >= kLarge) {
    munmap(p, MapLength(bytes));
    return;
  }
#else
  (void)bytes;
#endif
  std::free(p);
}

}  // namespace gridtext::internal
