#include "gridtext/ascii_scan.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "gtest/gtest.h"

namespace gridtext::internal {
namespace {

// One suite over every version built, as each must agree byte for byte.
struct Portable {
  static uint32_t PrintableMask16(const char* p) { return portable::PrintableMask16(p); }
  static uint32_t ByteMask16(const char* p, char c) { return portable::ByteMask16(p, c); }
  static uint32_t ByteMask16(const char* p, char c, char d) { return portable::ByteMask16(p, c, d); }
  static bool ShortPrintable(const char* p, size_t n) { return portable::ShortPrintable(p, n); }
  static size_t CountByte(const char* p, size_t n, char c) { return portable::CountByte(p, n, c); }
};
#if GRIDTEXT_HAVE_SSE2
struct Sse2 {
  static uint32_t PrintableMask16(const char* p) { return sse2::PrintableMask16(p); }
  static uint32_t ByteMask16(const char* p, char c) { return sse2::ByteMask16(p, c); }
  static uint32_t ByteMask16(const char* p, char c, char d) { return sse2::ByteMask16(p, c, d); }
  static bool ShortPrintable(const char* p, size_t n) { return sse2::ShortPrintable(p, n); }
  static size_t CountByte(const char* p, size_t n, char c) { return sse2::CountByte(p, n, c); }
};
using Versions = ::testing::Types<Portable, Sse2>;
#else
using Versions = ::testing::Types<Portable>;
#endif

template <class T>
class AsciiScan : public ::testing::Test {};
TYPED_TEST_SUITE(AsciiScan, Versions);

bool Printable(int b) { return b >= 0x20 && b < 0x7F; }

// Every byte value at every position of a block of printable filler.
TYPED_TEST(AsciiScan, MasksSeeEveryByteAtEveryPosition) {
  char bytes[16];
  for (int b = 0; b < 256; ++b) {
    for (int k = 0; k < 16; ++k) {
      std::fill(std::begin(bytes), std::end(bytes), 'x');
      bytes[k] = static_cast<char>(b);
      const uint32_t at = 1u << k;
      ASSERT_EQ(TypeParam::PrintableMask16(bytes), 0xFFFF & ~(Printable(b) ? 0u : at)) << b << " " << k;
      ASSERT_EQ(TypeParam::ByteMask16(bytes, '\t'), b == '\t' ? at : 0u) << b << " " << k;
      ASSERT_EQ(TypeParam::ByteMask16(bytes, '\n', static_cast<char>(0xE9)),
                b == '\n' || b == 0xE9 ? at : 0u)
          << b << " " << k;
    }
  }
}

// Each length up to the limit, each byte value in each place, in a buffer
// no larger than the text, so that a read outside it shows under ASan.
TYPED_TEST(AsciiScan, ShortPrintableReadsOnlyTheText) {
  for (size_t n = 0; n <= kShortText; ++n) {
    std::string text(n, 'a');
    ASSERT_TRUE(TypeParam::ShortPrintable(std::string(text).data(), n)) << n;
    for (size_t k = 0; k < n; ++k) {
      for (int b = 0; b < 256; ++b) {
        text.assign(n, '~');
        text[k] = static_cast<char>(b);
        auto exact = std::make_unique<char[]>(n);
        std::copy(text.begin(), text.end(), exact.get());
        ASSERT_EQ(TypeParam::ShortPrintable(exact.get(), n), Printable(b)) << n << " " << k << " " << b;
      }
    }
  }
}

TYPED_TEST(AsciiScan, CountByteMatchesStdCount) {
  std::mt19937 rng(3);
  for (int round = 0; round < 2000; ++round) {
    // Long enough, now and then, to fill the byte counters past 255 rounds.
    std::string text(round % 50 == 0 ? 5000 + rng() % 5000 : rng() % 100, ' ');
    for (char& c : text) c = "ab \xff"[rng() % 4];
    ASSERT_EQ(TypeParam::CountByte(text.data(), text.size(), ' '),
              static_cast<size_t>(std::count(text.begin(), text.end(), ' ')))
        << text.size();
  }
}

}  // namespace
}  // namespace gridtext::internal
