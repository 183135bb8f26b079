// Copies of the few bytes that tables are made of.
#ifndef GRIDTEXT_SMALL_COPY_H_
#define GRIDTEXT_SMALL_COPY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gridtext::internal {

// memcpy for short pieces, in a few fixed-size moves that read and write only
// [0, n): a library call costs more than the copy below 16 bytes.
inline void CopySmall(char* to, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

}  // namespace gridtext::internal

#endif  // GRIDTEXT_SMALL_COPY_H_
