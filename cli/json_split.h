// Where a JSON value ends, found without parsing it: strings and their
// escapes skipped, brackets counted. The JSON reader hands a top-level
// array's elements to its parser one at a time, so that an array of any size
// is never held whole. Whether the value is valid is left to the parser: a
// closing bracket of the wrong kind ends the value there, for it to refuse.
//
//   cli::FindJsonValueEnd("{\"a\":\"]\"}, 2]", 0, 1, false)
//   // == {kEnd, 9}
#ifndef GRIDTEXT_CLI_JSON_SPLIT_H_
#define GRIDTEXT_CLI_JSON_SPLIT_H_

#include <cstddef>
#include <string_view>

namespace cli {

struct JsonSplit {
  enum Outcome {
    kEnd,         // `at` is just past the value; at the start for no value
    kIncomplete,  // the text ends inside the value
    kTooDeep,     // `at` is the bracket that nests past kJsonMaxDepth
  } outcome;
  size_t at;
};

// The end of the value at `from` in `text`, where white space has been
// skipped and `depth` brackets are open around it (1 for an array's
// element). A number or literal ends at the first byte that cannot be in
// one, or, when `last`, at the end of the text; a value that does not start
// as a value can (a ',', a ':' or a closing bracket) is none, kEnd at
// `from`. Linear in the bytes up to the value's end.
JsonSplit FindJsonValueEnd(std::string_view text, size_t from, size_t depth, bool last);

}  // namespace cli

#endif  // GRIDTEXT_CLI_JSON_SPLIT_H_
