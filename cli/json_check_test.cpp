/*
 * Checks the two functions that judge JSON text by its bytes alone, with no parser involved. A
 * table of inputs pins down the outcome, offset and message for whole, cut-off and faulty values,
 * a second test probes the nesting limit from both sides, and a third sorts number tokens into
 * accepted and refused. The JSON reader turns these offsets into fault columns and shows these
 * messages, so a change in either reaches its users.
 */
#include "cli/json_check.h"

#include <string>
#include <string_view>

#include "gtest/gtest.h"

namespace {

using cli::CheckJsonValue;
using cli::JsonCheck;

TEST(CheckJsonValue, FindsWhereAndWhy) {
  struct Case {
    // Built from a plain literal, so the view ends at the first NUL: a row with a NUL byte in its
    // input would need an explicit length.
    std::string_view in;
    JsonCheck::Outcome outcome;
    // Counted in bytes from the start of `in`, leading white space included: the euro sign in the
    // row that ends at 35 takes three of them.
    size_t at;
    std::string_view what;
  } cases[] = {
      // Whole values; `at` is just past them, whatever follows.
      {"  {\"a\": [1, -0.5e+3, true, null, \"x\"]} tail", JsonCheck::kValue, 38, ""},
      {"[]", JsonCheck::kValue, 2, ""},
      {"{}", JsonCheck::kValue, 2, ""},
      {"123456789012345678901234567890", JsonCheck::kValue, 30, ""},
      {"\"\\ud83d\\ude00 \\\" \\/ \\b\\f\\n\\r\\t \xE2\x82\xAC\"", JsonCheck::kValue, 35, ""},
      {"1 2", JsonCheck::kValue, 1, ""},
      // Where the text ends first, what was to come.
      {"", JsonCheck::kIncomplete, 0, "expected a value"},
      {"{\"a\":1", JsonCheck::kIncomplete, 6, "expected ',' or '}'"},
      {"[1,", JsonCheck::kIncomplete, 3, "expected a value"},
      {"{\"a\"", JsonCheck::kIncomplete, 4, "expected ':'"},
      {"{", JsonCheck::kIncomplete, 1, "expected a string key or '}'"},
      {"[\"ab\\", JsonCheck::kIncomplete, 1, "unterminated string"},
      {"\"\\ud800", JsonCheck::kIncomplete, 0, "unterminated string"},
      {"\"\\u12", JsonCheck::kIncomplete, 0, "unterminated string"},
      {"\"\xE2\x82", JsonCheck::kIncomplete, 0, "unterminated string"},
      // Faults.
      {"{\"a\": 1 \"b\": 2}", JsonCheck::kError, 8, "expected ',' or '}'"},
      {"[1 2]", JsonCheck::kError, 3, "expected ',' or ']'"},
      {"[1,]", JsonCheck::kError, 3, "expected a value"},
      {"{\"a\":1,}", JsonCheck::kError, 7, "expected a string key"},
      {"{a:1}", JsonCheck::kError, 1, "expected a string key or '}'"},
      {"{\"a\" 1}", JsonCheck::kError, 5, "expected ':'"},
      {"]", JsonCheck::kError, 0, "expected a value"},
      {"[01]", JsonCheck::kError, 1, "invalid number"},
      {"[1.]", JsonCheck::kError, 1, "invalid number"},
      {"[-]", JsonCheck::kError, 1, "invalid number"},
      {"[1e]", JsonCheck::kError, 1, "invalid number"},
      {"[+1]", JsonCheck::kError, 1, "invalid literal (true, false or null)"},
      {"[tru]", JsonCheck::kError, 1, "invalid literal (true, false or null)"},
      {"[nullx]", JsonCheck::kError, 1, "invalid literal (true, false or null)"},
      {"[\"a\tb\"]", JsonCheck::kError, 3, "unescaped control character in a string"},
      {"\"a\\x\"", JsonCheck::kError, 2, "invalid escape in a string"},
      {"\"\\u12g4\"", JsonCheck::kError, 1, "invalid \\u escape in a string"},
      {"\"\\udc00\"", JsonCheck::kError, 1, "unpaired surrogate in a \\u escape"},
      {"\"\\ud800\"", JsonCheck::kError, 1, "unpaired surrogate in a \\u escape"},
      {"\"\\ud800\\u0041\"", JsonCheck::kError, 1, "unpaired surrogate in a \\u escape"},
      {"\"\\ud800\\n\"", JsonCheck::kError, 1, "unpaired surrogate in a \\u escape"},
      {"\"\\ud800\\uzzzz\"", JsonCheck::kError, 7, "invalid \\u escape in a string"},
      {"\"\xFF\"", JsonCheck::kError, 1, "invalid UTF-8 in a string"},
      {"\"\xC0\x80\"", JsonCheck::kError, 1, "invalid UTF-8 in a string"},       // overlong
      {"\"\xED\xA0\x80\"", JsonCheck::kError, 1, "invalid UTF-8 in a string"},   // a surrogate
      {"\"\xF4\x90\x80\x80\"", JsonCheck::kError, 1, "invalid UTF-8 in a string"},  // past U+10FFFF
      {"[\xEF\xBB\xBF]", JsonCheck::kError, 1, "invalid literal (true, false or null)"},
  };
  for (const Case& c : cases) {
    // A failed expectation then shows which row it came from; PrintToString escapes control
    // characters, which would garble the log if printed raw.
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    const JsonCheck got = CheckJsonValue(c.in);
    EXPECT_EQ(got.outcome, c.outcome);
    EXPECT_EQ(got.at, c.at);
    // Compared for whole values too, so `what` must come back empty with kValue.
    EXPECT_EQ(got.what, c.what);
  }
}

TEST(CheckJsonValue, NestsAsDeepAsTheParserAndNoDeeper) {
  const size_t deepest = cli::kJsonMaxDepth;
  const std::string ok = std::string(deepest, '[') + std::string(deepest, ']');
  EXPECT_EQ(CheckJsonValue(ok).outcome, JsonCheck::kValue);
  // The object takes level one, so the same brackets that just passed now reach one level too far.
  const std::string deeper = "{\"a\":" + ok + "}";
  const JsonCheck got = CheckJsonValue(deeper);
  EXPECT_EQ(got.outcome, JsonCheck::kError);
  // Five bytes of {"a": come first, then the brackets; the last of the 1024 opening ones is level
  // 1025 and stands at 5 + 1023 = 1028.
  EXPECT_EQ(got.at, 5 + deepest - 1);
  // The limit is spelled out in the message, so changing kJsonMaxDepth means changing this text as
  // well.
  EXPECT_EQ(got.what, "nested too deeply (more than 1024 levels)");
  // Far deeper: linear, and no recursion to run out of stack.
  EXPECT_EQ(CheckJsonValue(std::string(10'000'000, '[')).outcome, JsonCheck::kError);
}

// The whole token has to match: "1 " is refused for its trailing space, which is why JsonToken
// strips white space before a token is checked.
TEST(IsJsonNumber, TakesTheGrammarsFormsOnly) {
  for (std::string_view yes : {"0", "-0", "7", "-12", "1.50", "0.0", "1e3", "1E+3", "2.5e-07",
                               "123456789012345678901234567890.000000000000000000001"}) {
    EXPECT_TRUE(cli::IsJsonNumber(yes)) << yes;
  }
  for (std::string_view no : {"", "-", "01", "-01", "1.", ".5", "+1", "1e", "1e+", "0x1", "1 ",
                              "NaN", "Infinity", "1.5.5", "--1"}) {
    EXPECT_FALSE(cli::IsJsonNumber(no)) << no;
  }
}

}  // namespace
