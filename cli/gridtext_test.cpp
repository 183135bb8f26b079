// Runs the built gridtext command as a process: its tables for small TSV and
// CSV inputs under each option, where it reads from, its errors and exit
// status, and how it ends when standard output misbehaves.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gtest/gtest.h"
#include "testing/subprocess.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRIDTEXT_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GRIDTEXT_TEST_ASAN 1
#endif

namespace {

using testing_support::Options;
using testing_support::Result;
using testing_support::RunProgram;
using testing_support::Stdout;

constexpr std::string_view kTsv =
    "name\tqty\tnote\n"
    "Apple\t1.5\tred and ripe\n"
    "梨\t12.25\tpear\n"
    "Kiwi\t100\n";

// A byte-order mark, a quoted delimiter, doubled quotes, a blank line, CRLF
// inside and outside quotes, and a last record with a trailing delimiter and
// no line break.
constexpr std::string_view kCsv =
    "\xEF\xBB\xBF" "name,qty,note\r\n"
    "\"Smith, J\",3,\"says \"\"hi\"\"\"\r\n"
    "\r\n"
    "O'Neil,-4.5,\"two\r\nlines\"\r\n"
    "last,7,";

class GridtextTest : public testing::Test {
 protected:
  // A file holding `text`, removed after the test.
  std::string File(std::string_view text) {
    char name[] = "/tmp/gridtext-cli-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    files_.push_back(name);
    return name;
  }
  void TearDown() override {
    for (const auto& f : files_) unlink(f.c_str());
  }

  static Result Run(std::vector<std::string> args, Options options = {}) {
    args.insert(args.begin(), GRIDTEXT_PATH);
    return RunProgram(args, options);
  }

  // The run succeeded, printed `want` and said nothing.
  static void ExpectPrints(const Result& r, std::string_view want) {
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.err, "");
  }

  std::vector<std::string> files_;
};

TEST_F(GridtextTest, PrintsTsvUnderEachOption) {
  const std::string tsv = File(kTsv);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string_view want;
  } cases[] = {
      {{},
       {},
       "+-------+-------+--------------+\n"
       "| NAME  |  QTY  |     NOTE     |\n"
       "+-------+-------+--------------+\n"
       "| Apple |   1.5 | red and ripe |\n"
       "| 梨    | 12.25 | pear         |\n"
       "| Kiwi  |   100 |\n"
       "+-------+-------+--------------+\n"},
      {{"-H"},
       {},
       "+-------+-------+--------------+\n"
       "| name  | qty   | note         |\n"
       "| Apple |   1.5 | red and ripe |\n"
       "| 梨    | 12.25 | pear         |\n"
       "| Kiwi  |   100 |\n"
       "+-------+-------+--------------+\n"},
      {{"-w", "5"},
       {},
       "+-------+-------+-------+\n"
       "| NAME  |  QTY  | NOTE  |\n"
       "+-------+-------+-------+\n"
       "| Apple |   1.5 | red   |\n"
       "|       |       | and   |\n"
       "|       |       | ripe  |\n"
       "| 梨    | 12.25 | pear  |\n"
       "| Kiwi  |   100 |\n"
       "+-------+-------+-------+\n"},
      {{"--no-wrap", "--width=5"},
       {},
       "+-------+-------+--------------+\n"
       "| NAME  |  QTY  |     NOTE     |\n"
       "+-------+-------+--------------+\n"
       "| Apple |   1.5 | red and ripe |\n"
       "| 梨    | 12.25 | pear         |\n"
       "| Kiwi  |   100 |\n"
       "+-------+-------+--------------+\n"},
      {{"--style", "rounded"},
       {},
       "╭───────┬───────┬──────────────╮\n"
       "│ NAME  │  QTY  │     NOTE     │\n"
       "├───────┼───────┼──────────────┤\n"
       "│ Apple │   1.5 │ red and ripe │\n"
       "│ 梨    │ 12.25 │ pear         │\n"
       "│ Kiwi  │   100 │\n"
       "╰───────┴───────┴──────────────╯\n"},
      {{"--style=markdown", "--no-title"},
       {},
       "| name  |  qty  |     note     |\n"
       "|-------|-------|--------------|\n"
       "| Apple |   1.5 | red and ripe |\n"
       "| 梨    | 12.25 | pear         |\n"
       "| Kiwi  |   100 |\n"},
      {{"--style=plain"},
       {},
       "NAME    QTY       NOTE\n"
       "Apple    1.5  red and ripe\n"
       "梨     12.25  pear\n"
       "Kiwi     100 \n"},
      {{"--align=c,d,r"},
       {},
       "+-------+--------+--------------+\n"
       "| NAME  |  QTY   |     NOTE     |\n"
       "+-------+--------+--------------+\n"
       "| Apple |   1.5  | red and ripe |\n"
       "|  梨   |  12.25 |         pear |\n"
       "| Kiwi  | 100    |\n"
       "+-------+--------+--------------+\n"},
      {{"--row-lines"},
       {},
       "+-------+-------+--------------+\n"
       "| NAME  |  QTY  |     NOTE     |\n"
       "+-------+-------+--------------+\n"
       "| Apple |   1.5 | red and ripe |\n"
       "+-------+-------+--------------+\n"
       "| 梨    | 12.25 | pear         |\n"
       "+-------+-------+--------------+\n"
       "| Kiwi  |   100 |\n"
       "+-------+-------+--------------+\n"},
      {{"--fit=20"},
       {},
       "+-------+-------+------+\n"
       "| NAME  |  QTY  | NOTE |\n"
       "+-------+-------+------+\n"
       "| Apple |   1.5 | red  |\n"
       "|       |       | and  |\n"
       "|       |       | ripe |\n"
       "| 梨    | 12.25 | pear |\n"
       "| Kiwi  |   100 |\n"
       "+-------+-------+------+\n"},
      // Standard output is a pipe here, so --fit alone takes COLUMNS.
      {{"--fit"},
       {"COLUMNS=20"},
       "+-------+-------+------+\n"
       "| NAME  |  QTY  | NOTE |\n"
       "+-------+-------+------+\n"
       "| Apple |   1.5 | red  |\n"
       "|       |       | and  |\n"
       "|       |       | ripe |\n"
       "| 梨    | 12.25 | pear |\n"
       "| Kiwi  |   100 |\n"
       "+-------+-------+------+\n"},
      {{"--fit"},
       {"COLUMNS=wide"},
       "+-------+-------+--------------+\n"
       "| NAME  |  QTY  |     NOTE     |\n"
       "+-------+-------+--------------+\n"
       "| Apple |   1.5 | red and ripe |\n"
       "| 梨    | 12.25 | pear         |\n"
       "| Kiwi  |   100 |\n"
       "+-------+-------+--------------+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.push_back(tsv);
    ExpectPrints(Run(args, Options{.env = c.env}), c.want);
  }
}

