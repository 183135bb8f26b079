// Values that simdjson's on-demand parser has read, as text: a scalar's token
// as written, once checked (the parser leaves that to its caller), and nested
// arrays and objects as compact JSON, in the form `jq -c` writes them: its
// escapes, and a key given twice once, where it first stood, with its last
// value; numbers stay as written. For the JSON reader only.
//
//   [1.50, {"b": 1, "a": "\u00e9\t", "b": 2}]  ->  [1.50,{"b":2,"a":"é\t"}]
#ifndef GRIDTEXT_CLI_JSON_COMPACT_H_
#define GRIDTEXT_CLI_JSON_COMPACT_H_

#include <simdjson.h>

#include <string>
#include <string_view>

#include "cli/json_check.h"

namespace cli {

// The token of `v`, its trailing white space left out.
inline std::string_view JsonToken(simdjson::ondemand::value& v) {
  std::string_view s = v.raw_json_token();
  while (!s.empty() && IsJsonSpace(s.back())) s.remove_suffix(1);
  return s;
}
inline std::string_view JsonToken(simdjson::ondemand::document& d) {
  std::string_view s;
  if (d.raw_json_token().get(s) != simdjson::SUCCESS) return {};
  while (!s.empty() && IsJsonSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Whether `token` is in JSON's form for `type`, a number, true, false or
// null: the parser takes 01 for a number and tru for true, and leaves the
// check to its caller.
inline bool IsScalarToken(std::string_view token, simdjson::ondemand::json_type type) {
  switch (type) {
    case simdjson::ondemand::json_type::number:
      return IsJsonNumber(token);
    case simdjson::ondemand::json_type::boolean:
      return token == "true" || token == "false";
    case simdjson::ondemand::json_type::null:
      return token == "null";
    default:
      return false;
  }
}

// Appends `v`, `depth` levels deep (its own brackets counted), to `out` as
// compact JSON. Returns SUCCESS, or the error that stopped it, with part of
// the value appended: the parser's, INCORRECT_TYPE for a token that is not
// in JSON's form, or DEPTH_ERROR past kJsonMaxDepth, which keeps the
// recursion within that.
simdjson::error_code AppendCompactJson(simdjson::ondemand::value& v, int depth, std::string& out);

// `s` as a JSON string, as jq writes one: \" \\ \b \f \n \r \t, other
// controls and DEL as \u00xx (lower case), everything else as it is.
void AppendQuoted(std::string_view s, std::string& out);

}  // namespace cli

#endif  // GRIDTEXT_CLI_JSON_COMPACT_H_
