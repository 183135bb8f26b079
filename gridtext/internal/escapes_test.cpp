/*
 * Checks the colour-only filter and the hex form of a byte against literal cases.
 */
#include "gridtext/internal/escapes.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "gtest/gtest.h"

namespace gridtext::internal {
namespace {

TEST(ColourLengthAt, TakesOnlyTheAnsiSequencesThatEndInM) {
  struct Case {
    std::string_view in;
    size_t pos, want;
  } cases[] = {
      {"\x1b[31m", 0, 5},       {"\x1b[m", 0, 3},         {"a\x1b[1;38;5;9mb", 1, 11},
      {"\x1b[K", 0, 0},         {"\x1b[2K", 0, 0},        {"\x1b[1|", 0, 0},
      {"\x1b[1234m", 0, 0},     {"\x1b[31", 0, 0},        {"\x1b[38:5:9m", 0, 0},
      {"\x1b]8;;u\x1b\\", 0, 0}, {"x\x1b[0m", 0, 0},      {"\x1b[0m", 1, 0},
  };
  // The position must be that of the ESC itself: "a" then ESC "[1;38;5;9m" gives 11 at 1, while
  // ESC "[0m" asked at 1 gives 0.
  for (const auto& c : cases) EXPECT_EQ(ColourLengthAt(c.in, c.pos), c.want) << c.in << " at " << c.pos;
}

TEST(AppendHex, WritesTwoLowerCaseDigits) {
  std::string out = "a";
  // From 0x80 on, a signed byte would index the digit table with a negative number.
  for (unsigned char b : {0x00, 0x09, 0x1b, 0x7f, 0x80, 0xab, 0xff}) AppendHex(out, b);
  EXPECT_EQ(out, "a\\x00\\x09\\x1b\\x7f\\x80\\xab\\xff");
}

}  // namespace
}  // namespace gridtext::internal
