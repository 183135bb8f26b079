#include "gridtext/sink.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "gridtext/file_sink.h"
#include "gridtext/ostream_sink.h"
#include "gridtext/table.h"
#include "gtest/gtest.h"
#include "testing/subprocess.h"

namespace gridtext {
namespace {

// Run as a child (GRIDTEXT_SINK_WRITER set), before the test runner says a
// word: renders 2,000 rows to standard output through a buffering sink that
// is flushed only by its destruction, and ends.
[[maybe_unused]] const bool kIsWriter = [] {
  if (getenv("GRIDTEXT_SINK_WRITER") == nullptr) return false;
  {
    BufferedFdSink out(STDOUT_FILENO);
    Table t = NewWriter(out);
    for (int i = 0; i < 2000; ++i) t.Append({"row", std::to_string(i), "some words to fill the line"});
    t.Render();
  }
  _exit(0);
}();

struct Pipe {
  Pipe() {
    if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (fds[0] >= 0) close(fds[0]);
    fds[0] = -1;
  }
  void CloseWrite() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

// Reads the pipe to its end in small, slow steps on another thread.
class SlowReader {
 public:
  explicit SlowReader(int fd) : thread_([this, fd] {
      char buf[512];
      for (;;) {
        usleep(20);
        ssize_t r = read(fd, buf, sizeof buf);
        if (r > 0) {
          got_.append(buf, static_cast<size_t>(r));
        } else if (r == 0 || errno != EINTR) {
          return;
        }
      }
    }) {}
  std::string Join() {
    thread_.join();
    return got_;
  }

 private:
  std::string got_;
  std::thread thread_;
};

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

std::atomic<int> alarms{0};
void OnAlarm(int) { alarms.fetch_add(1); }

std::atomic<int> pipeSignals{0};
void OnPipe(int) { pipeSignals.fetch_add(1); }

TEST(FdSink, ContinuesPartialAndInterruptedWrites) {
  // The timer's signal, installed without SA_RESTART, interrupts the write;
  // the reader runs with it blocked so that it lands on the writer.
  struct sigaction sa {};
  sa.sa_handler = OnAlarm;
  struct sigaction old {};
  sigaction(SIGALRM, &sa, &old);
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
  Pipe p;
  SlowReader reader(p.fds[0]);
  pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);

  itimerval every{{0, 500}, {0, 500}};
  setitimer(ITIMER_REAL, &every, nullptr);
  const std::string piece = Pattern(1 << 20);
  FdSink sink(p.fds[1]);
  sink.Write(piece);
  sink.Write("end");
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old, nullptr);

