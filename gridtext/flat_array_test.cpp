#include "gridtext/flat_array.h"

#include <cstdint>
#include <utility>

#include "gtest/gtest.h"

namespace gridtext::internal {
namespace {

// Small blocks are copied as they grow and large ones remapped: what the
// array held must come along, whichever way it grew.
TEST(FlatArray, KeepsItsValuesAcrossEveryKindOfGrowth) {
  FlatArray<uint64_t> a;
  const size_t n = (size_t(6) << 20) / sizeof(uint64_t);  // 6 MiB
  for (size_t i = 0; i < n; ++i) a.push_back(i * 2654435761u);
  ASSERT_EQ(a.size(), n);
  for (size_t i = 0; i < n; i += 4099) ASSERT_EQ(a[i], i * 2654435761u) << i;
  EXPECT_EQ(a.back(), (n - 1) * 2654435761u);

  FlatArray<uint64_t> b = std::move(a);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(b[12345], uint64_t{12345} * 2654435761u);
  b.resize(n + 10);  // new elements are zero
  EXPECT_EQ(b[n + 9], 0u);
  b.resize(3);
  EXPECT_EQ(b.size(), 3u);

  FlatArray<char> text;
  std::string chunk(1000, 'x');
  for (int i = 0; i < 5000; ++i) {
    chunk[0] = static_cast<char>('a' + i % 26);
    text.append(chunk.data(), chunk.size());
  }
  ASSERT_EQ(text.size(), 5000000u);
  for (int i = 0; i < 5000; i += 97) EXPECT_EQ(text[static_cast<size_t>(i) * 1000], 'a' + i % 26);
  a = std::move(b);
  EXPECT_EQ(a.size(), 3u);
}

// Two arrays growing in turn: each may stand in the way of the other growing
// in place, so some growth moves it elsewhere.
TEST(FlatArray, KeepsItsValuesWhenGrowingBesideAnother) {
  FlatArray<uint32_t> a, b;
  const size_t n = (size_t(9) << 20) / sizeof(uint32_t);
  for (size_t i = 0; i < n; ++i) {
    a.push_back(static_cast<uint32_t>(i));
    b.push_back(static_cast<uint32_t>(~i));
  }
  for (size_t i = 0; i < n; i += 997) {
    ASSERT_EQ(a[i], static_cast<uint32_t>(i)) << i;
    ASSERT_EQ(b[i], static_cast<uint32_t>(~i)) << i;
  }
}

}  // namespace
}  // namespace gridtext::internal
