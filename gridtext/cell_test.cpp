#include "gridtext/cell.h"

#include <cstdint>

#include "gtest/gtest.h"

namespace gridtext {
namespace {

// A line kept as a cell of its own reads back as it went in, whatever the
// compiler's layout of the fields: its point beside a small width, or to be
// read again from the text.
TEST(Cell, HoldsALineWhole) {
  struct Case {
    Line line;
    int32_t point;  // as it reads back
  } cases[] = {
      {{0, 0, 0, -1, 0, 0, 0}, -1},
      {{12345, 7, 7, 3, 1, 0, 1}, 3},
      {{Cell::kMaxOff, (1u << 24) - 1, (1 << 25) - 1, -1, 0, 1, 1}, -1},
      {{1ull << 35, 40, 4095, 8191, 1, 0, 0}, 8191},       // the widest that keep their point
      {{1ull << 35, 40, 4096, 5, 1, 0, 0}, kPointUnread},  // too wide to keep it
      {{99, 9000, 9000, 8192, 0, 0, 0}, kPointUnread},
      {{5, 3, 3, kPointUnread, 0, 1, 0}, kPointUnread},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Cell::Holds(c.line));
    const Cell cell = Cell::Of(c.line);
    const Line back = cell.line();
    EXPECT_FALSE(cell.several());
    EXPECT_EQ(cell.count(), 1u);
    EXPECT_EQ(back.off, c.line.off);
    EXPECT_EQ(back.len, c.line.len);
    EXPECT_EQ(back.width, c.line.width);
    EXPECT_EQ(back.point, c.point);
    EXPECT_EQ(back.decimal, c.line.decimal);
    EXPECT_EQ(back.cut, c.line.cut);
    EXPECT_EQ(back.escapes, c.line.escapes);
  }
  EXPECT_FALSE(Cell::Holds({Cell::kMaxOff + 1, 1, 1, -1, 0, 0, 0}));
  EXPECT_FALSE(Cell::Holds({0, 1u << 24, 1, -1, 0, 0, 0}));
  EXPECT_FALSE(Cell::Holds({0, 1, 1 << 25, -1, 0, 0, 0}));
  const Cell lines = Cell::Lines(77, (size_t{1} << 40) + 3, true);
  EXPECT_TRUE(lines.several());
  EXPECT_EQ(lines.off(), 77u);
  EXPECT_EQ(lines.count(), (size_t{1} << 40) + 3);
}

// A data cell of one line in six bytes reads back as it went in, at the
// limits of its fields; past them it does not take the line. A line as wide
// as it is long keeps a number's point where the width would be.
TEST(StoredCell, HoldsALineWithinItsFields) {
  constexpr uint64_t kBase = uint64_t{1} << 39;  // offsets count from the block's base
  constexpr auto kLen = static_cast<uint32_t>(StoredCell::kMaxLen);
  struct Case {
    Line line;
    int32_t point;  // as it reads back
  } cases[] = {
      {{kBase, 0, 0, -1, 0, 0, 0}, -1},
      {{kBase + StoredCell::kMaxRel, kLen, static_cast<int32_t>(kLen), -1, 0, 0, 1}, -1},
      {{kBase + 17, 7, 7, 3, 1, 0, 0}, 3},                              // plain: its point kept
      {{kBase + 17, kLen, static_cast<int32_t>(kLen), static_cast<int32_t>(kLen) - 1, 1, 0, 0}, kLen - 1},
      {{kBase + 17, kLen, static_cast<int32_t>(kLen), static_cast<int32_t>(kLen), 0, 0, 0}, kPointUnread},
      {{kBase + 9, 6, 4, 2, 1, 0, 0}, kPointUnread},                    // wider in bytes: the width kept
      {{kBase + 9, 2, static_cast<int32_t>(kLen), -1, 0, 1, 1}, -1},    // a cut line
      {{kBase, 3, 3, kPointUnread, 0, 0, 0}, kPointUnread},
  };
  for (const auto& c : cases) {
    StoredCell s;
    ASSERT_TRUE(StoredCell::Inline(c.line, kBase, s));
    EXPECT_FALSE(s.spilled());
    const Line back = s.line(kBase);
    EXPECT_EQ(back.off, c.line.off);
    EXPECT_EQ(back.len, c.line.len);
    EXPECT_EQ(s.bytes(), c.line.len);
    EXPECT_EQ(back.width, c.line.width);
    EXPECT_EQ(back.point, c.point);
    EXPECT_EQ(back.decimal, c.line.decimal);
    EXPECT_EQ(back.cut, c.line.cut);
    EXPECT_EQ(back.escapes, c.line.escapes);
    EXPECT_EQ(s.escapes(), c.line.escapes != 0);
  }
  StoredCell s;
  EXPECT_FALSE(StoredCell::Inline({kBase + StoredCell::kMaxRel + 1, 1, 1, -1, 0, 0, 0}, kBase, s));
  EXPECT_FALSE(StoredCell::Inline({kBase - 1, 1, 1, -1, 0, 0, 0}, kBase, s));
  EXPECT_FALSE(StoredCell::Inline({kBase, kLen + 1, static_cast<int32_t>(kLen) + 1, -1, 0, 0, 0}, kBase, s));
  EXPECT_FALSE(StoredCell::Inline({kBase, 4, static_cast<int32_t>(kLen) + 1, -1, 0, 0, 0}, kBase, s));
  const StoredCell spilled = StoredCell::Spilled(StoredCell::kMaxIndex, true);
  EXPECT_TRUE(spilled.spilled());
  EXPECT_TRUE(spilled.escapes());
  EXPECT_EQ(spilled.spill(), StoredCell::kMaxIndex);
}

}  // namespace
}  // namespace gridtext