  p.CloseWrite();
  EXPECT_EQ(reader.Join(), piece + "end");
  EXPECT_EQ(sink.Error(), 0);
  EXPECT_GT(alarms.load(), 0);
}

TEST(FdSink, WaitsOnAFullNonBlockingPipe) {
  Pipe p;
  fcntl(p.fds[1], F_SETFL, fcntl(p.fds[1], F_GETFL) | O_NONBLOCK);
  SlowReader reader(p.fds[0]);
  const std::string piece = Pattern(256 << 10);
  FdSink sink(p.fds[1]);
  sink.Write(piece);
  p.CloseWrite();
  EXPECT_EQ(reader.Join(), piece);
  EXPECT_EQ(sink.Error(), 0);
}

// Writes into a reader-less pipe or socket in a child whose SIGPIPE is at
// its default, ignored, blocked or caught, through either descriptor sink
// and with either choice for a broken pipe.
TEST(Sinks, BrokenPipeEndsTheProcessOrIsReported) {
  enum Disposition { kDefault, kIgnored, kBlocked, kCaught };
  for (bool socket : {false, true}) {
    for (bool buffered : {false, true}) {
      for (BrokenPipe choice : {BrokenPipe::kEndProcess, BrokenPipe::kReport}) {
        for (Disposition d : {kDefault, kIgnored, kBlocked, kCaught}) {
          SCOPED_TRACE(testing::Message() << "socket " << socket << " buffered " << buffered
                                          << " report " << (choice == BrokenPipe::kReport)
                                          << " disposition " << d);
          int fds[2];
          ASSERT_EQ(socket ? socketpair(AF_UNIX, SOCK_STREAM, 0, fds) : pipe(fds), 0);
          close(fds[0]);
          pid_t pid = fork();
          ASSERT_GE(pid, 0);
          if (pid == 0) {
            struct sigaction sa {};
            sa.sa_handler = d == kIgnored ? SIG_IGN : d == kCaught ? OnPipe : SIG_DFL;
            sigaction(SIGPIPE, &sa, nullptr);
            sigset_t mask;
            sigemptyset(&mask);
            if (d == kBlocked) sigaddset(&mask, SIGPIPE);
            sigprocmask(SIG_SETMASK, &mask, nullptr);
            int error;
            if (buffered) {
              BufferedFdSink sink(fds[1], choice);
              sink.Write("lost");
              sink.Flush();
              error = sink.Error();
            } else {
              FdSink sink(fds[1], choice);
              sink.Write("lost");
              error = sink.Error();
            }
            // Nothing of the signal is left behind: neither pending nor handled.
            sigset_t pending;
            sigpending(&pending);
            bool clean = sigismember(&pending, SIGPIPE) == 0 && pipeSignals.load() == 0;
            _exit(error == EPIPE && clean ? 0 : 3);
          }
          close(fds[1]);
          int status = 0;
          ASSERT_EQ(waitpid(pid, &status, 0), pid);
          if (choice == BrokenPipe::kEndProcess) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
          } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
          }
        }
      }
    }
  }
}

TEST(BufferedFdSink, GathersPiecesIntoBlocks) {
  Pipe p;
  fcntl(p.fds[1], F_SETPIPE_SZ, 1 << 20);
  std::string want;
  {
    BufferedFdSink sink(p.fds[1], BrokenPipe::kEndProcess, 16);
    for (const char* piece : {"abc", "defghij", "klmnopqrst", "u"}) {
      sink.Write(piece);
      want += piece;
    }
    const std::string big = Pattern(40);  // larger than the buffer: written through
    sink.Write(big);
    want += big;
    sink.Write("tail");
    want += "tail";
    char buf[128];
    ssize_t got = read(p.fds[0], buf, sizeof buf);
    // Everything before the tail is out; the tail waits for the flush.
    EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max<ssize_t>(got, 0))),
              want.substr(0, want.size() - 4));
  }  // destruction flushes
  p.CloseWrite();
  char buf[16];
  ssize_t got = read(p.fds[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max<ssize_t>(got, 0))), "tail");
}

TEST(BufferedFdSink, WritesBlocksAndFlushesOnDestruction) {
  std::vector<testing_support::WriteCall> calls;
  testing_support::Result r;
  testing_support::Options o;
  o.env = {"GRIDTEXT_SINK_WRITER=1"};
  char self[4096];
  ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(len, 0);
  if (!testing_support::TraceWrites({std::string(self, static_cast<size_t>(len))}, o, &calls, &r)) {
    GTEST_SKIP() << "strace is not available here";
  }
  ASSERT_TRUE(r.exited && r.code == 0) << r.err;
  StringSink want;
  Table t = NewWriter(want);
  for (int i = 0; i < 2000; ++i) t.Append({"row", std::to_string(i), "some words to fill the line"});
  t.Render();
  ASSERT_EQ(r.out, want.Text());
  // 2,000 rows are 80,000 pieces; gathered, they make two 64 KiB blocks and the rest.
  ASSERT_EQ(calls.size(), want.Text().size() / 65536 + 1);
  for (size_t i = 0; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i].bytes.size(), 65536u);
}

