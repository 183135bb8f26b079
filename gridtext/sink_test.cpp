#include "gridtext/sink.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include "gtest/gtest.h"

namespace gridtext {
namespace {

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

TEST(FdSink, BrokenPipeEndsTheProcessBySignal) {
  enum { kDefault, kIgnored, kBlocked, kCaught };
  for (int disposition : {kDefault, kIgnored, kBlocked, kCaught}) {
    SCOPED_TRACE(disposition);
    Pipe p;
    p.CloseRead();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      struct sigaction sa {};
      sa.sa_handler = disposition == kIgnored ? SIG_IGN
                      : disposition == kCaught ? OnAlarm
                                               : SIG_DFL;
      sigaction(SIGPIPE, &sa, nullptr);
      sigset_t mask;
      sigemptyset(&mask);
      if (disposition == kBlocked) sigaddset(&mask, SIGPIPE);
      sigprocmask(SIG_SETMASK, &mask, nullptr);
      FdSink sink(p.fds[1]);
      sink.Write("lost");
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, SIGPIPE);
  }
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

TEST(StringSink, CollectsPieces) {
  StringSink s;
  s.Write("ab");
  s.Write("");
  s.Write("c");
  EXPECT_EQ(s.Text(), "abc");
}

}  // namespace
}  // namespace gridtext
