// The command on several threads writes what it writes on one, byte for
// byte, status and errors too: every style, fitting, truncation, records,
// several files, CSV and JSON lines, over random tables long enough for
// many chunks of rows.
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "testing/command_test.h"

namespace {

// Records of random fields: words, numbers, wide characters, colours,
// empty fields and ragged rows.
std::string RandomRecords(uint32_t seed, size_t count, char separator) {
  static const char* kWords[] = {"a",   "bb",       "word", "漢字", "é",  "\x1b[31mred\x1b[0m", "15", "-7",
                                 "0.25", "1,234.5", "x.y",  "",     "12:00:01", "https://example.org/a/b",
                                 "a much longer field of several words that wraps"};
  std::mt19937 rng(seed);
  std::string out = separator == ',' ? "name,size,note,when\n" : "name\tsize\tnote\twhen\n";
  for (size_t r = 0; r < count; ++r) {
    const size_t fields = 3 + rng() % 2;
    for (size_t f = 0; f < fields; ++f) {
      if (f > 0) out += separator;
      out += kWords[rng() % std::size(kWords)];
    }
    out += '\n';
  }
  return out;
}

class ThreadsTest : public testing_support::CommandTest {};

TEST_F(ThreadsTest, SameOutputAsOneThread) {
  const std::string tsv = File(RandomRecords(1, 9000, '\t'), ".tsv");
  const std::string other = File(RandomRecords(2, 5000, '\t'), ".tsv");
  const std::string csv = File(RandomRecords(3, 9000, ','), ".csv");
  std::vector<std::vector<std::string>> cases;
  for (const char* style : {"ascii", "light", "heavy", "double", "rounded", "markdown", "plain"}) {
    cases.push_back({std::string("--style=") + style, tsv});
  }
  const std::vector<std::vector<std::string>> more = {
      {"--fit=70", tsv},
      {"--fit=40", "--row-lines", tsv},
      {"--fit=25", tsv},
      {"--truncate", "-w", "12", tsv},
      {"-w", "10", csv},
      {"-x", "--fit=60", tsv},
      {"--expanded=auto", "--fit=20", tsv},
      {"--repeat-header=30", tsv},
      {tsv, other, csv},
      {"-k", "note,name", tsv},
      {"-H", csv},
      {"--raw", tsv},
  };
  cases.insert(cases.end(), more.begin(), more.end());
#ifdef GRIDTEXT_JSON  // a build without simdjson refuses --json
  std::string lines;
  for (int i = 0; i < 9000; ++i) {
    lines += "{\"id\": " + std::to_string(i) + ", \"name\": \"n" + std::to_string(i * 7919 % 1000) +
             "\", \"ok\": " + (i % 3 ? "true" : "null") + ", \"note\": \"line " + std::to_string(i) + "\"}\n";
  }
  const std::string json = File(lines, ".jsonl");
  cases.push_back({"--json", json});
#endif
  for (const auto& args : cases) {
    std::vector<std::string> one = args, many = args;
    one.insert(one.begin(), "--threads=1");
    many.insert(many.begin(), "--threads=4");
    const testing_support::Result a = Run(one), b = Run(many);
    std::string what;
    for (const std::string& arg : args) what += arg + " ";
    EXPECT_TRUE(a.exited && b.exited) << what;
    EXPECT_EQ(a.code, b.code) << what;
    EXPECT_EQ(a.err, b.err) << what;
    EXPECT_GT(a.out.size(), 256u << 10) << what;  // more than one chunk of rows
    EXPECT_TRUE(a.out == b.out) << what;  // EXPECT_EQ would print megabytes
  }
}

// A bad record: the same error, and nothing written, on any number of threads.
TEST_F(ThreadsTest, SameErrorAsOneThread) {
  const std::string bad = File(RandomRecords(4, 9000, ',') + "\"open quote\n", ".csv");
  const testing_support::Result a = Run({"--threads=1", bad}), b = Run({"--threads=8", bad});
  EXPECT_EQ(a.code, b.code);
  EXPECT_NE(a.code, 0);
  EXPECT_EQ(a.err, b.err);
  EXPECT_EQ(a.out, b.out);
}

}  // namespace
