/*
 * Checks the rounding and cap of a single widening, then how columns compete for room, through
 * tables of independent calls that share no state.
 */
#include "gridtext/widening.h"

#include <cstdint>
#include <vector>

#include "gtest/gtest.h"

namespace gridtext {
namespace {

TEST(Widened, TakesAQuarterMoreUpToMW) {
  struct Case {
    int64_t need, mW, want;
  } cases[] = {
      {1, 30, 2}, {4, 30, 5}, {5, 30, 7}, {24, 30, 30}, {30, 30, 30},
      // A word wider than mW: cells are wrapped there no more.
      {31, 30, 39},
  };
  for (const Case& c : cases) EXPECT_EQ(Widened(c.need, c.mW), c.want) << c.need << " " << c.mW;
}

// In "the least first", the least widths take 2 and 6 of the 9 columns; neither full need fits the
// 1 left, so the first column takes it, giving 7 and 10.
TEST(WidenedWidths, GivesTheRoomInColumnOrder) {
  struct Case {
    const char* name;
    std::vector<int64_t> widths, needs;
    int64_t room;
    // Empty skips the first pass, whose loop stops at the shortest list.
    std::vector<int64_t> least;
    std::vector<int64_t> want;
  } cases[] = {
      {"what fits, and a quarter more", {4, 4}, {8, 2}, kNoLimit, {}, {10, 4}},
      {"the quarter more within the room", {4, 4}, {8, 0}, 5, {}, {9, 4}},
      {"needs first, then the quarter more, in order", {4, 4}, {8, 8}, 9, {}, {9, 8}},
      {"what cannot have its need takes the room left", {4, 4}, {20, 6}, 5, {}, {7, 6}},
      {"the first that cannot, only", {4, 4, 4}, {20, 20, 5}, 6, {}, {9, 4, 5}},
      {"past the limit, nothing", {4, 4}, {8, 8}, -3, {}, {4, 4}},
      {"a short row", {4, 4, 4}, {8}, kNoLimit, {}, {10, 4, 4}},
      // A value in the second column is whole before the first wraps in more.
      {"the least first", {4, 4}, {20, 12}, 9, {6, 10}, {7, 10}},
      {"the least while the room lasts, in order", {4, 4, 4}, {20, 12, 12}, 7, {6, 10, 10}, {11, 4, 4}},
      {"no more than the need", {4, 4}, {5, 6}, 9, {9, 9}, {7, 8}},
  };
  // The mW of 30 exceeds every expected width, so its cap never acts here.
  for (const Case& c : cases) EXPECT_EQ(WidenedWidths(c.widths, c.needs, c.least, 30, c.room), c.want) << c.name;
}

}  // namespace
}  // namespace gridtext
