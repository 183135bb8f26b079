#include "gridtext/sink.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace gridtext {
namespace {

[[noreturn]] void DieOfBrokenPipe() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, nullptr);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  // A blocked SIGPIPE raised by the failed write is pending: unblocking
  // delivers it; raise covers the ignored case, where none was kept.
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);  // not reached
}

}  // namespace

Sink::~Sink() = default;

void FdSink::Write(std::string_view piece) {
  const char* p = piece.data();
  size_t n = piece.size();
  while (n > 0) {
    ssize_t r = write(fd_, p, n);
    if (r > 0) {
      p += r;
      n -= static_cast<size_t>(r);
      continue;
    }
    int err = r < 0 ? errno : EIO;  // a zero-byte write of a non-empty piece
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EWOULDBLOCK) {
      pollfd pfd{fd_, POLLOUT, 0};
      poll(&pfd, 1, -1);
      continue;
    }
    if (err == EPIPE) DieOfBrokenPipe();
    if (error_ == 0) error_ = err;
    return;
  }
}

}  // namespace gridtext
