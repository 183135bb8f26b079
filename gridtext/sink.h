// Where a table's text goes: an abstract sink that takes pieces of text in
// order, sinks over a file descriptor (one write per piece, or gathered into
// large blocks) and one that collects into a string. Sinks over a
// std::ostream and a FILE* have headers of their own (ostream_sink.h,
// file_sink.h), so that this one pulls in no iostreams.
//
//   gridtext::StringSink s;
//   s.Write("ab"); s.Write("c");  // s.Text() == "abc"
//
// Errors: the sinks here throw nothing of their own but std::bad_alloc
// (StringSink, and BufferedFdSink's buffer when it is made). A failed write
// is remembered (Error()) and the pieces after it are still attempted, so a
// table written to a failing descriptor is cut where the writes failed;
// nothing else is left behind. A sink of a caller's own may throw from
// Write: the exception passes through the table's call (table.h says what
// the table is left as).
//
// Threads: separate sinks may be used on separate threads at once; one sink
// is not to be used by two threads at once, nor is the descriptor of an
// FdSink or BufferedFdSink shared with another writer if its pieces are
// not to interleave.
#ifndef GRIDTEXT_SINK_H_
#define GRIDTEXT_SINK_H_

// MSVC keeps __cplusplus at 199711L unless asked; _MSVC_LANG is its real value.
#if __cplusplus < 202002L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#error "gridtext needs C++20: compile with -std=c++20"
#endif

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>


namespace gridtext {

class Sink {
 public:
  virtual ~Sink();
  // Takes one piece of text, whole; pieces arrive in order.
  virtual void Write(std::string_view piece) = 0;
  // Told, before a table writes, at least how many bytes follow, so that a
  // sink may make room once. Does nothing unless a sink chooses.
  virtual void SizeHint(size_t bytes);
  // Sends on what the sink has gathered (Options::flush asks it after each
  // streamed row). Does nothing unless a sink gathers.
  virtual void Flush();

  // Room in the sink's memory, to lay text out in instead of writing it.
  // A caller with a bound of n bytes on what it writes next (a line, a row
  // of lines) may rely on this, and on nothing else:
  //  - Room(n) is a pointer p to more than n writable bytes, or null. Null
  //    says only that there is no such room now (FdSink never has any, a
  //    buffering sink may have too little left): then the text is written
  //    as pieces, with Put or Write. Asking writes nothing.
  //  - Commit(end), for text laid out in [p, end) with end at most p + n,
  //    takes it as if it had been written in one piece. Bytes stored past
  //    `end` are not taken. The room lasts until the next call on the sink.
  //  - Put(piece) is Write(piece), made without the virtual call where the
  //    piece fits in the room.
  // The text that reaches the output is the same whichever way it went.
  char* Room(size_t n) { return n < static_cast<size_t>(roomEnd_ - room_) ? room_ : Grow(n); }
  void Commit(char* end) { room_ = end; }
  void Put(std::string_view piece) {
    if (piece.size() < static_cast<size_t>(roomEnd_ - room_)) {
      if (piece.empty()) return;  // an empty piece's data may be null
      std::memcpy(room_, piece.data(), piece.size());
      room_ += piece.size();
      return;
    }
    Write(piece);
  }

 protected:
  // Called when Room(n) finds n bytes or fewer: a sink may make more room
  // and return room_, or return null (the default).
  virtual char* Grow(size_t n);

  // The room a sink offers: [room_, roomEnd_). None by default. Text put or
  // committed there ends at room_; the sink takes it as its own before
  // anything else it does (a Write, a flush, handing its text out). Mutable,
  // so that a sink may give its room back in a const accessor.
  mutable char* room_ = nullptr;
  mutable char* roomEnd_ = nullptr;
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
// write(2) call per piece when the system takes it whole. It offers no room
// and gathers nothing: Flush does nothing.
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
// before Flush, a full buffer or destruction, which flushes. What is left of
// the buffer is offered as room; no block is cut short to make more. A
// table streamed with Options::flush is written a row at a time, each row
// in one write(2).
class BufferedFdSink final : public Sink {
 public:
  explicit BufferedFdSink(int fd, BrokenPipe onBrokenPipe = BrokenPipe::kEndProcess,
                          size_t capacity = 64 * 1024);
  // Flushes what is left. A destructor cannot report: an error of that
  // last write is lost, unless Close came first.
  ~BufferedFdSink() override;
  BufferedFdSink(const BufferedFdSink&) = delete;
  BufferedFdSink& operator=(const BufferedFdSink&) = delete;

  void Write(std::string_view piece) override;
  // Writes out what is gathered.
  void Flush() override;
  // Flush, then Error(): 0 when everything written reached the descriptor.
  // The descriptor stays open (it is the caller's); the sink may still be
  // written to, and what is written after Close is again the destructor's
  // to flush.
  int Close();
  // The errno of the first failed write, or 0 when every write succeeded.
  // Call it after Flush to learn about everything written.
  int Error() const { return error_; }

 private:
  int fd_;
  BrokenPipe onBrokenPipe_;
  int error_ = 0;
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // gathered up to room_
};

// Appends every piece to a string. It offers room at the string's end, so
// that a table is laid out in place.
class StringSink final : public Sink {
 public:
  void Write(std::string_view piece) override;
  void SizeHint(size_t bytes) override;
  // Everything written so far.
  const std::string& Text() const;
  // Everything written so far, moved out: the sink is left empty.
  std::string Take();
  // Forgets what was written, keeping the memory for what follows.
  void Clear();

 protected:
  char* Grow(size_t n) override;

 private:
  void settle() const;  // text_ cut to what was written, the room given back

  mutable std::string text_;
};

}  // namespace gridtext

#endif  // GRIDTEXT_SINK_H_
