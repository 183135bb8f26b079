#include "cli/blank_reader.h"

#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

TEST(BlankReader, SplitsAtRunsOfBlanks) {
  struct Case {
    std::string_view in;
    Records want;
    size_t run = 1, maxFields = 0;
  } cases[] = {
      {"a b\tc\n", {{"a", "b", "c"}}},
      {"  PID TTY \t  CMD  \r\n", {{"PID", "TTY", "CMD"}}},
      {"a  \t b\n\n \t \r\nc\n", {{"a", "b"}, {"c"}}},  // lines of blanks hold no record
      {"a\r\r\n", {{"a\r"}}},                           // one CR goes with the line feed
      {"web 1  Up 2 hours   0.0.0.0:80->80/tcp\n", {{"web 1", "Up 2 hours", "0.0.0.0:80->80/tcp"}}, 2},
      {"a \tb c\n", {{"a", "b c"}}, 2},  // a space and a tab are a run of two
      {"  a b  c d  ", {{"a b", "c d"}}, 2},
      {"a b c d\n", {{"a b c d"}}, 5},
      // The last field keeps the rest of the line, blanks within it as they are.
      {"root  1  /sbin/init  splash \n", {{"root", "1", "/sbin/init  splash"}}, 1, 3},
      {"a b\n", {{"a", "b"}}, 1, 3},
      {"  a   b c\n", {{"a   b c"}}, 1, 1},
      {"x  y z  w\n", {{"x", "y z  w"}}, 2, 2},
      {"\xe6\xbc\xa2\xe5\xad\x97 \xff\n", {{"\xe6\xbc\xa2\xe5\xad\x97", "\xff"}}},
      {"a b", {{"a", "b"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)) + " run " + std::to_string(c.run) +
                 " max " + std::to_string(c.maxFields));
    Records got;
    cli::BlankReader reader(c.run, c.maxFields);
    cli::ReadResult r = reader.Read(c.in, /*last=*/true, 0, [&](const cli::Record& rec) {
      got.emplace_back(rec.fields.begin(), rec.fields.end());
      return true;
    });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(r.consumed, c.in.size());
  }
}

// An unfinished line waits for more; each record is given its line, blank
// lines counted.
TEST(BlankReader, LeavesTheUnfinishedLineAndCountsLines) {
  std::vector<int64_t> lines;
  cli::BlankReader reader;
  auto onRecord = [&](const cli::Record& rec) {
    lines.push_back(rec.line);
    return true;
  };
  cli::ReadResult r = reader.Read("a b\n  \nc\nd e", /*last=*/false, 5, onRecord);
  EXPECT_EQ(lines, (std::vector<int64_t>{5, 7}));
  EXPECT_EQ(r.consumed, 9u);
  EXPECT_EQ(r.lines, 3);
  r = reader.Read("a\nb\n", /*last=*/true, 1, [&](const cli::Record&) { return false; });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.consumed, 2u);
}

}  // namespace