TEST_F(GridtextTest, PrintsCsvUnderEachOption) {
  const std::string csv = File(kCsv);
  struct Case {
    std::vector<std::string> args;
    std::string_view want;
  } cases[] = {
      {{"--csv"},
       "+----------+------+-----------+\n"
       "|   NAME   | QTY  |   NOTE    |\n"
       "+----------+------+-----------+\n"
       "| Smith, J |    3 | says \"hi\" |\n"
       "| O'Neil   | -4.5 | two       |\n"
       "|          |      | lines     |\n"
       "| last     |    7 |           |\n"
       "+----------+------+-----------+\n"},
      {{"-c", "-w", "4"},
       "+--------+------+-------+\n"
       "|  NAME  | QTY  | NOTE  |\n"
       "+--------+------+-------+\n"
       "| Smith, |    3 | says  |\n"
       "| J      |      | \"hi\"  |\n"
       "| O'Neil | -4.5 | two   |\n"
       "|        |      | lines |\n"
       "| last   |    7 |       |\n"
       "+--------+------+-------+\n"},
      {{"-cH", "--style=light", "--align=r"},
       "┌──────────┬──────┬───────────┐\n"
       "│     name │ qty  │ note      │\n"
       "│ Smith, J │    3 │ says \"hi\" │\n"
       "│   O'Neil │ -4.5 │ two       │\n"
       "│          │      │ lines     │\n"
       "│     last │    7 │           │\n"
       "└──────────┴──────┴───────────┘\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.push_back(csv);
    ExpectPrints(Run(args), c.want);
  }
}

TEST_F(GridtextTest, SplitsAtAnotherDelimiter) {
  constexpr std::string_view want =
      "+-----+---+\n"
      "|  A  | B |\n"
      "+-----+---+\n"
      "| x;y | 2 |\n"
      "+-----+---+\n";
  ExpectPrints(Run({"-c", "-d", ";"}, Options{.in = "a;b\n\"x;y\";2\n"}), want);
  ExpectPrints(Run({"--delimiter=,"}, Options{.in = "a,b\nx;y,2\n"}), want);
  // No quoting in TSV: a quote is text.
  ExpectPrints(Run({"-d;"}, Options{.in = "a;b\n\"x;y\";2\n"}),
               "+----+----+---+\n"
               "| A  | B  |   |\n"
               "+----+----+---+\n"
               "| \"x | y\" | 2 |\n"
               "+----+----+---+\n");
}

TEST_F(GridtextTest, ShowsControlCharactersUnlessRaw) {
  const std::string file = File(
      "k,v\n"
      "x,\"a\x1b[2Jb\tc\x07\x7f\r\"\n"
      "clr,\x1b[31mred\x1b[0m\xc2\x9b\n"
      "bad,\xff\xfe\n");
  ExpectPrints(Run({"-c", file}),
               "+-----+-----------------+\n"
               "|  K  |        V        |\n"
               "+-----+-----------------+\n"
               "| x   | a^[[2Jb c^G^?^M |\n"
               "| clr | \x1b[31mred\x1b[0mM-^[         |\n"
               "| bad | \xff\xfe              |\n"
               "+-----+-----------------+\n");
  // As read, controls count no columns: the frame no longer lines up.
  ExpectPrints(Run({"-c", "--raw", file}),
               "+-----+--------+\n"
               "|  K  |   V    |\n"
               "+-----+--------+\n"
               "| x   | a\x1b[2Jb\tc\x07\x7f\r |\n"
               "| clr | \x1b[31mred\x1b[0m\xc2\x9b    |\n"
               "| bad | \xff\xfe     |\n"
               "+-----+--------+\n");
}

// Without options the command prints exactly what the module makes of the
// records, header first; checked on random records with wide, coloured,
// long and numeric cells and ragged rows.
TEST_F(GridtextTest, WithoutOptionsPrintsTheModulesDefaultTable) {
  std::mt19937 rng(9);
  const std::vector<std::string> pieces = {
      "word", "12.5", "-3", "漢字", "\x1b[32mgreen\x1b[0m", "a longer run of words to wrap here",
      "x", "1,234", "e\xcc\x81", ""};
  std::string tsv;
  std::vector<std::vector<std::string>> records;
  for (int r = 0; r < 300; ++r) {
    std::vector<std::string> record;
    int cells = 1 + static_cast<int>(rng() % 5);
    for (int c = 0; c < cells; ++c) {
      std::string cell = pieces[rng() % pieces.size()];
      if (rng() % 3 == 0) cell += " " + pieces[rng() % pieces.size()];
      record.push_back(cell);
      tsv += (c > 0 ? "\t" : "") + cell;
    }
    tsv += '\n';
    if (record.size() == 1 && record[0].empty()) continue;  // a blank line
    records.push_back(record);
  }
  gridtext::StringSink sink;
  gridtext::Table table = gridtext::NewWriter(sink);
  table.SetHeader(records[0]);
  for (size_t i = 1; i < records.size(); ++i) table.Append(records[i]);
  table.Render();
  ExpectPrints(Run({}, Options{.in = tsv}), sink.Text());
}

TEST_F(GridtextTest, ReadsFilesStandardInputAndPipesAsOneInput) {
  const std::string head = File("h1\th2\n"), body = File("\xEF\xBB\xBF" "a\tb\nc"),
                    tail = File("d\te\n");
  constexpr std::string_view want =
      "+----+----+\n"
      "| H1 | H2 |\n"
      "+----+----+\n"
      "| a  | b  |\n"
      "| c  |\n"
      "| d  | e  |\n"
      "+----+----+\n";
  // Each file ends its last record, and loses its byte-order mark.
  ExpectPrints(Run({head, body, tail}), want);
  ExpectPrints(Run({head, "-", tail}, Options{.in = "a\tb\nc\n"}), want);
  ExpectPrints(Run({}, Options{.in = "h1\th2\na\tb\nc\nd\te"}), want);
  ExpectPrints(Run({"-"}, Options{.in = "h1\th2\r\na\tb\r\nc\r\n\r\nd\te\r\n"}), want);
  for (Stdout out : {Stdout::kFile, Stdout::kSlowNonBlocking}) {
    ExpectPrints(Run({head, body, tail}, Options{.out = out}), want);
  }
  // Empty input, or only blank lines: nothing at all.
  ExpectPrints(Run({}, Options{.in = ""}), "");
  ExpectPrints(Run({"-c"}, Options{.in = "\r\n\n"}), "");
}

TEST_F(GridtextTest, HelpAndVersionGoToStandardOutput) {
  Result help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: gridtext [OPTION]... [FILE]...\n")) << help.out;
  EXPECT_NE(help.out.find("--fit[=N]"), std::string::npos);
  EXPECT_EQ(help.err, "");
  ExpectPrints(Run({"--version"}), "gridtext 0.1.0\n");
}

TEST_F(GridtextTest, ReportsErrorsOnOneLineAndPrintsNoTable) {
  // Enough records before the fault to fill the output buffer many times.
  std::string many = "h\n";
  for (int i = 0; i < 20000; ++i) many += "row " + std::to_string(i) + ",x\n";
  const std::string open = File(many + "a,\"never\nclosed\n");
  const std::string good = File("a,b\n");
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> in;
    int code;
    std::string err;
  } cases[] = {
      {{"-c", good, open}, {}, 1, "gridtext: " + open + ":20002: unterminated quoted field\n"},
      {{"-c"}, "x\ny,\"z\n", 1, "gridtext: standard input:2: unterminated quoted field\n"},
      {{"-c", good, "-"}, "\"", 1, "gridtext: standard input:1: unterminated quoted field\n"},
      {{good, "/nonexistent/f.tsv"}, {}, 1,
       "gridtext: /nonexistent/f.tsv: No such file or directory\n"},
      {{"/tmp"}, {}, 1, "gridtext: /tmp: Is a directory\n"},
      {{"--bogus", good}, {}, 2, "gridtext: unrecognized option '--bogus'\nTry 'gridtext --help'.\n"},
      {{"-w", "0"}, {}, 2, "gridtext: invalid width: '0'\nTry 'gridtext --help'.\n"},
      {{"--width=ten"}, {}, 2, "gridtext: invalid width: 'ten'\nTry 'gridtext --help'.\n"},
      {{"--fit=-1"}, {}, 2, "gridtext: invalid width: '-1'\nTry 'gridtext --help'.\n"},
      {{"--style=fancy"}, {}, 2,
       "gridtext: unknown style 'fancy' (choose ascii, light, heavy, double, rounded, markdown or "
       "plain)\nTry 'gridtext --help'.\n"},
      {{"-d"}, {}, 2, "gridtext: option requires an argument -- 'd'\nTry 'gridtext --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Result r = Run(c.args, Options{.in = c.in});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(GridtextTest, WritesInLargeBlocks) {
  std::string tsv = "a\tb\n";
  for (int i = 0; i < 5000; ++i) tsv += "cell " + std::to_string(i) + "\t" + std::to_string(i) + "\n";
  const std::string file = File(tsv);
  std::vector<testing_support::WriteCall> calls;
  Result r;
  if (!testing_support::TraceWrites({GRIDTEXT_PATH, file}, {}, &calls, &r)) {
    GTEST_SKIP() << "strace is not available here";
  }
  ASSERT_EQ(r.code, 0);
  std::string joined;
  for (const auto& c : calls) {
    EXPECT_EQ(c.fd, 1);
    joined += c.bytes;
  }
  EXPECT_EQ(joined, r.out);
  EXPECT_GT(joined.size(), 100000u);
  EXPECT_LE(calls.size(), joined.size() / (64 * 1024) + 1);
}

TEST_F(GridtextTest, BrokenPipeEndsItBySignal) {
  const std::string file = File(kTsv);
  for (auto disposition : {testing_support::SigPipe::kDefault, testing_support::SigPipe::kIgnored,
                           testing_support::SigPipe::kBlocked}) {
    SCOPED_TRACE(static_cast<int>(disposition));
    Options options{.out = Stdout::kClosedPipe, .sigpipe = disposition};
    Result r = Run({file}, options);
    EXPECT_TRUE(r.signaled);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
    std::vector<testing_support::WriteCall> calls;
    if (testing_support::TraceWrites({GRIDTEXT_PATH, file}, options, &calls, &r)) {
      ASSERT_EQ(calls.size(), 1u);  // the one block fails and nothing follows
      EXPECT_EQ(calls[0].fd, 1);
    }
  }
}

TEST_F(GridtextTest, FailedWritesGiveStatusOneAndOneMessage) {
  const std::string file = File(kTsv);
  struct Case {
    Stdout out;
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {Stdout::kDevFull, {file}, "No space left on device"},
      {Stdout::kDevFull, {"--help"}, "No space left on device"},
      {Stdout::kClosed, {file}, "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    Result r = Run(c.args, Options{.out = c.out});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("gridtext: write error: ") + c.error + "\n");
  }
}

TEST_F(GridtextTest, RunningOutOfMemoryIsReportedNotAborted) {
#ifdef GRIDTEXT_TEST_ASAN
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
  // One cell larger than the address space the child may use.
  const std::string file = File(std::string(64 << 20, 'x'));
  Result r = RunProgram({"/bin/sh", "-c", "ulimit -v 32768 && exec \"$0\" \"$1\"", GRIDTEXT_PATH, file});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "gridtext: out of memory\n");
}

}  // namespace
