#include "cli/input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_reader.h"
#include "cli/tsv_reader.h"
#include "gtest/gtest.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

struct Outcome {
  Records records;
  int64_t unterminated;
  bool operator==(const Outcome&) const = default;
};

// Feeds `pieces` as one file.
Outcome Stream(cli::RecordReader& reader, const std::vector<std::string_view>& pieces) {
  Outcome o;
  cli::RecordStream stream(reader, [&](cli::Fields f) { o.records.emplace_back(f.begin(), f.end()); });
  stream.StartFile();
  for (std::string_view p : pieces) stream.Feed(p);
  o.unterminated = stream.EndFile();
  return o;
}

// The stream must read the same records, and find the same open quote, however
// the bytes are cut: once at every point and byte by byte.
TEST(RecordStream, ReadsTheSameRecordsHoweverTheBytesArrive) {
  const std::string_view csvTexts[] = {
      "h1,h2\r\n\"a,\"\"b\"\"\r\nc\",d\r\n\r\n\"x\"y,\n" "last,\"\"",
      "\xEF\xBB\xBFname,n\n\"\xEF\xBB\xBF\",1\n",
      "a\nb\n\"open\nnever closed\n",
      "\"\"\"\",\"\"\n\"a\rb\"\r",
  };
  const std::string_view tsvTexts[] = {
      "a\tb\r\n\n\tc\r\r\nlast",
      "\xEF\xBB\xBF" "a\n\xEF\xBB\xBF" "b\n",
  };
  auto check = [](cli::RecordReader& reader, std::string_view text) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    Outcome whole = Stream(reader, {text});
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      EXPECT_EQ(Stream(reader, {text.substr(0, cut), text.substr(cut)}), whole) << "cut " << cut;
    }
    std::vector<std::string_view> bytes;
    for (size_t i = 0; i < text.size(); ++i) bytes.push_back(text.substr(i, 1));
    EXPECT_EQ(Stream(reader, bytes), whole);
  };
  cli::CsvReader csv;
  for (std::string_view t : csvTexts) check(csv, t);
  cli::TsvReader tsv;
  for (std::string_view t : tsvTexts) check(tsv, t);
}

TEST(RecordStream, DropsAByteOrderMarkAtTheStartOfEachFileOnly) {
  cli::CsvReader csv;
  EXPECT_EQ(Stream(csv, {"\xEF\xBB\xBF" "a,\xEF\xBB\xBF\n"}).records,
            (Records{{"a", "\xEF\xBB\xBF"}}));
  EXPECT_EQ(Stream(csv, {"\xEF\xBB"}).records, (Records{{"\xEF\xBB"}}));
  EXPECT_EQ(Stream(csv, {"\xEF\xBB\xBF"}).records, Records{});
  cli::TsvReader tsv;
  EXPECT_EQ(Stream(tsv, {"\xEF\xBB\xBF", "\xEF\xBB\xBF" "b\n"}).records,
            (Records{{"\xEF\xBB\xBF" "b"}}));
}

TEST(RecordStream, CountsLinesFromOneInEachFile) {
  cli::CsvReader csv;
  EXPECT_EQ(Stream(csv, {"a\n\"b\nc\"\n", "d,\"e\n"}).unterminated, 4);
  EXPECT_EQ(Stream(csv, {"\"", "x"}).unterminated, 1);
  EXPECT_EQ(Stream(csv, {"a\n"}).unterminated, 0);
}

class ReadFilesTest : public testing::Test {
 protected:
  std::string Write(std::string_view text) {
    char name[] = "/tmp/gridtext-input-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    names_.push_back(name);
    return name;
  }
  void TearDown() override {
    for (const auto& n : names_) unlink(n.c_str());
  }
  std::vector<std::string> names_;
};

TEST_F(ReadFilesTest, ReadsFilesInOrderEachEndingItsLastRecord) {
  std::string a = Write("h1,h2\n1,\"x\ny\"\nlast"), b = Write("\xEF\xBB\xBF" "2,z\n");
  Records got;
  cli::CsvReader csv;
  EXPECT_EQ(cli::ReadFiles({a, b}, csv, [&](cli::Fields f) { got.emplace_back(f.begin(), f.end()); }),
            "");
  EXPECT_EQ(got, (Records{{"h1", "h2"}, {"1", "x\ny"}, {"last"}, {"2", "z"}}));
}

TEST_F(ReadFilesTest, NamesTheFileThatFailed) {
  std::string good = Write("a\n"), open = Write("a\n\"b\n");
  cli::CsvReader csv;
  int records = 0;
  auto count = [&](cli::Fields) { ++records; };
  struct Case {
    std::vector<std::string> files;
    std::string want;
  } cases[] = {
      {{good, "/nonexistent/x.csv", good}, "/nonexistent/x.csv: No such file or directory"},
      {{"/tmp"}, "/tmp: Is a directory"},
      {{good, open}, open + ":2: unterminated quoted field"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::ReadFiles(c.files, csv, count), c.want);
  }
}

}  // namespace
