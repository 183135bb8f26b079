/*
 * Runs a program with its standard output broken or failing and compares how it ends. The
 * broken-pipe check runs it twice for each SIGPIPE disposition, first plainly for the signal and
 * the messages, then traced to count the writes.
 */
#include "testing/program_checks.h"

#include <signal.h>

#include <vector>

#include "gtest/gtest.h"
#include "testing/subprocess.h"

namespace testing_support {

void ExpectBrokenPipeKills(const std::string& program) {
  for (SigPipe disposition : {SigPipe::kDefault, SigPipe::kIgnored, SigPipe::kBlocked}) {
    SCOPED_TRACE("SIGPIPE disposition " + std::to_string(static_cast<int>(disposition)));
    Options options{.out = Stdout::kClosedPipe, .sigpipe = disposition};
    Result r = RunProgram({program}, options);
    EXPECT_TRUE(r.signaled);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");

    std::vector<WriteCall> calls;
    // When tracing cannot be done only the count is left out; the checks above still stand.
    if (TraceWrites({program}, options, &calls, &r)) {
      ASSERT_EQ(calls.size(), 1u);  // the first write fails and nothing follows
      EXPECT_EQ(calls[0].fd, 1);
    }
  }
}

void ExpectWriteErrorsReported(const std::string& program, const std::string& name) {
  struct Case {
    Stdout out;
    const char* error;
  } cases[] = {
      {Stdout::kDevFull, "No space left on device"},
      {Stdout::kClosed, "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    Result r = RunProgram({program}, Options{.out = c.out});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 1);
    // Compares the whole of standard error, so a second message would fail as well.
    EXPECT_EQ(r.err, name + ": write error: " + c.error + "\n");
  }
}

}  // namespace testing_support
