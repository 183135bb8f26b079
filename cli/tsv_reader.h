// Tab-separated records: a record per line (LF, with one CR before it
// removed), fields split at every delimiter, no quoting, blank lines skipped.
//
//   "a\tb\r\n\nc\n" -> {"a", "b"}, {"c"}
#ifndef GRIDTEXT_CLI_TSV_READER_H_
#define GRIDTEXT_CLI_TSV_READER_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "cli/records.h"

namespace cli {

class TsvReader final : public RecordReader {
 public:
  // `delimiter` is any byte but a line feed or a carriage return. With
  // `maxFields` (0: no limit) the last field holds the rest of the line,
  // delimiters and all.
  explicit TsvReader(char delimiter = '\t', size_t maxFields = 0)
      : delimiter_(delimiter), maxFields_(maxFields) {}

  // A delimiter at the end of a line gives an empty last field; the views
  // point into `text`. Never fails.
  ReadResult Read(std::string_view text, bool last, int64_t firstLine,
                  const RecordFn& onRecord) override;

 private:
  char delimiter_;
  size_t maxFields_;
  bool plain_ = true;  // the record being split is plain (Record::plain), as far as the scan has come
  std::vector<std::string_view> fields_;
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_TSV_READER_H_
