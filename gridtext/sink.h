// Where a table's text goes: an abstract sink that takes pieces of text in
// order, a sink over a file descriptor and one that collects into a string.
//
//   gridtext::StringSink s;
//   s.Write("ab"); s.Write("c");  // s.Text() == "abc"
#ifndef GRIDTEXT_SINK_H_
#define GRIDTEXT_SINK_H_

#include <string>
#include <string_view>

namespace gridtext {

class Sink {
 public:
  virtual ~Sink();
  // Takes one piece of text, whole; pieces arrive in order.
  virtual void Write(std::string_view piece) = 0;
};

// Writes each piece to a file descriptor it neither owns nor closes.
//  - A write the system takes only in part is continued with the rest; one
//    interrupted by a signal (EINTR) is repeated; a full non-blocking
//    descriptor (EAGAIN) is waited on with poll(2) and written, not dropped.
//  - A pipe whose reading end is closed (EPIPE) ends the process at once by
//    SIGPIPE with its default action, even when SIGPIPE was ignored, blocked
//    or caught: output that nobody reads is not worth going on for.
//  - Any other failure drops the rest of that piece and is remembered (the
//    first error number, see Error()); later pieces are still attempted.
class FdSink final : public Sink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void Write(std::string_view piece) override;
  // The errno of the first failed write, or 0 when every write succeeded.
  int Error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// Appends every piece to a string.
class StringSink final : public Sink {
 public:
  void Write(std::string_view piece) override { text_ += piece; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace gridtext

#endif  // GRIDTEXT_SINK_H_
