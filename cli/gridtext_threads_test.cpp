// The command on several threads writes what it writes on one, byte for
// byte, status and errors too: every style, fitting, truncation, records,
// several files, CSV and JSON lines, over random tables long enough for
// many chunks of rows; and files large enough to be read in chunks.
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

// CSV records whose quoted fields hold delimiters, doubled quotes and line
// breaks (LF and CRLF), ragged, some fields empty; with `strays`, quotes
// inside unquoted fields too, which are text: `bytes` of them at least.
std::string QuotedRecords(uint32_t seed, size_t bytes, bool strays) {
  static const char* kFields[] = {"plain", "12.5", "", "\"a, b\"", "\"say \"\"hi\"\"\"",
                                  "\"two\nlines\"", "\"crlf\r\nin it\"", "\"\n\"", "漢字", "\"\"",
                                  "\"a long quoted field, with a comma and\nthree\nlines\""};
  std::mt19937 rng(seed);
  std::string out = "id,name,note\r\n";
  for (size_t r = 0; out.size() < bytes; ++r) {
    out += std::to_string(r);
    for (size_t f = rng() % 4; f > 0; --f) {
      out += ',';
      out += strays && rng() % 7 == 0 ? "5\" screen" : kFields[rng() % std::size(kFields)];
    }
    out += rng() % 3 == 0 ? "\r\n" : "\n";
  }
  return out;
}

// Big enough to be read in chunks, on 8 threads several chunks a file.
constexpr size_t kChunked = 9 << 20;

class ThreadsTest : public testing_support::CommandTest {
 protected:
  // The command's output, errors and status with `args` on one thread and
  // on 8, the same.
  void ExpectSame(const std::vector<std::string>& args, testing_support::Options options = {}) {
    std::vector<std::string> one = args, many = args;
    one.insert(one.begin(), "--threads=1");
    many.insert(many.begin(), "--threads=8");
    const testing_support::Result a = Run(one, options), b = Run(many, options);
    std::string what;
    for (const std::string& arg : args) what += arg.substr(0, 40) + " ";
    EXPECT_TRUE(a.exited && b.exited) << what;
    EXPECT_EQ(a.code, b.code) << what;
    EXPECT_EQ(a.err, b.err) << what;
    EXPECT_TRUE(a.out == b.out) << what << a.out.size() << " " << b.out.size();  // EXPECT_EQ would print megabytes
  }
};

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

// Files read in chunks on their threads: TSV, CSV whose quoted fields hold
// line breaks across the chunks' guessed starts, quotes that are text,
// several files (a header that continues a table, one that starts
// another), picks, ragged records, and records longer than a chunk.
TEST_F(ThreadsTest, FilesReadInChunksAsOnOneThread) {
  std::string tsvText = RandomRecords(5, 0, '\t');
  for (uint32_t seed = 6; tsvText.size() < kChunked; ++seed) {
    const std::string more = RandomRecords(seed, 20000, '\t');
    tsvText += more.substr(more.find('\n') + 1);
  }
  const std::string tsv = File(tsvText, ".tsv");
  const std::string again = File(tsvText.substr(0, tsvText.size() / 3 * 2), ".tsv");
  const std::string csv = File(QuotedRecords(7, kChunked, false), ".csv");
  const std::string strays = File(QuotedRecords(8, kChunked, true), ".csv");
  // Records longer than a chunk, truncated below: a quoted field of many
  // lines, a long line; the records after them read one at a time.
  std::string lines;
  for (int i = 0; i < 600000; ++i) lines += "ab, \"c\"\"\n";
  const std::string longField =
      File("a,b\n1,\"" + lines + "\"\n" + QuotedRecords(9, 1 << 20, false).substr(13), ".csv");
  const std::string longLine = File("a\tb\n" + std::string(3 << 20, 'x') + "\n" + tsvText.substr(50, 1 << 20), ".tsv");
  std::string blankText;
  for (size_t i = 0; blankText.size() < kChunked; ++i) {
    blankText += "  " + std::to_string(i) + "   name " + std::to_string(i % 97) + "  " + std::string(i % 5, 'z') + "\n";
  }
  const std::string blank = File(blankText, ".txt");
  const std::vector<std::vector<std::string>> cases = {
      {tsv},
      {"--style=markdown", tsv},
      {"--fit=70", tsv},
      {"--truncate", "-w", "12", tsv},
      {"-x", "--fit=60", tsv},
      {"-k", "note,name", tsv},
      {"-k", "2-", tsv},
      {"-H", tsv},
      {"--raw", "--max-fields=2", tsv},
      {tsv, again, csv},
      {csv},
      {"--fit=50", csv},
      {strays},
      {"--truncate", "-w", "20", longField},
      {"--truncate", "-w", "20", longLine},
      {"--blank", blank},
      {"--blank", "--max-fields=2", blank},
  };
  for (const auto& args : cases) ExpectSame(args);
}

// The first bad record in the input's order is the one reported, and
// nothing is written, wherever the chunks end: a quote that a late chunk
// leaves open, after quoted fields that a guess of a chunk's start splits.
TEST_F(ThreadsTest, LateErrorAsOnOneThread) {
  const std::string open = File(QuotedRecords(10, kChunked, false) + "1,\"never closed\n2,3\n", ".csv");
  const std::string good = File(QuotedRecords(11, kChunked, false), ".csv");
  for (const std::vector<std::string>& args : {std::vector<std::string>{open}, {good, open}, {open, good}}) {
    ExpectSame(args);
    std::vector<std::string> many = args;
    many.insert(many.begin(), "--threads=8");
    const testing_support::Result r = Run(many);
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, "");
  }
}

// Standard input that is a regular file is read from its offset, as a
// pipe of the same bytes is.
TEST_F(ThreadsTest, StandardInputFromItsOffset) {
  const std::string text = QuotedRecords(12, kChunked, false);
  const std::string file = File(text, ".csv");
  testing_support::Options piped;
  piped.in = text.substr(100);
  const testing_support::Result a = Run({"--threads=1", "--csv"}, piped);
  const testing_support::Result b = testing_support::RunProgram(
      {"/bin/sh", "-c", "(head -c 100 >/dev/null; exec \"$0\" --threads=8 --csv) < \"$1\"", GRIDTEXT_PATH, file});
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(b.code, 0);
  EXPECT_EQ(a.err, b.err);
  EXPECT_TRUE(a.out == b.out);
}

}  // namespace
