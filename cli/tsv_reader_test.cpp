#include "cli/tsv_reader.h"

#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

TEST(TsvReader, SplitsLinesAtEveryDelimiter) {
  struct Case {
    std::string_view in;
    Records want;
    char delimiter = '\t';
  } cases[] = {
      {"a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
      {"a\tb\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"a\r\r\n", {{"a\r"}}},       // one CR goes with the line feed
      {"a\rb\n", {{"a\rb"}}},
      {"a\t\tb\t\n", {{"a", "", "b", ""}}},
      {"\t\n", {{"", ""}}},
      {"\n\r\n\na\n\n", {{"a"}}},  // blank lines hold no record
      {" \n", {{" "}}},             // a space is not blank
      {"\"a\tb\"\n", {{"\"a", "b\""}}},  // no quoting
      {"a\tb", {{"a", "b"}}},
      {"a\r", {{"a"}}},
      {"a,b;c\n", {{"a,b", "c"}}, ';'},
      {"\xff\t\xe6\xbc\xa2\n", {{"\xff", "\xe6\xbc\xa2"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    Records got;
    cli::TsvReader reader(c.delimiter);
    cli::ReadResult r = reader.Read(c.in, /*last=*/true, [&](cli::Fields f) {
      got.emplace_back(f.begin(), f.end());
    });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(r.consumed, c.in.size());
  }
}

TEST(TsvReader, LeavesTheUnfinishedLineUnlessLast) {
  Records got;
  cli::TsvReader reader;
  cli::ReadResult r = reader.Read("a\tb\n\nc\td", /*last=*/false, [&](cli::Fields f) {
    got.emplace_back(f.begin(), f.end());
  });
  EXPECT_EQ(got, (Records{{"a", "b"}}));
  EXPECT_EQ(r.consumed, 5u);
  EXPECT_EQ(r.lines, 2);
}

}  // namespace
