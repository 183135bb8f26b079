// Where a JSON text goes wrong, found byte by byte: the JSON reader's parser
// says only that a reading failed, and its messages come from here. Also
// tells a value that ends within a text from one that goes on past it, which
// is how the reader tells one value over many lines from JSON lines.
//
//   cli::CheckJsonValue("{\"a\": 1 \"b\"}")
//   // == {kError, 9, "expected ',' or '}'"}
#ifndef GRIDTEXT_CLI_JSON_CHECK_H_
#define GRIDTEXT_CLI_JSON_CHECK_H_

#include <cstddef>
#include <string_view>

namespace cli {

// How deep arrays and objects may nest, the outermost counting one: the
// parser's own limit.
inline constexpr size_t kJsonMaxDepth = 1024;

struct JsonCheck {
  enum Outcome {
    kValue,       // a whole value; `at` is just past it
    kIncomplete,  // the text ends inside the value
    kError,       // `at` is where it goes wrong
  } outcome;
  // kError: the offset of the fault. kIncomplete: the offset of the string the
  // text ends in, or else the text's size.
  size_t at;
  // kError and kIncomplete: what is wrong, or what the text should have gone
  // on with ("expected ',' or '}'", "unterminated string"); one line, no
  // text from the input. Static storage.
  std::string_view what;
};

// Checks the value at the start of `text`, after any white space, as
// RFC 8259 defines it: strings valid UTF-8 with no raw control characters,
// escapes whole (a \u escape of a surrogate in its pair), numbers in the
// grammar's form and any size, nesting at most kJsonMaxDepth deep. What
// follows the value is not looked at. Linear in the bytes up to the value's
// end or the fault.
JsonCheck CheckJsonValue(std::string_view text);

// Whether `token` is exactly a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?
// ([eE][+-]?[0-9]+)?, of any length.
bool IsJsonNumber(std::string_view token);

// Whether `c` is JSON's white space: space, tab, line feed or carriage return.
inline bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace cli

#endif  // GRIDTEXT_CLI_JSON_CHECK_H_
