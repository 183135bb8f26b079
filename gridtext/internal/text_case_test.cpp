/*
 * Runs TrimSpace over a table of texts with ASCII and multibyte spaces, some trimmed to nothing,
 * some with ends that must stay.
 */
#include "gridtext/internal/text_case.h"

#include <string_view>

#include "gtest/gtest.h"

namespace gridtext {
namespace {

TEST(TrimSpace, RemovesUnicodeWhiteSpace) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {" \t\n", ""},
      {" 15 ", "15"},
      {"\xc2\x85" "a b\xe2\x80\xa8", "a b"},
      {"\xc2\xa0" "30\xe3\x80\x80", "30"},
      {"\xe3\x80\x80", ""},
      {"\xc2\xa0 ", ""},
      {" \xc2\xa0", ""},
      {"\xe2\x80\x8b" "1", "\xe2\x80\x8b" "1"},  // U+200B is not white space
      {"\xff ", "\xff"},
  };
  // A failed row prints its input and the loop goes on.
  for (const auto& c : cases) EXPECT_EQ(internal::TrimSpace(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace gridtext
