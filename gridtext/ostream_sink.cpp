/*
 * Hands pieces to the stream unformatted, so its width and fill never apply.
 */
#include "gridtext/ostream_sink.h"

namespace gridtext {

void OstreamSink::Write(std::string_view piece) {
  out_->write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

void OstreamSink::Flush() { out_->flush(); }

}  // namespace gridtext
