// Runs the built roster as a process: its bytes in any locale, its writes,
// and how it ends when standard output misbehaves.
#include <signal.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "testing/program_checks.h"
#include "testing/subprocess.h"

namespace {

using testing_support::Options;
using testing_support::RunProgram;
using testing_support::Stdout;

// Each column is as wide as its widest text plus a space on either side: "Beelzebub" has 9
// characters, so its rule has 11 dashes. The header is upper-cased and centred, and the Speed
// numbers stand on the right.
constexpr char kExpected[] =
    "+-----------+-------+-------+-----------------------+\n"
    "|   NAME    | SPEED | POWER |       LOCATION        |\n"
    "+-----------+-------+-------+-----------------------+\n"
    "| Alfred    |    15 | 10/20 | (10.32, 56.21, 30.25) |\n"
    "| Beelzebub |    30 | 30/50 | (11.32, 57.21, 31.25) |\n"
    "| Pokey     |    19 | 20/20 | (12.32, 54.21, 33.25) |\n"
    "+-----------+-------+-------+-----------------------+\n";

TEST(Roster, PrintsTheTableInEveryLocale) {
  struct Case {
    Stdout out;
    std::vector<std::string> env;
  } cases[] = {
      {Stdout::kPipe, {}},
      {Stdout::kFile, {}},
      {Stdout::kSlowNonBlocking, {}},
      {Stdout::kPipe, {"LANG=ja_JP.UTF-8"}},
      {Stdout::kPipe, {"LC_ALL=C"}},
      {Stdout::kPipe, {"GRIDTEXT_EAST_ASIAN=1"}},
      {Stdout::kPipe, {"LC_ALL=zh_CN.GB2312", "GRIDTEXT_EAST_ASIAN=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.empty() ? "-" : c.env[0]);
    auto r = RunProgram({ROSTER_PATH}, Options{.out = c.out, .env = c.env});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 0);
    // One expected text serves all the cases: neither the kind of output nor the environment may
    // change a byte.
    EXPECT_EQ(r.out, kExpected);
    EXPECT_EQ(r.err, "");
  }
}

TEST(Roster, WritesSeventyEightPieces) {
  std::vector<testing_support::WriteCall> calls;
  testing_support::Result r;
  if (!testing_support::TraceWrites({ROSTER_PATH}, {}, &calls, &r)) {
    GTEST_SKIP() << "strace is not available here";
  }
  ASSERT_EQ(r.code, 0);
  // The top rule and the header take the first 18 writes, the three data rows 18 each and the
  // bottom rule the last 6: 18 + 54 + 6 = 78. A wrong count stops the test here, because the last
  // loop reads up to calls[35].
  ASSERT_EQ(calls.size(), 78u);
  std::string joined;
  for (const auto& c : calls) {
    EXPECT_EQ(c.fd, 1);
    joined += c.bytes;
  }
  // The count alone would accept misplaced text, so the pieces in order must also add up to the
  // same table.
  EXPECT_EQ(joined, kExpected);
  // A data line: "|", " ", the padded text and " " per cell, then "|" and "\n".
  const std::vector<std::string> firstRow = {
      "|", " ", "Alfred   ", " ", "|", " ", "   15", " ", "|", " ", "10/20", " ",
      "|", " ", "(10.32, 56.21, 30.25)", " ", "|", "\n"};
  for (size_t i = 0; i < firstRow.size(); ++i) EXPECT_EQ(calls[18 + i].bytes, firstRow[i]);
}

TEST(Roster, BrokenPipeEndsItBySignal) { testing_support::ExpectBrokenPipeKills(ROSTER_PATH); }

TEST(Roster, FailedWritesGiveStatusOneAndOneMessage) {
  testing_support::ExpectWriteErrorsReported(ROSTER_PATH, "roster");
}

}  // namespace
