// Feeds files to a record reader as their bytes arrive, so that a large input
// is never held whole: only the unfinished record is kept between reads.
//
//   cli::CsvReader csv;
//   std::string error = cli::ReadFiles({"a.csv", "-"}, csv, fn);
//   // error == "" or e.g. "a.csv:3: unterminated quoted field"
#ifndef GRIDTEXT_CLI_INPUT_H_
#define GRIDTEXT_CLI_INPUT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/records.h"

namespace cli {

// One file's bytes, fed in pieces of any size. Each file is a whole number of
// records: its end ends its last record.
class RecordStream {
 public:
  RecordStream(RecordReader& reader, RecordFn onRecord)
      : reader_(reader), onRecord_(std::move(onRecord)) {}

  // Starts a file: lines count from 1, and a UTF-8 byte-order mark at its
  // start is dropped.
  void StartFile();

  // Reads the records that `bytes` completes. A record is read again only
  // once the bytes kept for it have doubled, so a huge quoted field costs
  // linear time.
  void Feed(std::string_view bytes);

  // Reads the file's last record. Returns 0, or the line where a quoted field
  // opened that the file never closes.
  int64_t EndFile();

 private:
  void read(bool last);

  RecordReader& reader_;
  RecordFn onRecord_;
  std::string pending_;
  size_t retryAt_ = 0;
  int64_t line_ = 1;
  bool atStart_ = true;
  int64_t unterminated_ = 0;
};

// Reads the files in order ("-" is standard input) as one run of records.
// Returns "" on success, else the message for the first failure, as
// "NAME: <strerror>" or "NAME:LINE: unterminated quoted field", where the
// name of "-" is "standard input" and others are shown as VisibleInMessage
// shows them; nothing is read after it.
std::string ReadFiles(const std::vector<std::string>& files, RecordReader& reader,
                      const RecordFn& onRecord);

}  // namespace cli

#endif  // GRIDTEXT_CLI_INPUT_H_
