// Runs a built program as a child process with chosen standard output, signal
// disposition and environment, and collects what it wrote and how it ended.
// Used by the process-level tests of the programs.
//
//   auto r = testing_support::RunProgram({"/path/to/slice"});
//   // r.exited && r.code == 0, r.out holds standard output
#ifndef GRIDTEXT_TESTING_SUBPROCESS_H_
#define GRIDTEXT_TESTING_SUBPROCESS_H_

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

enum class Stdout {
  kPipe,             // a pipe, read to the end
  kFile,             // a regular file, read back after the child ends
  kDevFull,          // /dev/full: every write fails with ENOSPC
  kClosed,           // descriptor 1 not open at all
  kClosedPipe,       // a pipe whose reading end is closed before the child starts
  kSlowNonBlocking,  // a full non-blocking pipe, drained a few bytes at a time
};

enum class SigPipe { kDefault, kIgnored, kBlocked };

struct Options {
  Stdout out = Stdout::kPipe;
  SigPipe sigpipe = SigPipe::kDefault;
  // Replaces the environment when set; "NAME=value" entries.
  bool replaceEnv = false;
  std::vector<std::string> env = {};
  // When set, standard input is a pipe fed with this text and then closed;
  // otherwise it is /dev/null.
  std::optional<std::string> in = std::nullopt;
};

struct Result {
  bool exited = false;    // ended through exit; `code` holds its status
  int code = -1;
  bool signaled = false;  // ended by a signal; `signal` holds its number
  int signal = 0;
  std::string out;        // what reached standard output (kPipe, kFile, kSlowNonBlocking)
  std::string err;        // what reached standard error
  std::string prefill;    // kSlowNonBlocking: the bytes put in the pipe first
};

Result RunProgram(const std::vector<std::string>& argv, const Options& options = {});

// A write(2) call seen by strace: its descriptor and the bytes it was given.
struct WriteCall {
  int fd;
  std::string bytes;
};

// Runs argv under `strace -e trace=write` and collects its writes to standard
// output and standard error; returns false when strace cannot be used here
// (not installed, or tracing not permitted).
bool TraceWrites(const std::vector<std::string>& argv, const Options& options,
                 std::vector<WriteCall>* calls, Result* result);

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_SUBPROCESS_H_
