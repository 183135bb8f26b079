#include "cli/input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/chunked_read.h"
#include "gridtext/text.h"

namespace cli {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr size_t kReadSize = 128 * 1024;

// Whether bytes that are not there yet may still come: a pipe, terminal or
// socket, where a pause in the input means something.
bool ArrivesInTime(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || isatty(fd) == 1;
}

// A file's first bytes told from text as they arrive, so that a pipe is not
// held back for them.
class TextCheck {
 public:
  // The fault in the file's next `bytes`, or "".
  std::string Fault(std::string_view bytes, std::string_view name, bool isStdin) {
    if (seen_ >= kTextCheckBytes) return {};
    if (head_.size() < 2) {
      head_.append(bytes.substr(0, 2 - head_.size()));
      if (head_ == "\xFF\xFE" || head_ == "\xFE\xFF") {
        const std::string convert = isStdin ? "... | iconv -f UTF-16 -t UTF-8 | gridtext"
                                            : "iconv -f UTF-16 -t UTF-8 " + std::string(name) + " | gridtext";
        return std::string(name) + ": UTF-16 text (byte-order mark " +
               (head_[0] == '\xFF' ? "FF FE" : "FE FF") + "); convert it to UTF-8 first: " + convert;
      }
    }
    const std::string_view checked = bytes.substr(0, kTextCheckBytes - seen_);
    const size_t nul = checked.find('\0');
    seen_ += checked.size();
    if (nul == std::string_view::npos) return {};
    return std::string(name) + ": binary data (a NUL byte at byte " +
           std::to_string(seen_ - checked.size() + nul + 1) + "); -a reads it as text";
  }

 private:
  size_t seen_ = 0;
  std::string head_;  // the file's first two bytes, once it has them
};

}  // namespace

void RecordStream::StartFile() {
  pending_.clear();
  retryAt_ = 0;
  left_ = 0;
  taken_ = 0;
  line_ = 1;
  atStart_ = true;
}

void RecordStream::Resume(int64_t line) {
  pending_.clear();
  retryAt_ = 0;
  left_ = 0;
  line_ = line;
  atStart_ = false;
  stopped_ = false;
}

void RecordStream::read(bool last) {
  ReadResult r = reader_.Read(pending_, last, line_, onRecord_);
  stopped_ = r.stopped || !r.fault.empty();
  if (!r.fault.empty()) {
    fault_ = std::to_string(line_ + r.lines + r.faultLines) + ":" + std::to_string(r.faultColumn) +
             ": " + std::string(r.fault);
  }
  if (r.unterminated >= 0) unterminated_ = line_ + r.unterminated;
  line_ += r.lines;
  taken_ += r.consumed;
  pending_.erase(0, r.consumed);
  retryAt_ = 2 * pending_.size();
  left_ = pending_.size();
}

void RecordStream::Feed(std::string_view bytes) {
  if (stopped_) return;
  pending_.append(bytes);
  budget_ += bytes.size();
  if (atStart_) {
    // Wait until the first three bytes can tell whether they are a mark.
    if (pending_.size() < kBom.size() && kBom.starts_with(pending_)) return;
    if (pending_.starts_with(kBom)) {
      pending_.erase(0, kBom.size());
      taken_ += kBom.size();
    }
    atStart_ = false;
  }
  if (pending_.size() > retryAt_) read(false);
}

void RecordStream::CatchUp() {
  // While atStart_ holds, pending_ may be part of a mark, which must not reach the reader as data.
  if (stopped_ || atStart_ || pending_.size() == left_ || pending_.size() > budget_) return;
  budget_ -= pending_.size();
  read(false);
}

void RecordStream::EndAtWholeRecord() {
  if (!stopped_ && !atStart_ && !pending_.empty()) read(false);
  pending_.clear();
  // An empty last part: the reader ends the file with what it has.
  if (!stopped_) read(true);
}

int64_t RecordStream::EndFile() {
  unterminated_ = 0;
  if (!stopped_) read(true);
  pending_.clear();
  return unterminated_;
}

