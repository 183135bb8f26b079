#include "cli/csv_reader.h"

#include <string>
#include <string_view>
#include <vector>

#include "cli/input.h"
#include "gtest/gtest.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

Records ReadWhole(std::string_view text, char delimiter, cli::ReadResult* result, size_t maxFields = 0) {
  Records records;
  cli::CsvReader reader(delimiter, maxFields);
  *result = reader.Read(text, /*last=*/true, 0, [&](const cli::Record& rec) {
    records.emplace_back(rec.fields.begin(), rec.fields.end());
    return true;
  });
  return records;
}

// With a most, the fields from the last on are one, joined by the delimiter
// as they were read.
TEST(CsvReader, JoinsTheRestOfTheFieldsIntoTheLast) {
  struct Case {
    std::string_view in;
    size_t maxFields;
    Records want;
  } cases[] = {
      {"a,b,\"c,d\",\"e\"\"\"\n", 2, {{"a", "b,c,d,e\""}}},
      {"a,b\n", 2, {{"a", "b"}}},
      {"a,\"x\ny\",z\n", 2, {{"a", "x\ny,z"}}},
      {"a,b,c,\n", 1, {{"a,b,c,"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    cli::ReadResult r;
    EXPECT_EQ(ReadWhole(c.in, ',', &r, c.maxFields), c.want);
  }
}

TEST(CsvReader, ReadsRfc4180) {
  struct Case {
    std::string_view in;
    Records want;
    char delimiter = ',';
  } cases[] = {
      {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"\"a,b\",c\n", {{"a,b", "c"}}},
      {"\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
      {"\"\"\"\"\n", {{"\""}}},
      {"\"a\r\nb\",c\r\n", {{"a\nb", "c"}}},
      {"\"a\nb\"\n", {{"a\nb"}}},
      {"\"a\r\r\nb\r\"\n", {{"a\nb\r"}}},  // no field holds a CRLF
      {"\"a\r\n\"\"\r\n\"\n", {{"a\n\"\n"}}},
      {",,\n", {{"", "", ""}}},
      {"a,b,\n", {{"a", "b", ""}}},
      {"a,\"\"\n", {{"a", ""}}},
      {"a,b\nc", {{"a", "b"}, {"c"}}},
      {"a,\"b\nc\"", {{"a", "b\nc"}}},
      {"a,", {{"a", ""}}},
      {"\n\na\n\r\n\nb\n", {{"a"}, {"b"}}},
      {"\"\"\n", {{""}}},
      {"a\nb,c,d\n", {{"a"}, {"b", "c", "d"}}},
      {" a , b \n", {{" a ", " b "}}},
      // Beyond the RFC: stray quotes are text, text after a closing quote joins the field.
      {"a\"b,c\n", {{"a\"b", "c"}}},
      {"\"a\"b,c\n", {{"ab", "c"}}},
      {"\"a\" \"b\"\n", {{"a \"b\""}}},
      // A CR that does not end a record is text.
      {"\"a\rb\"\n", {{"a\rb"}}},
      {"a\rb\n", {{"a\rb"}}},
      {"a\r\r\n", {{"a\r"}}},
      {"\"a\"\r\n", {{"a"}}},
      {"a\r", {{"a"}}},
      {"\xff,\xe6\xbc\xa2\n", {{"\xff", "\xe6\xbc\xa2"}}},
      {"a;\"b;c\",d\n", {{"a", "b;c,d"}}, ';'},
      {"a\tb,c\n", {{"a", "b,c"}}, '\t'},
      {"", {}},
      {"\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    cli::ReadResult r;
    EXPECT_EQ(ReadWhole(c.in, c.delimiter, &r), c.want);
    EXPECT_EQ(r.consumed, c.in.size());
    EXPECT_EQ(r.unterminated, -1);
  }
}

TEST(CsvReader, StopsAtAnUnterminatedQuoteAndSaysWhereItOpened) {
  struct Case {
    std::string_view in;
    Records before;
    int64_t linesBefore;
  } cases[] = {
      {"x,\"abc", {}, 0},
      {"a\n\"b,c\nd\n", {{"a"}}, 1},
      {"\"a\nb\"\nc,\"d\ne", {{"a\nb"}}, 2},
      {"a,\"b\"\"", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    cli::ReadResult r;
    EXPECT_EQ(ReadWhole(c.in, ',', &r), c.before);
    EXPECT_EQ(r.unterminated, c.linesBefore);
  }
}

TEST(CsvReader, WaitsForTheLineBreakUnlessLast) {
  // Each text ends where more bytes could still change its last record.
  struct Case {
    std::string_view in;
    Records want;
    size_t consumed;
  } cases[] = {
      {"a,b\nc", {{"a", "b"}}, 4},
      {"a,b\r\nc,d\r", {{"a", "b"}}, 5},
      {"\"a\nb", {}, 0},
      {"\"ab\"", {}, 0},       // a doubled quote may follow
      {"\"ab\"x", {}, 0},
      {"a\n\n\"\"", {{"a"}}, 3},  // the blank line is read too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    Records got;
    cli::CsvReader reader;
    cli::ReadResult r = reader.Read(c.in, /*last=*/false, 0, [&](const cli::Record& rec) {
      got.emplace_back(rec.fields.begin(), rec.fields.end());
      return true;
    });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(r.consumed, c.consumed);
    EXPECT_EQ(r.unterminated, -1);
  }
}

}  // namespace

// A line of many quoted fields, read whole and as a stream in the pieces
// files arrive in. Were each field to cost the rest of its line, these
// 2,000,000 fields would take minutes and meet the test's timeout; read in
// linear time they take a fraction of a second.
TEST(CsvReader, ReadsALineOfManyQuotedFieldsInLinearTime) {
  constexpr size_t kFields = 2000000;
  std::string line;
  for (size_t i = 0; i < kFields; ++i) line += i % 2 == 0 ? "\"\"," : "\"a\"\"\",";
  line += "\"x\ny\"\n";
  size_t records = 0;
  auto check = [&](const cli::Record& rec) {
    ++records;
    EXPECT_EQ(rec.fields.size(), kFields + 1);
    if (rec.fields.size() == kFields + 1) {
      EXPECT_EQ(rec.fields[0], "");
      EXPECT_EQ(rec.fields[1], "a\"");
      EXPECT_EQ(rec.fields[kFields - 1], "a\"");
      EXPECT_EQ(rec.fields[kFields], "x\ny");
    }
    return true;
  };
  cli::CsvReader reader;
  cli::ReadResult r = reader.Read(line, /*last=*/true, 0, check);
  EXPECT_EQ(r.consumed, line.size());
  cli::RecordStream stream(reader, check);
  stream.StartFile();
  for (size_t at = 0; at < line.size(); at += 128 * 1024) {
    stream.Feed(std::string_view(line).substr(at, 128 * 1024));
  }
  EXPECT_EQ(stream.EndFile(), 0);
  EXPECT_EQ(records, 2u);
}
