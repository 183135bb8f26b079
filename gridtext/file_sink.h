// A sink over a C stream (FILE*) the caller owns, so that a table takes its
// place among what the program writes with printf, puts or fwrite:
//
//   gridtext::FileSink out(stdout);
//   gridtext::Table t = gridtext::NewWriter(out);
//
// Each piece is one fwrite; Flush is fflush. Errors are the stream's: a
// failed write sets its error indicator (ferror) and errno, and later
// pieces are still attempted. Broken pipes are left to the process as for
// any stdio write (no SIGPIPE handling here). Nothing here throws. Like the
// stream, a sink is for one thread at a time (stdio locks each call, not a
// table's run of them).
#ifndef GRIDTEXT_FILE_SINK_H_
#define GRIDTEXT_FILE_SINK_H_

#include <cstdio>
#include <string_view>

#include "gridtext/sink.h"

namespace gridtext {

class FileSink final : public Sink {
 public:
  // The stream must outlive the sink; it is neither owned nor closed.
  explicit FileSink(std::FILE* out) : out_(out) {}
  void Write(std::string_view piece) override;
  void Flush() override;

 private:
  std::FILE* out_;
};

}  // namespace gridtext

#endif  // GRIDTEXT_FILE_SINK_H_
