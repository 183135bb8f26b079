// Runs the built slice as a process: its bytes, its writes, and how it ends
// when standard output misbehaves.
#include <signal.h>

#include <string>

#include "gtest/gtest.h"
#include "testing/program_checks.h"
#include "testing/subprocess.h"

namespace {

using testing_support::Options;
using testing_support::RunProgram;
using testing_support::Stdout;

// The whole output is compared with this and also split at its line breaks, so adding or removing
// a line changes the counts 14 and 15 in the tests below.
constexpr char kExpected[] =
    "[1 2 3] 3 3\n"
    "[1 2 3 10] 4 6\n"
    "[1 2 3 10 20] 5 6\n"
    "[1 2 3 10 20 30] 6 6\n"
    "[1 2 3 10 20 30 40] 7 12\n"
    "[1 0 0 0 0 4 6 0 0 0 100 15]\n"
    "[]\n"
    "[[1 2 3]] 1 1\n"
    "[1 2 3]\n"
    "1\n"
    "3\n"
    "5\n"
    "7\n"
    "9\n";

TEST(Slice, PrintsTheDemonstration) {
  for (Stdout out : {Stdout::kPipe, Stdout::kFile, Stdout::kSlowNonBlocking}) {
    // Names the kind of output in a failure message, since the same checks run for each of them.
    SCOPED_TRACE(static_cast<int>(out));
    auto r = RunProgram({SLICE_PATH}, Options{.out = out});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, kExpected);
    EXPECT_EQ(r.err, "");
  }
}

TEST(Slice, WritesEachLineWhole) {
  std::vector<testing_support::WriteCall> calls;
  testing_support::Result r;
  if (!testing_support::TraceWrites({SLICE_PATH}, {}, &calls, &r)) {
    GTEST_SKIP() << "strace is not available here";
  }
  ASSERT_EQ(r.code, 0);
  std::string expected = kExpected;
  std::vector<std::string> lines;
  // Each piece keeps its line break, as the writes do. The text must end in one: otherwise find
  // gives npos, adding 1 wraps it to 0, and the loop starts over without end.
  for (size_t at = 0; at < expected.size();) {
    size_t nl = expected.find('\n', at) + 1;
    lines.push_back(expected.substr(at, nl - at));
    at = nl;
  }
  // Fatal on purpose: with more calls than lines, the loop below would index past the end of
  // lines.
  ASSERT_EQ(calls.size(), 14u);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].fd, 1);
    EXPECT_EQ(calls[i].bytes, lines[i]);
  }
}

TEST(Slice, BrokenPipeEndsItBySignal) { testing_support::ExpectBrokenPipeKills(SLICE_PATH); }

TEST(Slice, FailedWritesGiveStatusOneAndOneMessage) {
  testing_support::ExpectWriteErrorsReported(SLICE_PATH, "slice");
}

TEST(Slice, KeepsWritingAfterAFailedLine) {
  std::vector<testing_support::WriteCall> calls;
  testing_support::Result r;
  if (!testing_support::TraceWrites({SLICE_PATH}, Options{.out = Stdout::kDevFull}, &calls, &r)) {
    GTEST_SKIP() << "strace is not available here";
  }
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(calls.size(), 15u);  // every line tried, then the message
  // The message comes last because main looks at the remembered error after all lines were tried.
  EXPECT_EQ(calls.back().fd, 2);
}

}  // namespace
