// Where a table's text goes: an abstract sink that takes pieces of text in
// order, sinks over a file descriptor (one write per piece, or gathered into
// large blocks) and one that collects into a string.
//
//   gridtext::StringSink s;
//   s.Write("ab"); s.Write("c");  // s.Text() == "abc"
#ifndef GRIDTEXT_SINK_H_
#define GRIDTEXT_SINK_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "gridtext/small_copy.h"

namespace gridtext {

class Table;

class Sink {
 public:
  virtual ~Sink();
  // Takes one piece of text, whole; pieces arrive in order.
  virtual void Write(std::string_view piece) = 0;
  // Told, before a table writes, how many bytes it is about to write in all,
  // so that a sink may make room once. Does nothing unless a sink chooses.
  virtual void SizeHint(size_t bytes);

  // What a table calls for each piece: Write(piece), or, where the sink has
  // offered room in memory for it, a copy there, which is what that sink's
  // Write would have done, without the virtual call.
  void Put(std::string_view piece) {
    if (piece.size() < static_cast<size_t>(roomEnd_ - room_)) {
      internal::CopySmall(room_, piece.data(), piece.size());
      room_ += piece.size();
      return;
    }
    Write(piece);
  }

 protected:
  // The room a gathering sink offers: pieces shorter than roomEnd_ - room_
  // are copied to room_, which then moves past them. None by default.
  char* room_ = nullptr;
  char* roomEnd_ = nullptr;

 private:
  friend class Table;
  // Where a table may lay out a line of n bytes at once, the pieces it is
  // made of in order, as Put would have copied them; null when the sink
  // offers less room. Taken(end) then moves the room past them.
  char* RoomFor(size_t n) const { return n < static_cast<size_t>(roomEnd_ - room_) ? room_ : nullptr; }
  void Taken(char* end) { room_ = end; }
};

// What a descriptor sink does when its reader has gone (EPIPE).
enum class BrokenPipe {
  // End the process at once by SIGPIPE with its default action, even when
  // SIGPIPE was ignored, blocked or caught. The default: a program writing
  // its standard output into a pipeline stops quietly when the reader stops
  // (`prog | head`), as every Unix filter does.
  kEndProcess,
  // Remember EPIPE like any other error (Error()) and return; SIGPIPE is held
  // back while writing, so the process lives whatever its disposition. For
  // sockets, a child's pipe, or any host that must outlive its reader.
  kReport,
};

// Writes each piece to a file descriptor it neither owns nor closes, one
// write(2) call per piece when the system takes it whole.
//  - A write the system takes only in part is continued with the rest; one
//    interrupted by a signal (EINTR) is repeated; a full non-blocking
//    descriptor (EAGAIN) is waited on with poll(2) and written, not dropped.
//  - A reader that has gone (EPIPE): see BrokenPipe.
//  - Any other failure drops the rest of that piece and is remembered (the
//    first error number, see Error()); later pieces are still attempted.
class FdSink final : public Sink {
 public:
  explicit FdSink(int fd, BrokenPipe onBrokenPipe = BrokenPipe::kEndProcess)
      : fd_(fd), onBrokenPipe_(onBrokenPipe) {}
  void Write(std::string_view piece) override;
  // The errno of the first failed write, or 0 when every write succeeded.
  int Error() const { return error_; }

 private:
  int fd_;
  BrokenPipe onBrokenPipe_;
  int error_ = 0;
};

// Gathers pieces and writes them to a file descriptor (neither owned nor
// closed) in full blocks of `capacity` bytes; a piece of at least a block,
// met with an empty buffer, goes out directly. Writes follow FdSink's
// discipline (partial writes continued, EINTR repeated, EAGAIN waited on,
// BrokenPipe as chosen, the first error remembered and the failed block
// dropped). Nothing reaches the descriptor
// before Flush, a full buffer or destruction, which flushes.
class BufferedFdSink final : public Sink {
 public:
  explicit BufferedFdSink(int fd, BrokenPipe onBrokenPipe = BrokenPipe::kEndProcess,
                          size_t capacity = 64 * 1024);
  ~BufferedFdSink() override;
  BufferedFdSink(const BufferedFdSink&) = delete;
  BufferedFdSink& operator=(const BufferedFdSink&) = delete;

  void Write(std::string_view piece) override;
  // Writes out what is gathered.
  void Flush();
  // The errno of the first failed write, or 0 when every write succeeded.
  // Call it after Flush to learn about everything written.
  int Error() const { return error_; }

 private:
  void WriteOut(std::string_view piece);  // what fills the buffer or more

  int fd_;
  BrokenPipe onBrokenPipe_;
  int error_ = 0;
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // gathered up to room_
};

// Appends every piece to a string.
class StringSink final : public Sink {
 public:
  void Write(std::string_view piece) override { text_ += piece; }
  void SizeHint(size_t bytes) override { text_.reserve(text_.size() + bytes); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace gridtext

#endif  // GRIDTEXT_SINK_H_
