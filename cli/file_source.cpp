/*
 * Turns the list of files into parts that are read one after another. NextPart steps to a file and
 * gives the name to show for it; ReadPart then reads that same file, so it needs a NextPart that
 * returned true before it. readerFor keeps one reader per format in made_, while newReader makes
 * fresh ones. Unreadable belongs before the reading, since ReadPart dereferences its reader
 * without a test for null.
 */
#include "cli/file_source.h"

#include "cli/blank_reader.h"
#include "cli/csv_reader.h"
#include "cli/json_reader.h"
#include "cli/tsv_reader.h"
#include "gridtext/text.h"

namespace cli {

FileSource::FileSource(const Settings& settings, KeyedRecords& keyed, const Waits& waits)
    : s_(settings), keyed_(keyed), waits_(waits), files_(settings.files) {
  if (files_.empty()) files_.emplace_back("-");
}

std::string FileSource::Unreadable() {
  for (const std::string& file : files_) {
    if (readerFor(FormatOf(s_, file)) != nullptr) continue;
    if (s_.format) return "--json: this gridtext was built without JSON support (simdjson)";
    return gridtext::SafeMessage(file) + ": this gridtext was built without JSON support (simdjson)";
  }
  return {};
}

bool FileSource::NextPart(std::string* name) {
  if (next_ == files_.size()) return false;
  const std::string& file = files_[next_++];
  *name = file == "-" ? "standard input" : file;
  return true;
}

std::string FileSource::ReadPart(const RecordFn& onRecord) {
  // NextPart has already moved next_ past this file: after its first call next_ is 1 and the file
  // is files_[0].
  const std::string& file = files_[next_ - 1];
  const Format format = FormatOf(s_, file);
  // JSON's keys are its reader's, record after record: read on one thread.
  Chunking chunking;
  const bool chunked = target_ != nullptr && threads_ > 1 && format != Format::kJson;
  if (chunked) {
    // The factory makes separate readers because one such as CsvReader holds its current record in
    // members, which two threads cannot share.
    chunking = {target_, threads_, format == Format::kCsv, [this, format] { return newReader(format); }};
  }
  return ReadFiles({file}, *readerFor(format), onRecord, waits_, s_.text ? Bytes::kAny : Bytes::kText,
                   chunked ? &chunking : nullptr);
}

std::unique_ptr<RecordReader> FileSource::newReader(Format format) const {
  const char delimiter = DelimiterOf(s_, format);
  if (format == Format::kCsv) return std::make_unique<CsvReader>(delimiter, s_.maxFields);
  if (format == Format::kTsv) return std::make_unique<TsvReader>(delimiter, s_.maxFields);
  // Any format but CSV and TSV ends up here, so readerFor must keep JSON away.
  return std::make_unique<BlankReader>(s_.blankRun, s_.maxFields);
}

RecordReader* FileSource::readerFor(Format format) {
  // A reference to the slot, so that assigning r below is what keeps the reader for later files.
  std::unique_ptr<RecordReader>& r = made_[static_cast<size_t>(format)];
  if (r) return r.get();
  if (format != Format::kJson) {
    r = newReader(format);
  } else {
    JsonOptions json{s_.header, s_.null.value_or(""), {}};
    json.flatten = s_.flatten;
    for (const ColumnPick& pick : s_.columns) {
      if (pick.name.empty()) continue;
      json.paths.push_back(pick.name);
      // A streamed table's columns are those of its first records, and
      // those that --columns names.
      if (s_.stream) json.keys.push_back(pick.name);
    }
    r = NewJsonReader(json, keyed_);
  }
  return r.get();
}

}  // namespace cli
