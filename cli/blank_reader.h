// Text aligned by blanks, as ps, df, docker ps and most Unix tools print it:
// a record per line (LF, with one CR before it removed), fields split at
// each run of `run` or more spaces and tabs, the blanks at a line's ends
// ignored, no quoting; a line of blanks holds no record.
//
//   BlankReader(1):    "  PID TTY   CMD\n"       -> {"PID", "TTY", "CMD"}
//   BlankReader(2):    "web 1  Up 2 hours\n"     -> {"web 1", "Up 2 hours"}
//   BlankReader(1, 2): "f.c  int x = 1;\n"       -> {"f.c", "int x = 1;"}
#ifndef GRIDTEXT_CLI_BLANK_READER_H_
#define GRIDTEXT_CLI_BLANK_READER_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "cli/records.h"

namespace cli {

class BlankReader final : public RecordReader {
 public:
  // `run` is at least 1. With `maxFields` (0: no limit) the last field holds
  // the rest of the line from its start, blanks within it and all.
  explicit BlankReader(size_t run = 1, size_t maxFields = 0) : run_(run), maxFields_(maxFields) {}

  // The views point into `text`. Never fails.
  ReadResult Read(std::string_view text, bool last, int64_t firstLine,
                  const RecordFn& onRecord) override;

 private:
  void split(std::string_view line);

  size_t run_;
  size_t maxFields_;
  std::vector<std::string_view> fields_;
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_BLANK_READER_H_
