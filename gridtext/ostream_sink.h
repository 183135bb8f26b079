// A sink over a std::ostream the caller owns, so that a table takes its
// place among what the program writes to the same stream:
//
//   std::cout << "Processes:\n";
//   gridtext::OstreamSink out(std::cout);
//   gridtext::Table t = gridtext::NewWriter(out);
//   ...
//   t.Render();
//   std::cout << "done\n";  // after the table, as written
//
// Each piece is one ostream::write; Flush is ostream::flush. Errors are the
// stream's: its state (a failed write sets badbit, and a stream in a failed
// state takes nothing more), or its exception where its exceptions() mask
// asks for one, which then passes through the table's call. Broken pipes
// are left to the stream and the process (no SIGPIPE handling here). Like
// the stream, a sink is for one thread at a time.
#ifndef GRIDTEXT_OSTREAM_SINK_H_
#define GRIDTEXT_OSTREAM_SINK_H_

#include <ostream>
#include <string_view>

#include "gridtext/sink.h"

namespace gridtext {

class OstreamSink final : public Sink {
 public:
  // The stream must outlive the sink; it is neither owned nor closed.
  explicit OstreamSink(std::ostream& out) : out_(&out) {}
  void Write(std::string_view piece) override;
  void Flush() override;

 private:
  std::ostream* out_;
};

}  // namespace gridtext

#endif  // GRIDTEXT_OSTREAM_SINK_H_
