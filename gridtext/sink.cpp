#include "gridtext/sink.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>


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

// Writes all of p[0, n) and returns 0, or the errno that stopped it.
int WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t r = write(fd, p, n);
    if (r > 0) {
      p += r;
      n -= static_cast<size_t>(r);
      continue;
    }
    int err = r < 0 ? errno : EIO;  // a zero-byte write of a non-empty piece
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EWOULDBLOCK) {
      pollfd pfd{fd, POLLOUT, 0};
      poll(&pfd, 1, -1);
      continue;
    }
    return err;
  }
  return 0;
}

// WriteAll with SIGPIPE held back on this thread: a SIGPIPE that the write
// raises stays pending and is taken here, so its disposition never matters.
int WriteAllHoldingSigPipe(int fd, const char* p, size_t n) {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  sigset_t pending;
  sigpending(&pending);
  bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  int err = WriteAll(fd, p, n);
  if (err == EPIPE && !alreadyPending) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return err;
}

// Writes p[0, n) to fd as `onBrokenPipe` says; returns 0 or the errno.
int Deliver(int fd, const char* p, size_t n, BrokenPipe onBrokenPipe) {
  if (n == 0) return 0;
  if (onBrokenPipe == BrokenPipe::kReport) return WriteAllHoldingSigPipe(fd, p, n);
  int err = WriteAll(fd, p, n);
  if (err == EPIPE) DieOfBrokenPipe();
  return err;
}

}  // namespace

Sink::~Sink() = default;

void Sink::SizeHint(size_t) {}

void Sink::Flush() {}

char* Sink::Grow(size_t) { return nullptr; }

void FdSink::Write(std::string_view piece) {
  int err = Deliver(fd_, piece.data(), piece.size(), onBrokenPipe_);
  if (err != 0 && error_ == 0) error_ = err;
}

BufferedFdSink::BufferedFdSink(int fd, BrokenPipe onBrokenPipe, size_t capacity)
    : fd_(fd),
      onBrokenPipe_(onBrokenPipe),
      capacity_(std::max<size_t>(capacity, 1)),
      buffer_(new char[capacity_]) {
  room_ = buffer_.get();
  roomEnd_ = buffer_.get() + capacity_;
}

BufferedFdSink::~BufferedFdSink() { Flush(); }

void BufferedFdSink::Write(std::string_view piece) {
  // Blocks go out full; what is at least a block long goes out directly.
  while (!piece.empty()) {
    if (room_ == buffer_.get() && piece.size() >= capacity_) {
      int err = Deliver(fd_, piece.data(), piece.size(), onBrokenPipe_);
      if (err != 0 && error_ == 0) error_ = err;
      return;
    }
    size_t n = std::min(piece.size(), static_cast<size_t>(roomEnd_ - room_));
    std::memcpy(room_, piece.data(), n);
    room_ += n;
    piece.remove_prefix(n);
    if (room_ == roomEnd_) Flush();
  }
}

void BufferedFdSink::Flush() {
  int err = Deliver(fd_, buffer_.get(), static_cast<size_t>(room_ - buffer_.get()), onBrokenPipe_);
  room_ = buffer_.get();
  if (err != 0 && error_ == 0) error_ = err;
}

int BufferedFdSink::Close() {
  Flush();
  return error_;
}

void StringSink::settle() const {
  if (room_ == nullptr) return;
  text_.resize(static_cast<size_t>(room_ - text_.data()));
  room_ = roomEnd_ = nullptr;
}

void StringSink::Write(std::string_view piece) {
  settle();
  text_ += piece;
}

void StringSink::SizeHint(size_t bytes) {
  settle();
  if (bytes < text_.max_size() - text_.size()) text_.reserve(text_.size() + bytes);
}

char* StringSink::Grow(size_t n) {
  settle();
  const size_t used = text_.size();
  // Room in steps of 256 KiB, so that rows do not each grow it, and no
  // more: the string fills what it offers with zeros first, and a size hint
  // (a bound) may have reserved much more than is written.
  constexpr size_t kStep = size_t{256} << 10;
  if (n >= text_.max_size() - used - kStep) return nullptr;
  text_.resize(used + std::max(n + 1, kStep));
  room_ = text_.data() + used;
  roomEnd_ = text_.data() + text_.size();
  return room_;
}

const std::string& StringSink::Text() const {
  settle();
  return text_;
}

std::string StringSink::Take() {
  settle();
  std::string taken = std::move(text_);
  text_.clear();  // a moved-from string is valid but unspecified
  return taken;
}

void StringSink::Clear() {
  settle();
  text_.clear();
}

}  // namespace gridtext