TEST(BufferedFdSink, RemembersTheFirstError) {
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  BufferedFdSink sink(fd);
  sink.Write("a");
  EXPECT_EQ(sink.Error(), 0);  // nothing written yet
  sink.Flush();
  EXPECT_EQ(sink.Error(), ENOSPC);
  close(fd);
  sink.Write("b");
  sink.Flush();
  EXPECT_EQ(sink.Error(), ENOSPC);
}

TEST(FdSink, RemembersTheFirstErrorAndGoesOn) {
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  FdSink sink(fd);
  sink.Write("a");
  EXPECT_EQ(sink.Error(), ENOSPC);

  // The same descriptor now leads to a pipe: the next piece gets through and
  // the first error stays.
  Pipe p;
  ASSERT_EQ(dup2(p.fds[1], fd), fd);
  sink.Write("b");
  close(fd);
  p.CloseWrite();
  char buf[8];
  EXPECT_EQ(read(p.fds[0], buf, sizeof buf), 1);
  EXPECT_EQ(buf[0], 'b');
  EXPECT_EQ(sink.Error(), ENOSPC);

  FdSink closed(fd);
  closed.Write("c");
  EXPECT_EQ(closed.Error(), EBADF);
}

// Close reports the last flush's error, which the destructor could not.
TEST(BufferedFdSink, CloseReportsTheFinalFlush) {
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  BufferedFdSink sink(fd);
  sink.Write("a");
  EXPECT_EQ(sink.Error(), 0);
  EXPECT_EQ(sink.Close(), ENOSPC);
  close(fd);
  Pipe p;
  BufferedFdSink good(p.fds[1]);
  good.Write("ok");
  EXPECT_EQ(good.Close(), 0);
  char buf[4];
  EXPECT_EQ(read(p.fds[0], buf, sizeof buf), 2);
}

// The stdio and iostream sinks report as their streams do: a full device
// sets the stream's error state, and the table goes on to its end.
TEST(StreamSinks, ErrorsAreTheStreams) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  {
    FileSink sink(full);
    Table t = NewWriter(sink);
    t.Append({"a", "b"});
    t.Render();
    sink.Flush();
  }
  EXPECT_NE(std::ferror(full), 0);
  std::fclose(full);

  std::ofstream file;
  file.rdbuf()->pubsetbuf(nullptr, 0);  // unbuffered: each write meets the device
  file.open("/dev/full");
  OstreamSink sink(file);
  sink.Write("lost");
  sink.Flush();
  EXPECT_TRUE(file.bad());
  // Asked to throw, the stream's exception passes through the table.
  file.clear();
  file.exceptions(std::ios::badbit);
  Table t = NewWriter(sink);
  t.Append({"a"});
  EXPECT_THROW(t.Render(), std::ios_base::failure);
}

TEST(StreamSinks, PiecesInOrder) {
  std::ostringstream os;
  os << "before|";
  OstreamSink sink(os);
  sink.Write("ab");
  sink.Write("");
  sink.Write("c");
  sink.Flush();
  EXPECT_EQ(os.str(), "before|abc");
}

TEST(StringSink, CollectsPieces) {
  StringSink s;
  s.SizeHint(100);
  s.Write("ab");
  s.Write("");
  s.Write("c");
  EXPECT_EQ(s.Text(), "abc");
}

// What is taken or cleared is gone, text laid out in the sink's room with it.
TEST(StringSink, TakeAndClear) {
  StringSink s;
  Table t = NewWriter(s);
  t.Append({"a"});
  t.Render();
  const std::string table = s.Text();
  s.Clear();
  EXPECT_EQ(s.Text(), "");
  t.Render();
  EXPECT_EQ(s.Take(), table);
  EXPECT_EQ(s.Text(), "");
  t.Render();  // laid out in room again, after the take
  s.Write("!");
  EXPECT_EQ(s.Take(), table + "!");
  s.Write("x");
  EXPECT_EQ(s.Text(), "x");
}

}  // namespace
}  // namespace gridtext
