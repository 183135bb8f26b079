#include "testing/subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  for (;;) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r > 0) {
      s.append(buf, static_cast<size_t>(r));
    } else if (r == 0) {
      return s;
    } else if (errno != EINTR) {
      Fail("read");
    }
  }
}

std::string ReadFile(int fd) {
  if (lseek(fd, 0, SEEK_SET) < 0) Fail("lseek");
  return ReadAll(fd);
}

int TempFile() {
  char name[] = "/tmp/gridtext-test-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) Fail("mkstemp");
  unlink(name);
  return fd;
}

// Fills a non-blocking pipe to the brim so that the child's first write finds
// it full.
std::string Prefill(int writeEnd) {
  std::string junk;
  std::string chunk(512, '#');
  for (;;) {
    ssize_t r = write(writeEnd, chunk.data(), chunk.size());
    if (r > 0) {
      junk.append(chunk, 0, static_cast<size_t>(r));
    } else if (r < 0 && errno == EAGAIN) {
      ssize_t one = write(writeEnd, "#", 1);
      if (one == 1) {
        junk += '#';
        continue;
      }
      return junk;
    } else {
      Fail("prefill");
    }
  }
}

// The child's descriptor 1 and our side of it.
struct StdoutPlan {
  int childFd = -1;  // the child's descriptor 1, or -1 for none
  int readEnd = -1;  // our side of a pipe
  bool file = false;
};

StdoutPlan OpenStdout(const Options& options, Result* result) {
  StdoutPlan plan;
  switch (options.out) {
    case Stdout::kPipe:
    case Stdout::kClosedPipe:
    case Stdout::kSlowNonBlocking: {
      int p[2];
      if (pipe2(p, O_CLOEXEC) != 0) Fail("pipe");
      plan.readEnd = p[0];
      plan.childFd = p[1];
      if (options.out == Stdout::kClosedPipe) {
        close(plan.readEnd);
        plan.readEnd = -1;
      } else if (options.out == Stdout::kSlowNonBlocking) {
        fcntl(plan.childFd, F_SETPIPE_SZ, 4096);
        fcntl(plan.childFd, F_SETFL, fcntl(plan.childFd, F_GETFL) | O_NONBLOCK);
        result->prefill = Prefill(plan.childFd);
      }
      break;
    }
    case Stdout::kFile:
      plan.childFd = TempFile();
      plan.file = true;
      break;
    case Stdout::kDevFull:
      plan.childFd = open("/dev/full", O_WRONLY | O_CLOEXEC);
      if (plan.childFd < 0) Fail("open /dev/full");
      break;
    case Stdout::kClosed:
      break;
  }
  return plan;
}

// The child's environment: ours with the given entries put over it, or only
// the given entries. The pointers borrow from `options` and environ.
std::vector<char*> ChildEnvironment(const Options& options) {
  std::vector<char*> envp;
  auto overridden = [&](const char* entry) {
    for (const auto& e : options.env) {
      size_t eq = e.find('=');
      if (std::strncmp(entry, e.c_str(), eq + 1) == 0) return true;
    }
    return false;
  };
  if (!options.replaceEnv) {
    for (char** e = environ; *e != nullptr; ++e) {
      if (!overridden(*e)) envp.push_back(*e);
    }
  }
  for (const auto& e : options.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  return envp;
}

// In the forked child: sets up signals and descriptors, then execs. Only
// async-signal-safe calls.
[[noreturn]] void ExecChild(char* const* args, char* const* envp, const Options& options,
                            int stdoutFd, int stdinFd, int stderrFd) {
  struct sigaction sa {};
  sa.sa_handler = options.sigpipe == SigPipe::kIgnored ? SIG_IGN : SIG_DFL;
  sigaction(SIGPIPE, &sa, nullptr);
  sigset_t mask;
  sigemptyset(&mask);
  if (options.sigpipe == SigPipe::kBlocked) sigaddset(&mask, SIGPIPE);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (stdoutFd >= 0) {
    dup2(stdoutFd, STDOUT_FILENO);
  } else {
    close(STDOUT_FILENO);
  }
  dup2(stderrFd, STDERR_FILENO);
  if (stdinFd < 0) stdinFd = open("/dev/null", O_RDONLY);
  if (stdinFd >= 0) dup2(stdinFd, STDIN_FILENO);
  execve(args[0], args, envp);
  _exit(127);
}

// Writes `text` into a pipe from a process of its own and closes it, so that
// a child that writes before it has read all its input cannot deadlock with
// us reading its output. Returns the writer's pid.
pid_t FeedStdin(const std::string& text, int writeEnd, const StdoutPlan& out) {
  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    // Our copies of the child's output would keep its readers from seeing
    // the end.
    if (out.childFd >= 0) close(out.childFd);
    if (out.readEnd >= 0) close(out.readEnd);
    signal(SIGPIPE, SIG_IGN);  // a child that stops reading just ends the feed
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
      ssize_t r = write(writeEnd, p, left);
      if (r > 0) {
        p += r;
        left -= static_cast<size_t>(r);
      } else if (r < 0 && errno != EINTR) {
        break;
      }
    }
    _exit(0);
  }
  return pid;
}

