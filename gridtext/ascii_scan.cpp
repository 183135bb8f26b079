#include "gridtext/ascii_scan.h"

namespace gridtext::internal {

size_t portable::CountByte(const char* p, size_t n, char c) {
  size_t count = 0;
  for (size_t k = 0; k < n; ++k) count += p[k] == c;
  return count;
}

#if GRIDTEXT_HAVE_SSE2
size_t sse2::CountByte(const char* p, size_t n, char c) {
  // Byte counters, each block adding 1 where it matches (the compare gives
  // -1), summed before any can pass 255; popcount without the instruction
  // set that has it would be a call a block.
  const __m128i want = _mm_set1_epi8(c);
  size_t count = 0, k = 0;
  while (k + 16 <= n) {
    __m128i counts = _mm_setzero_si128();
    for (int round = 0; round < 255 && k + 16 <= n; ++round, k += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, want));
    }
    __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  return count + portable::CountByte(p + k, n - k, c);
}
#endif

}  // namespace gridtext::internal
