// Records as the readers hand them over: the fields of one record at a time,
// as views that live only during the call; the interface the TSV, CSV and
// JSON readers share so that a file's bytes can be fed to any of them as
// they arrive; and the one every source of records offers the command.
//
//   cli::TsvReader reader('\t');
//   reader.Read("a\tb\n", /*last=*/true, 1, fn);  // fn({{"a", "b"}, 1, true})
#ifndef GRIDTEXT_CLI_RECORDS_H_
#define GRIDTEXT_CLI_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The fields of a record: at least one. The views end with the call.
using Fields = std::span<const std::string_view>;

// A reader's scratch for a record's fields, let go once read when a record
// of many fields grew it: a line of a million fields leaves no 16 MB behind.
inline void LetGoOfWide(std::vector<std::string_view>& fields) {
  if (fields.capacity() > 4096) std::vector<std::string_view>().swap(fields);
}

// One record as a reader hands it over.
struct Record {
  Fields fields;
  int64_t line;  // the line of its file it starts on
  // Every field is printable ASCII, as the reader found while splitting it:
  // shown as it is, it is not read again. False says nothing.
  bool plain = false;
};

// Takes a record. Returning false stops the reading after it.
using RecordFn = std::function<bool(const Record&)>;

struct ReadResult {
  size_t consumed = 0;      // bytes of the whole records read, blank lines included
  int64_t lines = 0;        // line breaks within those bytes
  // The line breaks between the start of the text and a quoted field that the
  // text ends in without closing it (only when reading the last part), or -1.
  int64_t unterminated = -1;
  // onRecord returned false: `consumed` and `lines` end after that record.
  bool stopped = false;
  // A fault in the text that ends the reading (JSON's syntax), or empty:
  // what is wrong, one line, static storage or the reader's own until its
  // next Read. `consumed` and `lines` then end before the record it is in,
  // and the fault is faultLines line breaks and faultColumn bytes (from 1)
  // into the text from there.
  std::string_view fault;
  int64_t faultLines = 0;
  int64_t faultColumn = 0;
};

class RecordReader {
 public:
  virtual ~RecordReader() = default;

  // Reads the records at the start of `text` and calls `onRecord` for each,
  // in order; blank lines hold no record. Unless `last`, a record is read only
  // once its line break is in `text`, and reading stops before the first one
  // that is not: the caller keeps the rest and calls again with more bytes.
  // With `last`, `text` is all that is left and the end of it ends a record.
  // Lines are counted from `firstLine`, the line `text` starts on.
  virtual ReadResult Read(std::string_view text, bool last, int64_t firstLine,
                          const RecordFn& onRecord) = 0;
};

// Where a run's records come from, part by part: the files, each read by
// the RecordReader of its format (FileSource), or a source that is not a
// byte stream (a database query, a columnar file), which hands its records
// over as they are, keyed ones to the KeyedRecords it was made with. The
// command reads every source alike:
//
//   for (std::string name; source.NextPart(&name);) {
//     tables.StartFile(name);
//     std::string error = source.ReadPart(onRecord);  // "" or what failed
//   }
class RecordSource {
 public:
  virtual ~RecordSource() = default;

  // Moves to the next part and sets `name` to what messages call it; false
  // after the last.
  virtual bool NextPart(std::string* name) = 0;

  // Hands the part's records to `onRecord` in order, until it returns false.
  // Returns "" or the message of what failed ("NAME:LINE: ..."), after which
  // the part is read no further.
  virtual std::string ReadPart(const RecordFn& onRecord) = 0;
};

// Where a part's records may go in chunks read on other threads, for a
// source that cuts a regular file up: each chunk's records made into rows
// on the thread that reads it, the chunks then taken in the input's order.
class ChunkTarget {
 public:
  virtual ~ChunkTarget() = default;

  // One chunk's records, given to Add on one thread, a worker's.
  class Chunk {
   public:
    virtual ~Chunk() = default;
    virtual void Add(const Record& record) = 0;
  };

  // On the reading thread: whether the part's records from here on may go
  // in chunks, rather than one by one to the record function.
  virtual bool TakesChunks() const = 0;
  // On the reading thread: a chunk to fill.
  virtual std::unique_ptr<Chunk> NewChunk() = 0;
  // On the reading thread, in the input's order: the chunks' records, as
  // if each had gone to the record function in turn.
  virtual void TakeChunks(std::span<Chunk* const> chunks) = 0;
};

// Where the records of a file go whose header is known only once they are
// read: JSON objects, whose columns are their keys in the order first seen.
class KeyedRecords {
 public:
  virtual ~KeyedRecords() = default;

  // A record starting on `line`: fields[i] is the value of keys[i], missing
  // ones empty and the last ones left out. `keys` are the file's keys so
  // far, each call's a prefix of the next one's. Returning false stops the
  // reading.
  virtual bool AddKeyed(Fields keys, Fields fields, int64_t line) = 0;

  // The file has ended, or a fault ends its reading: `keys` are all it had.
  virtual bool EndKeyed(Fields keys) = 0;
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_RECORDS_H_
