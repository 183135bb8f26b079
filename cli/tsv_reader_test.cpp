/*
 * Checks how TsvReader cuts text into records, which of them it marks plain, and how much of the
 * text it reports as consumed. Each reader is new and reads its text in a single call, with a
 * callback that copies the fields into strings, because the views it gets point into the text.
 * Tables of small inputs pin down the rules for delimiters, line ends and a limited number of
 * fields. A random comparison with a simple splitter then covers the places where records meet the
 * edges of the scanned blocks.
 */
#include "cli/tsv_reader.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

TEST(TsvReader, SplitsLinesAtEveryDelimiter) {
  struct Case {
    std::string_view in;
    Records want;
    char delimiter = '\t';
  } cases[] = {
      {"a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
      {"a\tb\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"a\r\r\n", {{"a\r"}}},       // one CR goes with the line feed
      {"a\rb\n", {{"a\rb"}}},
      {"a\t\tb\t\n", {{"a", "", "b", ""}}},
      {"\t\n", {{"", ""}}},
      {"\n\r\n\na\n\n", {{"a"}}},  // blank lines hold no record
      {" \n", {{" "}}},             // a space is not blank
      {"\"a\tb\"\n", {{"\"a", "b\""}}},  // no quoting
      {"a\tb", {{"a", "b"}}},
      {"a\r", {{"a"}}},
      {"a,b;c\n", {{"a,b", "c"}}, ';'},
      {"\xff\t\xe6\xbc\xa2\n", {{"\xff", "\xe6\xbc\xa2"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    Records got;
    cli::TsvReader reader(c.delimiter);
    cli::ReadResult r = reader.Read(c.in, /*last=*/true, 0, [&](const cli::Record& rec) {
      got.emplace_back(rec.fields.begin(), rec.fields.end());
      return true;
    });
    EXPECT_EQ(got, c.want);
    // With last set, even a line without its line feed is taken, and blank lines count as consumed
    // though they give no record.
    EXPECT_EQ(r.consumed, c.in.size());
  }
}

// With a most, the last field is the rest of the line, delimiters and all;
// it is plain only where the delimiter is printable.
TEST(TsvReader, LeavesTheRestOfTheLineToTheLastField) {
  struct Case {
    std::string_view in;
    char delimiter;
    size_t maxFields;
    Records want;
    // One flag per record. In the tab case with two fields the first record is not plain and the
    // next is, since the reader starts afresh after each line feed.
    std::vector<bool> plain;
  } cases[] = {
      {"f.c:10:std::string x = \"http://a\";\nf.h:2:x\n", ':', 3,
       {{"f.c", "10", "std::string x = \"http://a\";"}, {"f.h", "2", "x"}}, {true, true}},
      {"a\tb\tc\td\r\na\n", '\t', 2, {{"a", "b\tc\td"}, {"a"}}, {false, true}},
      {"a\tb\t\n", '\t', 1, {{"a\tb\t"}}, {false}},
      // Past sixteen bytes, where the scan takes them sixteen at a time.
      {"abcdefghijklmnop:qrstuvwxyz:0123456789:end\n", ':', 2,
       {{"abcdefghijklmnop", "qrstuvwxyz:0123456789:end"}}, {true}},
      {"abcdefghijklmnop\tqrstuvwxyz\t0123456789\tend\n", '\t', 3,
       {{"abcdefghijklmnop", "qrstuvwxyz", "0123456789\tend"}}, {false}},
  };
  // In the long inputs the delimiters sit at offsets 16, 27 and 38 of 43 bytes: the first two in
  // the second block, the last among the 11 bytes scanned singly. Both loops thus meet a delimiter
  // that stays in the last field.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    Records got;
    std::vector<bool> plain;
    cli::TsvReader reader(c.delimiter, c.maxFields);
    reader.Read(c.in, /*last=*/true, 0, [&](const cli::Record& rec) {
      got.emplace_back(rec.fields.begin(), rec.fields.end());
      plain.push_back(rec.plain);
      return true;
    });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(plain, c.plain);
  }
}

TEST(TsvReader, LeavesTheUnfinishedLineUnlessLast) {
  Records got;
  cli::TsvReader reader;
  cli::ReadResult r = reader.Read("a\tb\n\nc\td", /*last=*/false, 0, [&](const cli::Record& rec) {
    got.emplace_back(rec.fields.begin(), rec.fields.end());
    return true;
  });
  EXPECT_EQ(got, (Records{{"a", "b"}}));
  // The first line takes four bytes and the blank one a fifth; the three of the unfinished line
  // are left for a later call.
  EXPECT_EQ(r.consumed, 5u);
  EXPECT_EQ(r.lines, 2);
}

// The reader against the plain way to read such text, on random texts of
// every length around the sixteen-byte blocks it scans.
TEST(TsvReader, ReadsAsLinesSplitOneByOne) {
  // Finds one line feed and one delimiter at a time, so it shares no block logic with the reader.
  auto reference = [](std::string_view text, bool last, char delimiter, Records* out,
                      std::vector<int64_t>* lines) {
    cli::ReadResult r;
    for (size_t at = 0; at < text.size();) {
      size_t nl = text.find('\n', at);
      // Leaves consumed at the end of the last whole line.
      if (nl == std::string_view::npos && !last) break;
      std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty()) {
        lines->push_back(r.lines);
        out->emplace_back();
        for (size_t from = 0;;) {
          size_t d = line.find(delimiter, from);
          out->back().emplace_back(line.substr(from, d == std::string_view::npos ? std::string_view::npos : d - from));
          if (d == std::string_view::npos) break;
          from = d + 1;
        }
      }
      at = nl == std::string_view::npos ? text.size() : nl + 1;
      // Adds one only for a line feed, so an unfinished last line is consumed but not counted.
      r.lines += nl != std::string_view::npos;
      r.consumed = at;
    }
    return r;
  };
  const char alphabet[] = {'a', 'b', '\t', ';', '\n', '\r', '\xe6', 'c', 'd', 'e', '\x7f'};
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 rng(4180);
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 69: up to four whole blocks and a tail of five bytes.
    std::string text(rng() % 70, 'a');
    for (char& c : text) c = alphabet[rng() % sizeof alphabet];
    const bool last = rng() % 2 == 0;
    const char delimiter = rng() % 3 == 0 ? ';' : '\t';
    Records got, want;
    std::vector<int64_t> gotLines, wantLines;
    cli::TsvReader reader(delimiter);
    cli::ReadResult r = reader.Read(text, last, 0, [&](const cli::Record& rec) {
      got.emplace_back(rec.fields.begin(), rec.fields.end());
      gotLines.push_back(rec.line);
      // Plain: every byte of the line printable ASCII but its delimiters
      // (a CR taken off before its line feed counts too).
      bool plain = true;
      for (std::string_view field : rec.fields) {
        for (char c : field) plain = plain && c >= 0x20 && c < 0x7F;
      }
      // The byte after the last field tells whether a CR was removed; the end of the text is
      // tested first, as no byte of it follows there.
      const char* after = rec.fields.back().data() + rec.fields.back().size();
      plain = plain && (after == text.data() + text.size() || *after != '\r');
      EXPECT_EQ(rec.plain, plain) << testing::PrintToString(text);
      return true;
    });
    cli::ReadResult w = reference(text, last, delimiter, &want, &wantLines);
    ASSERT_EQ(got, want) << testing::PrintToString(text);
    ASSERT_EQ(gotLines, wantLines) << testing::PrintToString(text);
    ASSERT_EQ(r.consumed, w.consumed) << testing::PrintToString(text);
    ASSERT_EQ(r.lines, w.lines) << testing::PrintToString(text);
  }
}

}  // namespace
