// JSON input made into records, read with simdjson. A file is one JSON value
// or JSON lines (one value a line, blank lines skipped): an array whose first
// element is an object is one value, however it is laid out; else one value
// when its first value spans lines, or when it is the only one; else JSON
// lines. The records are the elements of one array, read one at a time, or
// that one value, or each line's value. A file's first record says of what
// kind its records are:
//  - an array: records of fields, as a TSV file's lines are; a later record
//    that is not an array is a record of one field, its value;
//  - anything else: keyed records, whose columns are their keys in the order
//    first seen (a key given twice: the last value counts); a record that is
//    not an object is its value under the key "value", which an object's own
//    key "value" shares.
// Cells: strings unescaped, numbers as written, true and false, null as
// JsonOptions::null says, nested arrays and objects as compact JSON (as
// `jq -c` writes them, numbers as written). An empty object or array is a
// record of one empty field.
//
//   {"name":"a","n":1.50}\n{"name":"b","tags":["x", 2]}\n
//   // keyed: {"a", "1.50"} with keys {name, n}, then {"b", "", "[\"x\",2]"}
//   // with keys {name, n, tags}
#ifndef GRIDTEXT_CLI_JSON_READER_H_
#define GRIDTEXT_CLI_JSON_READER_H_

#include <memory>
#include <string>
#include <vector>

#include "cli/records.h"

namespace cli {

struct JsonOptions {
  // Keyed records go to KeyedRecords, a file's keys its header. Off (-H):
  // they go to onRecord as records of fields, the keys of all files numbering
  // one set of columns, and no header.
  bool header = true;
  std::string null;  // the cell of a null
  // Keys that come first, in this order, whether or not a record has them:
  // the names --columns gives with --stream, so that a streamed table has
  // the columns it names however late they are first seen.
  std::vector<std::string> keys;
  // The names --columns gives. One with a dot is a path into nested objects
  // (metadata.name): the members of each object on the way are columns in
  // its place, named by their paths. A dot or backslash of a key itself is
  // written with a backslash before it (a\.b is the key "a.b"), in these
  // names and in the names of columns, which any such name makes paths.
  std::vector<std::string> paths = {};
  // Every nested object's members are columns in its place, named by their
  // paths (metadata.labels.app); arrays stay compact JSON, and an empty
  // object is the cell {}.
  bool flatten = false;
  // The largest value, JSON line or array element the reader hands its
  // parser, in bytes: simdjson's limit (4 GiB less a byte); less in tests.
  size_t largest = 0xFFFFFFFF;
};

// A reader of JSON, or null when this gridtext was built without simdjson.
// Keyed records go to `keyed` (which must outlive the reader) when
// options.header is on, the others to Read's onRecord. Read reports what is
// wrong with the input as a fault (ReadResult::fault), after passing on the
// records before it and, for keyed records, calling EndKeyed; it throws
// std::bad_alloc when memory runs out, the parser's too.
std::unique_ptr<RecordReader> NewJsonReader(const JsonOptions& options, KeyedRecords& keyed);

}  // namespace cli

#endif  // GRIDTEXT_CLI_JSON_READER_H_
