/*
 * Forwards pieces to stdio without buffering here; an empty piece makes no call.
 */
#include "gridtext/file_sink.h"

namespace gridtext {

void FileSink::Write(std::string_view piece) {
  if (!piece.empty()) std::fwrite(piece.data(), 1, piece.size(), out_);
}

void FileSink::Flush() { std::fflush(out_); }

}  // namespace gridtext
