// The files of a run as a source of records: each file, in order ("-" is
// standard input), read as its bytes arrive by the reader of its format.
//
//   cli::FileSource files(settings, tables.Keyed(), waits);
//   if (std::string e = files.Unreadable(); !e.empty()) ...  // no JSON in this build
//   for (std::string name; files.NextPart(&name);) files.ReadPart(onRecord);
#ifndef GRIDTEXT_CLI_FILE_SOURCE_H_
#define GRIDTEXT_CLI_FILE_SOURCE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/input.h"
#include "cli/records.h"

namespace cli {

class FileSource final : public RecordSource {
 public:
  // The settings' files (standard input when none), their keyed records to
  // `keyed`; `waits` as ReadFiles takes them. All must outlive the object.
  FileSource(const Settings& settings, KeyedRecords& keyed, const Waits& waits);

  // "" when this build reads every file's format, else the message: the
  // JSON reader needs simdjson.
  std::string Unreadable();

  // Regular files (TSV, CSV and blank-aligned text) read on `threads`
  // threads, in chunks for `target` once it takes them (see ReadFiles).
  void ReadInChunks(ChunkTarget& target, size_t threads) {
    target_ = &target;
    threads_ = threads;
  }

  bool NextPart(std::string* name) override;
  std::string ReadPart(const RecordFn& onRecord) override;

 private:
  // The reader of `format`, made for the first file that needs it and kept
  // for the others; null when this build cannot read it.
  RecordReader* readerFor(Format format);
  // A reader of `format`, TSV, CSV or blank-aligned text, made anew.
  std::unique_ptr<RecordReader> newReader(Format format) const;

  const Settings& s_;
  KeyedRecords& keyed_;
  const Waits& waits_;
  std::vector<std::string> files_;
  size_t next_ = 0;  // the file after the part being read
  std::unique_ptr<RecordReader> made_[4];
  ChunkTarget* target_ = nullptr;
  size_t threads_ = 1;
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_FILE_SOURCE_H_
