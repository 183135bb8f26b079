// Feeds files to a record reader as their bytes arrive, so that a large input
// is never held whole: only the unfinished record is kept between reads.
//
//   cli::CsvReader csv;
//   std::string error = cli::ReadFiles({"a.csv", "-"}, csv, fn);  // fn(fields, line)
//   // error == "" or e.g. "a.csv:3: unterminated quoted field"
#ifndef GRIDTEXT_CLI_INPUT_H_
#define GRIDTEXT_CLI_INPUT_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/records.h"

namespace cli {

// One file's bytes, fed in pieces of any size. Each file is a whole number of
// records: its end ends its last record.
class RecordStream {
 public:
  // `onRecord` is given each record's line in its file, from 1.
  RecordStream(RecordReader& reader, RecordFn onRecord)
      : reader_(reader), onRecord_(std::move(onRecord)) {}

  // Starts a file: lines count from 1, and a UTF-8 byte-order mark at its
  // start is dropped.
  void StartFile();

  // Reads the records that `bytes` completes. A record is read again only
  // once the bytes kept for it have doubled, so a huge quoted field costs
  // linear time. Once onRecord has stopped the reading, takes nothing more.
  void Feed(std::string_view bytes);

  // Reads the records that the bytes since the last reading complete, even
  // before they have doubled what was kept, as long as such readings have
  // read no more bytes than were fed: for a reader about to wait, so that a
  // record whose line break came in a piece of its own is not held back.
  void CatchUp();

  // Reads the file's last record. Returns 0, or the line where a quoted field
  // opened that the file never closes.
  int64_t EndFile();

  // Ends the file after the last record whose bytes are all in: the rest
  // is dropped, as if the file ended there.
  void EndAtWholeRecord();

  // Whether onRecord, or a fault, has stopped the reading.
  bool Stopped() const { return stopped_; }

  // The file's bytes read as whole records so far (a byte-order mark
  // dropped counted), and the line the next record starts on.
  uint64_t Taken() const { return taken_; }
  int64_t Line() const { return line_; }

  // Goes on at a record's start in the same file, after what was read by
  // other means: lines count from `line`, nothing is kept, and a reading
  // that onRecord stopped goes on.
  void Resume(int64_t line);

  // A fault the reader found, as "LINE:COL: what is wrong", or empty.
  const std::string& Fault() const { return fault_; }

 private:
  void read(bool last);

  RecordReader& reader_;
  RecordFn onRecord_;
  std::string pending_;
  size_t retryAt_ = 0;
  size_t left_ = 0;    // pending_'s size after the last reading
  size_t budget_ = 0;  // what CatchUp may still read again
  uint64_t taken_ = 0;
  int64_t line_ = 1;
  bool atStart_ = true;
  bool stopped_ = false;
  int64_t unterminated_ = 0;
  std::string fault_;
};

// How the reading spends the time it would wait for input (--stream).
struct Waits {
  // Called before a read that would wait, so that what was made of the
  // records so far can be shown while it waits.
  std::function<void()> beforeWait;
  // When this descriptor is readable (a signal noted), the reading ends as
  // if the input ended after its last whole record; the rest is dropped.
  int interrupt = -1;
  // Called once a pipe, terminal or socket has had nothing more ready for
  // quietMs milliseconds, once each such wait; never for a regular file, so
  // that what a file makes never depends on timing. 0: never. Returning
  // false ends the reading as the interrupt does.
  int quietMs = 0;
  std::function<bool()> onQuiet;
};

// What a file's first bytes must be to be read: text (a NUL byte among the
// first kTextCheckBytes is binary data, a UTF-16 byte-order mark text in an
// encoding the readers do not read), or anything (-a).
enum class Bytes { kText, kAny };
inline constexpr size_t kTextCheckBytes = 32 * 1024;

// How a regular file's records may be read on several threads (see
// ReadChunks): once `target` takes chunks, the rest of such a file is cut
// into chunks, each read by a reader of its own.
struct Chunking {
  ChunkTarget* target = nullptr;
  size_t threads = 1;
  // A line break may be inside a record (CSV's quotes): where a chunk
  // starts is a guess, confirmed once the chunk before it is read.
  bool quoted = false;
  std::function<std::unique_ptr<RecordReader>()> newReader;
  // A chunk's bytes; 0 for a share of a round of a sixteenth of the file
  // (at least 8 MiB), within 512 KiB to 8 MiB.
  uint64_t chunkBytes = 0;
};

// Reads the files in order ("-" is standard input) as one run of records.
// Returns "" on success, else the message for the first failure, as
// "NAME: <strerror>", "NAME:LINE: unterminated quoted field" or
// "NAME:LINE:COL: " and a fault the reader found, where the
// name of "-" is "standard input" and others are shown as gridtext::SafeMessage
// shows them; nothing is read after it. Returns "" too, reading no more, once
// onRecord stops the reading or the interrupt ends it. A file that is not
// text, as `bytes` asks, fails before any of its records is read:
// "NAME: binary data (a NUL byte at byte 9); -a reads it as text", or a
// UTF-16 file named so with the iconv command that converts it. With
// `chunking` (and no waits), a regular file of a megabyte or more (standard
// input too, from its offset) is read on its threads once its target
// takes chunks, with the same records, errors and messages; one that
// shrinks meanwhile fails: "NAME: the file changed while it was read".
std::string ReadFiles(const std::vector<std::string>& files, RecordReader& reader,
                      const RecordFn& onRecord, const Waits& waits = {},
                      Bytes bytes = Bytes::kText, const Chunking* chunking = nullptr);

}  // namespace cli

#endif  // GRIDTEXT_CLI_INPUT_H_
