#include "cli/chunked_read.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace cli {
namespace {

// A round of chunks, one a thread, is a sixteenth of the file, but at
// least kLeastRound: the batches of a round are held beside the table until
// it takes them, so that a round of the whole file would double the
// memory, while each round costs its threads a start. A chunk is a round's
// share within these bounds.
constexpr uint64_t kLeastRound = 8 << 20, kLeastChunk = 512 << 10, kMostChunk = 8 << 20;
constexpr size_t kProbe = 64 * 1024;  // what is read at a time to find a chunk's end

// Reads up to n bytes at `at`; fewer only at the end of the file. -1 on a
// failure, errno set.
ssize_t ReadAt(int fd, char* to, size_t n, uint64_t at) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = pread(fd, to + got, n - got, static_cast<off_t>(at + got));
    if (r > 0) {
      got += static_cast<size_t>(r);
    } else if (r == 0) {
      break;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return static_cast<ssize_t>(got);
}

// Where a record may start in `bytes`: after its first line break at which
// the quotes seen since a record's start (`odd` before bytes[0]) are even,
// or npos.
size_t BoundaryIn(std::string_view bytes, bool quoted, bool odd) {
  if (!quoted) {
    const size_t lf = bytes.find('\n');
    return lf == std::string_view::npos ? lf : lf + 1;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '"') {
      odd = !odd;
    } else if (bytes[i] == '\n' && !odd) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Runs work(0) ... work(n - 1) on up to `threads` threads, the calling one
// among them; the others hold every signal blocked, so that signals reach
// the reading thread alone. The first exception passes through, once every
// thread has ended.
void OnThreads(size_t n, size_t threads, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first;
  std::mutex m;
  auto run = [&] {
    for (size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < n;) {
      try {
        work(i);
      } catch (...) {
        std::lock_guard lock(m);
        if (!first) first = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::jthread> workers;
  {
    sigset_t all, was;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &was);
    try {
      for (size_t t = 1; t < std::min(threads, n); ++t) workers.emplace_back(run);
    } catch (const std::system_error&) {
      // Fewer threads to be had: those that started share the work.
    }
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
  }
  run();
  workers.clear();
  if (first) std::rethrow_exception(first);
}

// One chunk of a round: its bytes as read from `nominal`, then the
// records' bytes [start, stop) and what reading them found.
struct Part {
  uint64_t nominal = 0;
  size_t size = 0;  // bytes read from nominal, before those added for its end
  std::unique_ptr<char[]> bytes;
  size_t capacity = 0;
  bool odd = false;  // its first `size` bytes hold an odd number of quotes
  int error = 0;     // errno of a failed read
  bool shrank = false;
  uint64_t start = 0, stop = 0;
  std::unique_ptr<ChunkTarget::Chunk> chunk;
  ReadResult result;
  std::string fault;  // result.fault, kept

  char* room(size_t n) {
    if (n > capacity) {
      std::unique_ptr<char[]> more(new char[n]);
      if (size > 0) std::memcpy(more.get(), bytes.get(), size);
      bytes = std::move(more);
      capacity = n;
    }
    return bytes.get();
  }
  void read(int fd, uint64_t at, size_t n) {
    nominal = at;
    size = 0;
    const ssize_t got = ReadAt(fd, room(n), n, at);
    size = n;
    error = got < 0 ? errno : 0;
    shrank = got >= 0 && static_cast<size_t>(got) < n;
  }
};

}  // namespace

ChunkedFile ChunkedFileOf(int fd, bool isStdin) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const off_t at = isStdin ? lseek(fd, 0, SEEK_CUR) : 0;
  if (at < 0 || st.st_size < at || static_cast<uint64_t>(st.st_size - at) < 2 * kLeastChunk) return {};
  return {static_cast<uint64_t>(at), static_cast<uint64_t>(st.st_size)};
}

ChunksRead ReadChunks(int fd, std::string_view name, uint64_t pos, uint64_t end, int64_t line,
                      const Chunking& c) {
  const size_t threads = std::max<size_t>(c.threads, 1);
  const std::string named(name);
  auto failed = [&](std::string what) { return ChunksRead{named + what, false, 0, 0}; };
  const std::string changed = ": the file changed while it was read";
  std::vector<Part> parts(threads);
  std::unique_ptr<char[]> probe(new char[kProbe]);
  const uint64_t round = std::max<uint64_t>(kLeastRound, (end - pos) / 16);
  const uint64_t chunk =
      c.chunkBytes > 0 ? c.chunkBytes : std::clamp<uint64_t>(round / threads, kLeastChunk, kMostChunk);
  while (pos < end) {
    const size_t m = static_cast<size_t>(std::min<uint64_t>(threads, (end - pos + chunk - 1) / chunk));
    // Every chunk's bytes read, and its quotes counted, at once.
    OnThreads(m, threads, [&](size_t k) {
      Part& p = parts[k];
      const uint64_t at = pos + k * chunk;
      p.read(fd, at, static_cast<size_t>(std::min(chunk, end - at)));
      if (c.quoted) p.odd = std::count(p.bytes.get(), p.bytes.get() + p.size, '"') % 2 != 0;
    });
    for (size_t k = 0; k < m; ++k) {
      if (parts[k].error != 0) return failed(std::string(": ") + std::strerror(parts[k].error));
      if (parts[k].shrank) return failed(changed);
    }
    // Where each chunk starts: at a line break after its nominal start, a
    // chunk without one left empty, its bytes the one's before.
    constexpr uint64_t kNone = UINT64_MAX;
    std::vector<uint64_t> starts(m + 1, kNone);
    starts[0] = pos;
    bool odd = false;
    for (size_t k = 1; k < m; ++k) {
      odd = odd != parts[k - 1].odd;
      const size_t b = BoundaryIn({parts[k].bytes.get(), parts[k].size}, c.quoted, odd);
      if (b != std::string_view::npos) starts[k] = parts[k].nominal + b;
    }
    // The round ends at a line break too, read ahead for.
    uint64_t at = parts[m - 1].nominal + parts[m - 1].size;
    odd = odd != parts[m - 1].odd;
    while (starts[m] == kNone) {
      const ssize_t got = at < end ? ReadAt(fd, probe.get(), static_cast<size_t>(std::min<uint64_t>(kProbe, end - at)), at) : 0;
      if (got < 0) return failed(std::string(": ") + std::strerror(errno));
      if (got == 0) {
        starts[m] = end;
        break;
      }
      const std::string_view piece(probe.get(), static_cast<size_t>(got));
      const size_t b = BoundaryIn(piece, c.quoted, odd);
      if (b != std::string_view::npos) {
        starts[m] = at + b;
      } else {
        if (c.quoted) odd = odd != (std::count(piece.begin(), piece.end(), '"') % 2 != 0);
        at += static_cast<uint64_t>(got);
      }
    }
    for (size_t k = m - 1; k > 0; --k) {
      if (starts[k] == kNone) starts[k] = starts[k + 1];
    }
    for (size_t k = 0; k < m; ++k) {
      Part& p = parts[k];
      p.start = starts[k];
      p.stop = starts[k + 1];
      p.chunk = p.start < p.stop ? c.target->NewChunk() : nullptr;
    }
    // Each chunk's records read into its own chunk of the target, the
    // bytes past its nominal end read first.
    OnThreads(m, threads, [&](size_t k) {
      Part& p = parts[k];
      p.fault.clear();
      if (p.chunk == nullptr) return;
      const uint64_t read = p.nominal + p.size;
      if (p.stop > read) {
        const size_t more = static_cast<size_t>(p.stop - read);
        const ssize_t got = ReadAt(fd, p.room(p.size + more) + p.size, more, read);
        if (got < 0) {
          p.error = errno;
          return;
        }
        if (static_cast<size_t>(got) < more) {
          p.shrank = true;
          return;
        }
      }
      const std::string_view text(p.bytes.get() + (p.start - p.nominal), static_cast<size_t>(p.stop - p.start));
      std::unique_ptr<RecordReader> reader = c.newReader();
      ChunkTarget::Chunk& into = *p.chunk;
      p.result = reader->Read(text, p.stop == end, 0, [&into](const Record& r) {
        into.Add(r);
        return true;
      });
      p.fault = p.result.fault;
    });
    // The last round's bytes are not needed again: the batches hold their
    // text, and the table is about to take a copy.
    if (starts[m] == end) {
      for (Part& p : parts) {
        p.bytes.reset();
        p.capacity = p.size = 0;
      }
    }
    // Taken in order, each from where the one before ended: a chunk whose
    // start that is not was cut at a guess that failed, and is read again.
    const uint64_t roundStart = pos;
    std::vector<ChunkTarget::Chunk*> taken;
    for (size_t k = 0; k < m; ++k) {
      Part& p = parts[k];
      if (p.chunk == nullptr) continue;
      if (p.start != pos) break;
      if (p.error != 0) return failed(std::string(": ") + std::strerror(p.error));
      if (p.shrank) return failed(changed);
      const ReadResult& r = p.result;
      if (!p.fault.empty()) {
        return failed(":" + std::to_string(line + r.lines + r.faultLines) + ":" + std::to_string(r.faultColumn) +
                      ": " + p.fault);
      }
      if (r.unterminated >= 0) return failed(":" + std::to_string(line + r.unterminated) + ": unterminated quoted field");
      taken.push_back(p.chunk.get());
      line += r.lines;
      pos = p.start + r.consumed;
      if (pos != p.stop) break;
    }
    c.target->TakeChunks(taken);
    for (Part& p : parts) p.chunk.reset();
    // A record no chunk could end, from the round's start: one at a time.
    if (pos == roundStart) return ChunksRead{"", false, pos, line};
  }
  return ChunksRead{"", true, end, line};
}

}  // namespace cli
