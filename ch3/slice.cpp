// slice: shows how a growable sequence of integers behaves as it is appended
// to (length, capacity, doubling when full), how a sequence initialised by
// position and a null sequence of sequences print, and how a sequence is read
// by index. Fourteen lines on standard output, each in one write.
//
// The program stands alone on purpose: it shares no code with gridtext.

#include <signal.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A growable sequence: storage, a length and a capacity. The growth rule is
// the program's own so that the capacities it prints do not depend on a
// standard library's policy.
template <class T>
class Slice {
 public:
  Slice() = default;  // the null sequence: no storage, length 0, capacity 0

  // A literal: capacity equals length.
  Slice(std::initializer_list<T> elems) : Slice(static_cast<int64_t>(elems.size())) {
    int64_t i = 0;
    for (const T& e : elems) data_[i++] = e;
  }

  // A literal given by position: the length is one past the highest position,
  // and every position not given holds T{}.
  static Slice ByPosition(std::initializer_list<std::pair<int64_t, T>> elems) {
    int64_t len = 0;
    for (const auto& [pos, value] : elems) len = std::max(len, pos + 1);
    Slice s(len);
    for (const auto& [pos, value] : elems) s.data_[pos] = value;
    return s;
  }

  int64_t Len() const { return len_; }
  int64_t Cap() const { return cap_; }
  const T& operator[](int64_t i) const { return data_[i]; }

  // Returns s with v after its last element. A full sequence moves to new
  // storage of twice its capacity, or of the needed length if that is larger;
  // the old storage is released with it.
  friend Slice Append(Slice s, T v) {
    if (s.len_ == s.cap_) {
      Slice grown(std::max(2 * s.cap_, s.len_ + 1));
      for (int64_t i = 0; i < s.len_; ++i) grown.data_[i] = std::move(s.data_[i]);
      grown.len_ = s.len_;
      s = std::move(grown);
    }
    s.data_[s.len_++] = std::move(v);
    return s;
  }

 private:
  // Full storage of n elements: length and capacity n.
  explicit Slice(int64_t n)
      : data_(n > 0 ? std::make_unique<T[]>(static_cast<size_t>(n)) : nullptr), len_(n), cap_(n) {}

  std::unique_ptr<T[]> data_;
  int64_t len_ = 0;
  int64_t cap_ = 0;
};

void Format(std::string& out, int64_t v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

template <class T>
void Format(std::string& out, const Slice<T>& s) {
  out += '[';
  for (int64_t i = 0; i < s.Len(); ++i) {
    if (i > 0) out += ' ';
    Format(out, s[i]);
  }
  out += ']';
}

// Ends the process with the broken-pipe signal's default action, whatever
// disposition or mask the process was started with.
[[noreturn]] void DieOfBrokenPipe() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, nullptr);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);  // not reached
}

// Standard output, one whole line per write: a partial write is continued, an
// interrupted one repeated, a full non-blocking descriptor waited on. Other
// failures are remembered and the next line is still attempted.
class Output {
 public:
  void Line(std::string_view text) {
    const char* p = text.data();
    size_t n = text.size();
    while (n > 0) {
      ssize_t r = write(STDOUT_FILENO, p, n);
      if (r > 0) {
        p += r;
        n -= static_cast<size_t>(r);
      } else if (r < 0 && errno == EINTR) {
        continue;
      } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
        poll(&pfd, 1, -1);
      } else if (r < 0 && errno == EPIPE) {
        DieOfBrokenPipe();
      } else {
        if (error_ == 0) error_ = r < 0 ? errno : EIO;
        return;
      }
    }
  }

  int Error() const { return error_; }

 private:
  int error_ = 0;
};

Output out;

template <class... Operands>
void Print(const Operands&... operands) {
  std::string line;
  bool first = true;
  ((line += first ? "" : " ", first = false, Format(line, operands)), ...);
  line += '\n';
  out.Line(line);
}

}  // namespace

int main() {
  Slice<int64_t> data = {1, 2, 3};
  Print(data, data.Len(), data.Cap());
  for (int64_t v : {10, 20, 30, 40}) {
    data = Append(std::move(data), v);
    Print(data, data.Len(), data.Cap());
  }

  auto x = Slice<int64_t>::ByPosition({{0, 1}, {5, 4}, {6, 6}, {10, 100}, {11, 15}});
  Print(x);

  Slice<Slice<int64_t>> y;
  Print(y);
  y = Append(std::move(y), Slice<int64_t>{1, 2, 3});
  Print(y, y.Len(), y.Cap());
  Print(y[0]);

  Slice<int64_t> numbers = {1, 3, 5, 7, 9};
  for (int64_t i = 0; i < numbers.Len(); ++i) Print(numbers[i]);

  if (int err = out.Error(); err != 0) {
    std::string msg = "slice: write error: ";
    msg += strerror(err);
    msg += '\n';
    // Best effort: there is nowhere left to report a failure of this write.
    for (size_t done = 0; done < msg.size();) {
      ssize_t r = write(STDERR_FILENO, msg.data() + done, msg.size() - done);
      if (r > 0) {
        done += static_cast<size_t>(r);
      } else if (!(r < 0 && errno == EINTR)) {
        break;
      }
    }
    return 1;
  }
  return 0;
}