// Small reads with pauses so the child meets a full pipe again and again;
// what we put in first is taken off again.
std::string DrainSlowly(int readEnd, const std::string& prefill) {
  std::string got;
  char buf[64];
  for (;;) {
    usleep(200);
    ssize_t r = read(readEnd, buf, sizeof buf);
    if (r > 0) {
      got.append(buf, static_cast<size_t>(r));
    } else if (r == 0) {
      break;
    } else if (errno != EINTR) {
      Fail("read");
    }
  }
  bool prefilled = got.compare(0, prefill.size(), prefill) == 0;
  return prefilled ? got.substr(prefill.size()) : got;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Fail("waitpid");
  }
  return status;
}

void RecordEnd(int status, Result* result) {
  result->exited = WIFEXITED(status);
  result->code = result->exited ? WEXITSTATUS(status) : -1;
  result->signaled = WIFSIGNALED(status);
  result->signal = result->signaled ? WTERMSIG(status) : 0;
}

}  // namespace

Result RunProgram(const std::vector<std::string>& argv, const Options& options) {
  Result result;
  int errFd = TempFile();
  StdoutPlan out = OpenStdout(options, &result);
  int in[2] = {-1, -1};
  if (options.in && pipe2(in, O_CLOEXEC) != 0) Fail("pipe");

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp = ChildEnvironment(options);

  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) ExecChild(args.data(), envp.data(), options, out.childFd, in[0], errFd);

  pid_t feeder = -1;
  if (options.in) {
    close(in[0]);
    feeder = FeedStdin(*options.in, in[1], out);
    close(in[1]);
  }
  if (out.readEnd >= 0) {
    close(out.childFd);
    out.childFd = -1;
    result.out = options.out == Stdout::kSlowNonBlocking ? DrainSlowly(out.readEnd, result.prefill)
                                                         : ReadAll(out.readEnd);
    close(out.readEnd);
  }

  int status = WaitFor(pid);
  if (feeder >= 0) WaitFor(feeder);
  if (out.file) result.out = ReadFile(out.childFd);
  if (out.childFd >= 0) close(out.childFd);
  result.err = ReadFile(errFd);
  close(errFd);
  RecordEnd(status, &result);
  return result;
}

namespace {

std::string FindStrace() {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    std::string path = std::string(dir) + "/strace";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Parses lines such as `write(1, "\x68\x69\x0a", 3) = 3` (strace -xx).
std::vector<WriteCall> ParseTrace(const std::string& text) {
  std::vector<WriteCall> calls;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find("write(");
    if (at == std::string::npos) continue;
    WriteCall call{std::atoi(line.c_str() + at + 6), ""};
    size_t q = line.find('"', at);
    if (q == std::string::npos) continue;
    for (size_t i = q + 1; i + 3 < line.size() && line[i] == '\\' && line[i + 1] == 'x'; i += 4) {
      call.bytes += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
    }
    // Only the program's own output: sanitizer runtimes write elsewhere.
    if (call.fd == 1 || call.fd == 2) calls.push_back(call);
  }
  return calls;
}

}  // namespace

bool TraceWrites(const std::vector<std::string>& argv, const Options& options,
                 std::vector<WriteCall>* calls, Result* result) {
  std::string strace = FindStrace();
  if (strace.empty()) return false;
  char name[] = "/tmp/gridtext-strace-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) Fail("mkstemp");
  close(fd);
  std::vector<std::string> traced = {strace, "-qq", "-xx", "-s", "1000000", "-e", "trace=write",
                                     "-o", name, "--"};
  traced.insert(traced.end(), argv.begin(), argv.end());
  // LeakSanitizer cannot run under ptrace; the untraced tests cover leaks.
  Options traceOptions = options;
  traceOptions.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  *result = RunProgram(traced, traceOptions);
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  unlink(name);
  // strace says why it could not trace (no ptrace here) on its own stderr.
  if (text.str().empty() && result->err.find("strace:") != std::string::npos) return false;
  *calls = ParseTrace(text.str());
  return true;
}

}  // namespace testing_support