std::string ReadFiles(const std::vector<std::string>& files, RecordReader& reader,
                      const RecordFn& onRecord, const Waits& waits, Bytes bytes, const Chunking* chunking) {
  const bool streaming = waits.beforeWait != nullptr;
  if (streaming) chunking = nullptr;
  // With chunking, each record of a file that may be read in chunks asks
  // whether its target takes them now: the reading then stops, to go on
  // in chunks after that record.
  bool tryChunks = false, chunkNow = false;
  const RecordFn askingFn = [&](const Record& r) {
    if (!onRecord(r)) return false;
    chunkNow = tryChunks && chunking->target->TakesChunks();
    return !chunkNow;
  };
  RecordStream stream(reader, chunking != nullptr ? askingFn : onRecord);
  std::unique_ptr<char[]> buffer(new char[kReadSize]);
  for (const std::string& file : files) {
    const bool isStdin = file == "-";
    const std::string name = isStdin ? "standard input" : gridtext::SafeMessage(file);
    int fd = isStdin ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return name + ": " + std::strerror(errno);
    stream.StartFile();
    const ChunkedFile chunked = chunking != nullptr ? ChunkedFileOf(fd, isStdin) : ChunkedFile{};
    tryChunks = chunked.end > 0;
    TextCheck check;
    int error = 0;
    bool interrupted = false;
    const bool timed = streaming && waits.quietMs > 0 && waits.onQuiet && ArrivesInTime(fd);
    pollfd p[2] = {{fd, POLLIN, 0}, {waits.interrupt, POLLIN, 0}};
    const nfds_t watched = waits.interrupt >= 0 ? 2 : 1;
    // Polls the input and the interrupt together: > 0 once either is ready,
    // 0 when `timeout` ms pass first.
    auto ready = [&](int timeout) {
      for (;;) {
        const int n = poll(p, watched, timeout);
        if (n >= 0 || errno != EINTR) return n;
      }
    };
    // Before a wait: the records that the bytes so far complete are read,
    // and what was made of them is shown.
    auto idle = [&] {
      stream.CatchUp();
      if (!stream.Stopped()) waits.beforeWait();
    };
    while (!stream.Stopped()) {
      if (streaming) {
        if (ready(0) == 0) {
          idle();
          if (stream.Stopped()) break;
          if (timed && ready(waits.quietMs) == 0) {
            if (!waits.onQuiet()) {
              interrupted = true;
              break;
            }
            waits.beforeWait();
          }
          ready(-1);
        }
        if (watched == 2 && (p[1].revents & POLLIN) != 0) {
          interrupted = true;
          break;
        }
      }
      ssize_t got = ::read(fd, buffer.get(), kReadSize);
      if (got > 0) {
        const std::string_view piece(buffer.get(), static_cast<size_t>(got));
        if (bytes == Bytes::kText) {
          if (std::string fault = check.Fault(piece, name, isStdin); !fault.empty()) {
            if (!isStdin) close(fd);
            return fault;
          }
        }
        stream.Feed(piece);
        if (chunkNow) {
          // The rest from the record after the one that stopped the reading.
          chunkNow = tryChunks = false;
          const ChunksRead r = ReadChunks(fd, name, chunked.start + stream.Taken(), chunked.end, stream.Line(), *chunking);
          if (!r.error.empty()) {
            if (!isStdin) close(fd);
            return r.error;
          }
          stream.Resume(r.line);
          // Standard input is left where a reading to its end leaves it.
          if (lseek(fd, static_cast<off_t>(r.done ? chunked.end : r.pos), SEEK_SET) < 0) {
            error = errno;
            break;
          }
          if (r.done) break;
        }
      } else if (got == 0) {
        break;
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A non-blocking standard input: wait for it rather than give up.
        if (streaming) idle();
        if (!stream.Stopped()) ready(-1);
      } else if (errno != EINTR) {
        error = errno;
        break;
      }
    }
    if (!isStdin) close(fd);
    if (error != 0) return name + ": " + std::strerror(error);
    if (interrupted) {
      stream.EndAtWholeRecord();
      return "";
    }
    // A first record that ends only with the file leaves nothing to chunk.
    tryChunks = false;
    if (int64_t line = stream.EndFile(); line > 0) {
      return name + ":" + std::to_string(line) + ": unterminated quoted field";
    }
    if (!stream.Fault().empty()) return name + ":" + stream.Fault();
    if (stream.Stopped()) return "";
  }
  return "";
}

}  // namespace cli
