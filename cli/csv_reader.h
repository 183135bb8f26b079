// Comma-separated records after RFC 4180: fields separated by a delimiter,
// records by CRLF or LF; a field in double quotes may hold delimiters, line
// breaks and doubled quotes ("" is one "), and a line break inside quotes
// (LF, with any CRs right before it) becomes one LF in the field, so that a
// field never holds a CRLF. Blank lines hold no record.
//
//   "a,\"b,\"\"c\"\"\"\r\n" -> {"a", "b,\"c\""}
#ifndef GRIDTEXT_CLI_CSV_READER_H_
#define GRIDTEXT_CLI_CSV_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/records.h"

namespace cli {

class CsvReader final : public RecordReader {
 public:
  // `delimiter` is any byte but a line feed, a carriage return or '"'. With
  // `maxFields` (0: no limit) a record's fields from the last on are one,
  // joined by the delimiter as they were read (quotes taken off).
  explicit CsvReader(char delimiter = ',', size_t maxFields = 0)
      : delimiter_(delimiter), maxFields_(maxFields) {}

  // Beyond the RFC, as spreadsheets write and other readers accept: a quote
  // inside an unquoted field is text ("a"b" is a"b"), and text between a
  // closing quote and the next delimiter is added to the field ("a"b is ab).
  // One CR before a record's LF, or before the end of the last text, ends the
  // record with it. With `last`, a quoted field that the text leaves open
  // stops the reading (see ReadResult::unterminated); the records before it
  // have been passed on.
  ReadResult Read(std::string_view text, bool last, int64_t firstLine,
                  const RecordFn& onRecord) override;

 private:
  // Where a field's text is: in the input, or unescaped into scratch_.
  struct FieldRef {
    bool inScratch;
    size_t offset, size;
  };
  enum class Outcome { kRecord, kBlank, kIncomplete, kUnterminated };

  // Reads the record at text[at]; on kRecord and kBlank sets *next past it
  // and *lines to its line breaks; on kUnterminated sets *lines to the line
  // breaks before the open quote.
  Outcome record(std::string_view text, size_t at, bool last, size_t* next, int64_t* lines);
  // Where a record's reading stands: its next field, the end of the line
  // that field is on, the line breaks so far.
  struct Cursor {
    size_t p, lineEnd;
    int64_t lf;
  };
  // The field at at.p, which opens with a quote: kRecord once it is read
  // and at.p is past it, kIncomplete or kUnterminated (at.lf then the line
  // breaks before the quote) when the text ends inside it.
  Outcome quotedField(std::string_view text, bool last, Cursor& at);
  // The unquoted field at at.p, up to its delimiter or the line's end.
  void plainField(std::string_view text, Cursor& at);

  char delimiter_;
  size_t maxFields_;
  std::string joined_;  // the last field with maxFields_
  std::vector<FieldRef> refs_;
  std::vector<std::string_view> fields_;
  std::string scratch_;
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_CSV_READER_H_
