// A regular file's records read on several threads: the bytes from a
// record's start to the end cut into chunks at line breaks, each chunk read
// in windows (pread, so that a file that shrinks is an error, not a signal)
// and its records read and handed to a chunk of the target on a worker
// thread, the chunks then taken in order on the calling thread. ReadFiles
// reads a file's first records itself and comes here once the target
// takes chunks.
//
//   cli::ChunksRead r = cli::ReadChunks(fd, "a.csv", offset, size, line, chunking);
//   // r.error, or r.done, or go on one record at a time from r.pos, r.line
#ifndef GRIDTEXT_CLI_CHUNKED_READ_H_
#define GRIDTEXT_CLI_CHUNKED_READ_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/input.h"

namespace cli {

// Where a file may be read in chunks: from `start` (standard input's offset)
// to `end`, its size; end == 0 when it may not (not a regular file, or too
// small for chunks to pay).
struct ChunkedFile {
  uint64_t start = 0, end = 0;
};
ChunkedFile ChunkedFileOf(int fd, bool isStdin);

struct ChunksRead {
  // The message of the first failure in the input's order, as ReadFiles
  // words it ("NAME:LINE: unterminated quoted field"); the reading ends.
  std::string error;
  // The file was read to its end, its last record ended there.
  bool done = false;
  // Otherwise where one record at a time goes on: a record's start, where
  // the chunks found a record they could not end (a quote of CSV that is
  // not where a field starts, a record longer than a chunk).
  uint64_t pos = 0;
  int64_t line = 0;  // the line at pos (or at the end)
};

// Reads fd's records from `pos`, a record's start on `line`, to `end`, in
// chunks on chunking.threads threads, each by a reader of its own
// (chunking.newReader). Chunks start after a line break; with
// chunking.quoted after one where the quotes since `pos` are even, a
// guess that holds unless a quote is text, and that is confirmed as the
// chunk before is read: a chunk whose start its predecessor's records do
// not reach is read again from where they end.
ChunksRead ReadChunks(int fd, std::string_view name, uint64_t pos, uint64_t end, int64_t line,
                      const Chunking& chunking);

}  // namespace cli

#endif  // GRIDTEXT_CLI_CHUNKED_READ_H_
