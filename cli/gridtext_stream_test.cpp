// Runs the built gridtext command with --stream as a process: rows written as
// their records arrive, tables closed before a bad record is reported, the
// same tables as without --stream while a table fits in what it measures,
// and a new table for each new header.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gridtext/util.h"
#include "gtest/gtest.h"
#include "testing/command_test.h"
#include "testing/subprocess.h"
#include "testing/temp_files.h"

namespace {

using testing_support::Options;
using testing_support::Result;
using testing_support::RunProgram;

// The command with pipes for its standard input, output and error, so that a
// test can send a record and wait for what it prints before sending another.
class Conversation {
 public:
  // `ignored`: a signal the command starts with ignored, as a shell's
  // background job starts with SIGINT.
  explicit Conversation(std::vector<std::string> args, int ignored = 0) {
    args.insert(args.begin(), GRIDTEXT_PATH);
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (ignored != 0) signal(ignored, SIG_IGN);
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    signal(SIGPIPE, SIG_IGN);  // a command that has ended fails the next Send, not the test
  }
  ~Conversation() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_}) {
      if (fd >= 0) close(fd);
    }
  }

  void Send(std::string_view text) {
    while (!text.empty()) {
      ssize_t n = write(in_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ADD_FAILURE() << "write: " << std::strerror(errno);
        return;
      }
      text.remove_prefix(static_cast<size_t>(n));
    }
  }

  // What the command prints next, once it has printed as much as `want`
  // holds, or whatever it has printed when it stops or 10 s pass: a command
  // that keeps a row back fails here rather than hanging.
  std::string Next(std::string_view want) {
    std::string got;
    char buf[4096];
    while (got.size() < want.size()) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      ssize_t n = read(out_, buf, std::min(sizeof buf, want.size() - got.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  // Ends its input and waits for it to end: its status, the rest of its
  // output and its standard error.
  Result Finish() {
    close(in_);
    in_ = -1;
    return Wait();
  }

  void Signal(int sig) { kill(pid_, sig); }

  // Waits for it to end, its input left open: how it ended, the rest of its
  // output and its standard error.
  Result Wait() {
    Result r;
    r.out = Drain(out_);
    r.err = Drain(err_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.signaled = WIFSIGNALED(status);
    r.signal = r.signaled ? WTERMSIG(status) : 0;
    return r;
  }

  // Whether it writes anything within `ms` milliseconds.
  bool Quiet(int ms) {
    pollfd p{out_, POLLIN, 0};
    return poll(&p, 1, ms) == 0;
  }

 private:
  static std::string Drain(int fd) {
    std::string text;
    char buf[4096];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    return text;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
};

class StreamTest : public testing_support::CommandTest {
 protected:
  static Result Run(std::vector<std::string> args, Options options = {}) { return RunDetached(args, options); }
};

// A conversation: each record sent, what the command prints then, and what
// closing its input prints; it ends with status 0 and says nothing.
struct Step {
  std::string send, want;
};
struct Talk {
  std::vector<std::string> args;
  std::vector<Step> steps;
  std::string end;  // what closing the input prints
};

void Converse(const Talk& c) {
  SCOPED_TRACE(testing::PrintToString(c.args));
  Conversation talk(c.args);
  for (const Step& step : c.steps) {
    SCOPED_TRACE(testing::PrintToString(step.send));
    talk.Send(step.send);
    ASSERT_EQ(talk.Next(step.want), step.want);
  }
  Result r = talk.Finish();
  EXPECT_EQ(r.out, c.end);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.code, 0);
}

// Each record sent is answered with its row before the next is sent, once
// the table has started: with the first record after the header with
// --stream=0 (or --stream=1), after N records with --stream=N. A record
// wider than its columns closes the block so far with its bottom rule and
// starts one with the header again, within the width limit; what the limit
// leaves no room for wraps in what room is left; a record whose values the
// width cannot hold whole goes on in records.
TEST_F(StreamTest, WritesEachRowAsItsRecordArrives) {
  const Talk cases[] = {
      {{"--stream=0"},
       {{"name\tn\nab\t1", ""},
        // A line break that comes on its own still ends its record at once.
        {"\n", "+------+---+\n| name | n |\n+------+---+\n| ab   | 1 |\n"},
        // Wider than its columns: a block of its own, a quarter wider.
        {"abcdefgh\t22\n",
         "+------+---+\n"
         "+------------+-----+\n| name       |   n |\n+------------+-----+\n| abcdefgh   |  22 |\n"},
        {"\n\nc\n", "| c          |     |\n"}},
       "+------------+-----+\n"},
      {{"--stream=0", "--fit=40"},
       {{"time\tlevel\tmessage\n", ""},
        {"12:00:01\tINFO\tstarted\n",
         "+----------+-------+---------+\n"
         "| time     | level | message |\n"
         "+----------+-------+---------+\n"
         "| 12:00:01 | INFO  | started |\n"},
        {"12:00:02\tWARN\tdisk almost full, cleaning up\n",
         "+----------+-------+---------+\n"
         "+----------+-------+-------------------+\n"
         "| time     | level | message           |\n"
         "+----------+-------+-------------------+\n"
         "| 12:00:02 | WARN  | disk almost full, |\n"
         "|          |       | cleaning up       |\n"},
        {"12:00:03\tINFO\tok\n", "| 12:00:03 | INFO  | ok                |\n"},
        // The width is kept: a value the table has no room for, whole, goes
        // on in records, which have.
        {"12:00:04\tERROR\tchecksum 12345678901234567890 differs\n",
         "+----------+-------+-------------------+\n"
         "+-[ 4 ]---+----------------------+\n"
         "| time    | 12:00:04             |\n"
         "| level   | ERROR                |\n"
         "| message | checksum             |\n"
         "|         | 12345678901234567890 |\n"
         "|         | differs              |\n"}},
       "+---------+----------------------+\n"},
      {{"--stream=2", "--stream-wait=0", "--style=light"},
       {{"h\tn\n1\t2.5\n", ""},
        {"3\t4\n", "┌───┬─────┐\n│ h │   n │\n├───┼─────┤\n│ 1 │ 2.5 │\n│ 3 │ 4   │\n"},
        {"5\n", "│ 5 │     │\n"}},
       "└───┴─────┘\n"},
      // Without a header the first record sets the widths; a quoted field
      // over several lines is one record, written once it is whole.
      {{"-H", "--stream=0", "--csv"},
       {{"one,2\n", "+-----+---+\n| one | 2 |\n"},
        {"\"x\n", ""},
        {"y\",3\n", "| x   | 3 |\n| y   |   |\n"}},
       "+-----+---+\n"},
#ifdef GRIDTEXT_JSON
      // JSON lines: the first record's keys are the header.
      {{"--json", "--stream=0"},
       {{"{\"name\":\"ab\",\"n\":1}\n", "+------+---+\n| name | n |\n+------+---+\n| ab   | 1 |\n"},
        {"{\"n\":22,", ""},
        {"\"name\":\"c\"}\n", "+------+---+\n+------+-----+\n| name |   n |\n+------+-----+\n| c    |  22 |\n"}},
       "+------+-----+\n"},
#endif
  };
  for (const Talk& c : cases) Converse(c);
}

// A bad record, or a failed read, ends the table written so far with its
// bottom rule, then one line says what was wrong; nothing after it is read.
TEST_F(StreamTest, ClosesTheTableBeforeReportingABadRecord) {
  const std::string wide = File("a\tb\n1\t2\n3\t4\t5\n6\t7\n");
  const std::string good = File("a\tb\n1\t2\n");
  const std::string numbers = "+---+---+\n| a | b |\n+---+---+\n| 1 | 2 |\n+---+---+\n";
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> in;
    std::string out, err;
  } cases[] = {
      // With --strict, and in a Markdown table, more fields than the table
      // was made for are a bad record.
      {{"--stream=1", "--strict", wide}, {}, numbers,
       "gridtext: " + wide + ":3: 3 fields, more than the 2 the streamed table was made for\n"},
      {{"--stream=1", "--style=markdown", wide}, {}, "| a | b |\n|--:|--:|\n| 1 | 2 |\n",
       "gridtext: " + wide + ":3: 3 fields, more than the 2 the streamed table was made for\n"},
      {{"--stream=0", "-c"}, "a,b\n1,2\n3,\"4\n5,6\n", numbers,
       "gridtext: standard input:3: unterminated quoted field\n"},
      // Before the table has started: it is written with the records before.
      {{"--stream", "-c"}, "a,b\n1,2\n\"\n", numbers,
       "gridtext: standard input:3: unterminated quoted field\n"},
      {{"--stream=0", "-H", "--strict"}, "1\t2\n3\t4\t5\n", "+---+---+\n| 1 | 2 |\n+---+---+\n",
       "gridtext: standard input:2: 3 fields, more than the 2 the streamed table was made for\n"},
      {{"--stream=0", good, "/tmp"}, {}, numbers, "gridtext: /tmp: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Result r = Run(c.args, Options{.in = c.in});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // Columns named one by one leave out the fields past them, as without --stream.
  Result r = Run({"--stream=1", "-k", "2,1", wide});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "+---+---+\n| b | a |\n+---+---+\n| 2 | 1 |\n| 4 | 3 |\n| 7 | 6 |\n+---+---+\n");
  EXPECT_EQ(r.err, "");
}

// Memory that runs out while a record is read ends the table the same way.
TEST_F(StreamTest, ClosesTheTableWhenMemoryRunsOut) {
#ifdef GRIDTEXT_TEST_ASAN
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
  // The third record is larger than the address space the command may use.
  const std::string file = File("a\tb\n1\t2\n" + std::string(64 << 20, 'x') + "\n");
  struct Case {
    const char* stream;
    std::string out;
  } cases[] = {
      {"--stream=0", "+---+---+\n| a | b |\n+---+---+\n| 1 | 2 |\n+---+---+\n"},
      // Not started yet: written with the records before.
      {"--stream=2", "+---+---+\n| a | b |\n+---+---+\n| 1 | 2 |\n+---+---+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream);
    Result r = RunProgram({"/bin/sh", "-c", "ulimit -v 32768 && exec \"$0\" \"$1\" \"$2\"",
                           GRIDTEXT_PATH, c.stream, file});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "gridtext: out of memory\n");
  }
}

// While no table has more records than --stream measures it from, the output
// is the whole-table output, under every option that shapes a table.
TEST_F(StreamTest, PrintsWhatWholeTablesPrintWhileTheyFit) {
  const std::string tsv = File(
      "name\tqty\tnote\n"
      "Apple\t1.5\tred and ripe, \x1b[31mcoloured\x1b[0m\n"
      "梨\t12.25\tpear\x07\n"
      "Kiwi\t100\n"
      "x\t\t\tfourth\n");
  const std::string other = File("name\tqty\n1\t2\n");
  const std::string csv = File("k,v\n\"a,b\",\"two\nlines\"\nc,-3\n");
  const std::vector<std::vector<std::string>> argSets = {
      {tsv},
      {"--title", "--style=rounded", tsv, other, tsv},
      {"-w", "5", "--row-lines", tsv},
      {"--fit=40", tsv},
      {"--fit=36", "--truncate", tsv},
      {"--style=markdown", "--align=r,c", tsv},
      {"--style=plain", "--header-align=c", tsv},
      {"-k", "note,1", tsv},
      {"-H", "-k", "2-", tsv, other},
      {"--raw", tsv},
      {"-c", csv},
  };
  for (const auto& args : argSets) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Result whole = Run(args);
    ASSERT_EQ(whole.code, 0) << whole.err;
    // Six records are the most of any table here.
    for (const char* stream : {"--stream", "--stream=6"}) {
      std::vector<std::string> streamed = args;
      streamed.insert(streamed.begin(), stream);
      const Result r = Run(streamed);
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(r.out, whole.out) << stream;
      EXPECT_EQ(r.err, "");
    }
  }
}

// A header other than the table's starts a new table after a blank line, its
// widths measured afresh; an equal one continues the table, in a block of
// wider columns when a record needs them.
TEST_F(StreamTest, MakesATableForEachHeader) {
  const std::string one = File("h1\th2\n1\t2\n333\t4\n"), same = File("h1\th2\n5\t6\n"),
                    other = File("other\n7\n");
  const std::string ones =
      "+----+----+\n| h1 | h2 |\n+----+----+\n|  1 |  2 |\n+----+----+\n"
      "+------+----+\n|   h1 | h2 |\n+------+----+\n|  333 |  4 |\n";
  struct Case {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{"--stream=1", one, same, other, one},
       ones + "|    5 |  6 |\n+------+----+\n"
              "\n"
              "+-------+\n| other |\n+-------+\n|     7 |\n+-------+\n"
              "\n" +
           ones + "+------+----+\n"},
      {{"--stream=0", other, one},
       "+-------+\n| other |\n+-------+\n|     7 |\n+-------+\n"
       "\n" +
           ones + "+------+----+\n"},
      // Without headers all files make one table.
      {{"--stream=0", "-H", one, same},
       "+----+----+\n| h1 | h2 |\n| 1  | 2  |\n+----+----+\n"
       "+------+----+\n| 333  | 4  |\n| h1   | h2 |\n| 5    | 6  |\n+------+----+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Result r = Run(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, c.want);
  }
}

// With --stream=N, a pipe that pauses before N records have come starts the
// table with those it has, soon enough to read as at once; --stream-wait=0
// waits for the N.
TEST_F(StreamTest, StartsOnAPauseBeforeItsRecordsHaveCome) {
  const std::string first = "+---+----+\n| a |  b |\n+---+----+\n| 1 |  2 |\n| 3 | 40 |\n";
  {
    Conversation talk({"--stream=100"});
    const auto sent = std::chrono::steady_clock::now();
    talk.Send("a\tb\n1\t2\n3\t40\n");
    EXPECT_EQ(talk.Next(first), first);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    // Started: a later record is written as it comes.
    talk.Send("5\t6\n");
    EXPECT_EQ(talk.Next("| 5 |  6 |\n"), "| 5 |  6 |\n");
    Result r = talk.Finish();
    EXPECT_EQ(r.out, "+---+----+\n");
    EXPECT_EQ(r.code, 0);
  }
#ifdef GRIDTEXT_JSON
  {
    // JSON lines: the keys so far are the header.
    Conversation talk({"-j", "--stream=100"});
    talk.Send("{\"a\":1,\"b\":2}\n{\"a\":3,\"b\":40}\n");
    EXPECT_EQ(talk.Next(first), first);
    Result r = talk.Finish();
    EXPECT_EQ(r.out, "+---+----+\n");
    EXPECT_EQ(r.code, 0);
  }
#endif
  Conversation talk({"--stream=100", "--stream-wait=0"});
  talk.Send("a\tb\n1\t2\n3\t40\n");
  EXPECT_TRUE(talk.Quiet(600));
  Result r = talk.Finish();
  EXPECT_EQ(r.out, first + "+---+----+\n");
}

// SIGINT, SIGTERM and SIGHUP close a streamed table with its bottom rule,
// the records it kept written first and a record half sent dropped; then
// the command dies by the signal.
TEST_F(StreamTest, ASignalClosesTheTable) {
  const std::string rows = "+---+---+\n| a | b |\n+---+---+\n| 1 | 2 |\n| 3 | 4 |\n";
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    for (const char* stream : {"--stream=0", "--stream=100"}) {
      SCOPED_TRACE(stream);
      Conversation talk({stream, "--stream-wait=0"});
      talk.Send("a\tb\n1\t2\n3\t4\n5\t");
      if (std::string_view(stream) == "--stream=0") {
        ASSERT_EQ(talk.Next(rows), rows);
      } else {
        ASSERT_TRUE(talk.Quiet(200));
      }
      talk.Signal(sig);
      Result r = talk.Wait();
      EXPECT_TRUE(r.signaled);
      EXPECT_EQ(r.signal, sig);
      EXPECT_EQ(r.out, std::string_view(stream) == "--stream=0" ? "+---+---+\n" : rows + "+---+---+\n");
      EXPECT_EQ(r.err, "");
    }
  }
  // A signal ignored at the start stays ignored.
  {
    Conversation ignoring({"--stream=0"}, SIGINT);
    ignoring.Send("a\tb\n1\t2\n");
    ASSERT_EQ(ignoring.Next(rows.substr(0, rows.size() - 10)), rows.substr(0, rows.size() - 10));
    ignoring.Signal(SIGINT);
    ignoring.Send("3\t4\n");
    EXPECT_EQ(ignoring.Next("| 3 | 4 |\n"), "| 3 | 4 |\n");
    EXPECT_EQ(ignoring.Finish().code, 0);
  }
  // Without --stream nothing is written.
  Conversation talk({});
  talk.Send("a\tb\n1\t2\n");
  ASSERT_TRUE(talk.Quiet(200));
  talk.Signal(SIGTERM);
  Result r = talk.Wait();
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.out, "");
}

// While the table's last write waits on a reader that reads nothing, a
// second signal ends the command at once, by that signal.
TEST_F(StreamTest, ASecondSignalEndsAWaitingLastWrite) {
  Conversation talk({"--stream=1000", "--stream-wait=0"});
  std::string records = "h\n";
  for (int i = 0; i < 400; ++i) records += std::string(500, 'x') + "\n";  // more than a pipe holds
  talk.Send(records);
  ASSERT_TRUE(talk.Quiet(300));
  talk.Signal(SIGTERM);
  ASSERT_TRUE(talk.Quiet(300) == false);  // it has begun writing
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  talk.Signal(SIGINT);
  Result r = talk.Wait();
  EXPECT_TRUE(r.signaled);
  EXPECT_EQ(r.signal, SIGINT);
  EXPECT_LT(r.out.size(), records.size());
}

// --repeat-header=N: the header and its rule again before the row that would
// start N lines or more below the top or the last header, whole or
// streamed; without N and not on a terminal, never.
TEST_F(StreamTest, RepeatsTheHeader) {
  const std::string page = "| n |\n+---+\n";
  const std::string want = "+---+\n" + page + "| 1 |\n| 2 |\n" + page + "| 3 |\n| 4 |\n| 5 |\n" + page + "| 6 |\n+---+\n";
  const std::string file = File("n\n1\n2\n3\n4\n5\n6\n");
  for (const char* stream : {"--stream=0", "--stream=3"}) {
    EXPECT_EQ(Run({"--repeat-header=5", stream, file}).out, want) << stream;
  }
  EXPECT_EQ(Run({"--repeat-header=5", file}).out, want);
  EXPECT_EQ(Run({"--repeat-header", file}).out, Run({file}).out);
  // Streamed, a row is written as it comes, the header before it when due.
  Conversation talk({"--repeat-header=5", "--stream=0"});
  talk.Send("n\n1\n2\n");
  ASSERT_EQ(talk.Next("+---+\n" + page + "| 1 |\n| 2 |\n"), "+---+\n" + page + "| 1 |\n| 2 |\n");
  talk.Send("3\n");
  EXPECT_EQ(talk.Next(page + "| 3 |\n"), page + "| 3 |\n");
  EXPECT_EQ(talk.Finish().out, "+---+\n");
}

// A record with more fields, or a JSON record with a new key, widens a
// streamed table as a wider value does: the block so far closed, a new one
// with the columns added at the end, the new key its header (fields past a
// TSV header have none); every record shown once and in order. A closed
// --columns list shows only its columns; an open range takes new ones in.
// Records (-x) name the new fields likewise.
TEST_F(StreamTest, TakesNewColumnsMidStream) {
  const Talk cases[] = {
      {{"--stream=0"},
       {{"a\tb\n1\t2\n", "+---+---+\n| a | b |\n+---+---+\n| 1 | 2 |\n"},
        {"3\t4\t5\n", "+---+---+\n+---+---+---+\n| a | b |   |\n+---+---+---+\n| 3 | 4 | 5 |\n"},
        {"6\n", "| 6 |   |   |\n"}},
       "+---+---+---+\n"},
      {{"--stream=0", "-k", "2-"},
       {{"a\tb\n1\t2\n", "+---+\n| b |\n+---+\n| 2 |\n"}, {"3\t4\t5\n", "+---+\n+---+---+\n| b |   |\n+---+---+\n| 4 | 5 |\n"}},
       "+---+---+\n"},
      {{"--stream=0", "-k", "2,1"},
       {{"a\tb\n1\t2\n", "+---+---+\n| b | a |\n+---+---+\n| 2 | 1 |\n"}, {"3\t4\t5\n", "| 4 | 3 |\n"}},
       "+---+---+\n"},
      // As records, fields past the header are named as in the table: not.
      {{"-x", "--stream=0"},
       {{"a\tb\n1\t2\n", "+-[ 1 ]--+\n| a | 1  |\n| b | 2  |\n"}, {"3\t4\t5\n", "+-[ 2 ]--+\n| a | 3  |\n| b | 4  |\n|   | 5  |\n"}},
       "+---+----+\n"},
      // Without a header (-H), each by its number.
      {{"-x", "-H", "--stream=0"},
       {{"1\t2\n", "+-[ 1 ]--+\n| 1 | 1  |\n| 2 | 2  |\n"}, {"3\t4\t5\n", "+-[ 2 ]--+\n| 1 | 3  |\n| 2 | 4  |\n| 3 | 5  |\n"}},
       "+---+----+\n"},
#ifdef GRIDTEXT_JSON
      {{"-j", "--stream=0"},
       {{"{\"level\":\"info\",\"msg\":\"up\"}\n", "+-------+-----+\n| level | msg |\n+-------+-----+\n| info  | up  |\n"},
        {"{\"msg\":\"slow\",\"ms\":340,\"level\":\"warn\"}\n",
         "+-------+-----+\n"
         "+-------+-------+-----+\n| level | msg   |  ms |\n+-------+-------+-----+\n| warn  | slow  | 340 |\n"},
        {"{\"level\":\"info\",\"msg\":\"ok\"}\n", "| info  | ok    |     |\n"}},
       "+-------+-------+-----+\n"},
      // As records, a new key's field is named, a longer name widening the
      // names' column in a new block.
      {{"-j", "-x", "--stream=0"},
       {{"{\"level\":\"info\",\"msg\":\"up\"}\n", "+-[ 1 ]-+------+\n| level | info |\n| msg   | up   |\n"},
        {"{\"msg\":\"slow\",\"ms\":340,\"level\":\"warn\"}\n",
         "+-[ 2 ]-+------+\n| level | warn |\n| msg   | slow |\n| ms    | 340  |\n"},
        {"{\"level\":\"info\",\"msg\":\"ok\",\"duration\":\"5s\"}\n",
         "+-------+------+\n"
         "+-[ 3 ]------+------+\n| level      | info |\n| msg        | ok   |\n| ms         |      |\n"
         "| duration   | 5s   |\n"}},
       "+------------+------+\n"},
      // A key that --columns does not name is nothing to the table.
      {{"-j", "--stream=0", "-k", "msg"},
       {{"{\"level\":\"info\",\"msg\":\"up\"}\n", "+-----+\n| msg |\n+-----+\n| up  |\n"},
        {"{\"msg\":\"ok\",\"ms\":340}\n", "| ok  |\n"}},
       "+-----+\n"},
#endif
  };
  for (const Talk& c : cases) Converse(c);
}

// With a width, a stream's later rows keep it, new columns or wider cells
// and all; where whole values fit, none is broken: the block narrowed as a
// whole table is, or records once a table cannot hold its new columns.
TEST_F(StreamTest, KeepsTheWidthAsRowsWiden) {
  std::string grows;  // later records bring keys, a UUID and a number wider than its column
  for (int i = 1; i <= 8; ++i) grows += "{\"i\":" + std::to_string(i) + ",\"t\":\"2027-01-04T04:57:07+00:00\"}\n";
  grows += "{\"i\":9,\"t\":\"x\",\"new_key\":\"a long value that needs room here\",\"uuid\":"
           "\"550e8400-e29b-41d4-a716-446655440000\"}\n"
           "{\"i\":10,\"t\":\"y\",\"more\":\"https://example.com/some/long/path/that/goes/on\"}\n";
  std::string owner;  // a column added beside a wrapped one
  for (int i = 1; i <= 5; ++i) owner += "{\"name\":\"item-" + std::to_string(i) + "\",\"desc\":\"a fairly long description of it\"}\n";
  owner += "{\"name\":\"item-6\",\"desc\":\"short\",\"status\":\"ok\",\"owner\":\"someone@example.com\"}\n";
  std::string wider = "id\turl\tnote\n";  // a later url whose UUID the table has room for
  for (int i = 1; i <= 6; ++i) wider += std::to_string(i) + "\thttp://a/" + std::to_string(i) + "\tok\n";
  wider += "7\thttps://shop.example.com/api/v2/orders/550e8400-e29b-41d4-a716-446655440000?expand=items\tlong one "
           "here with words\n"
           "8\t2024-05-01T17:03:44.123456789+02:00\tx\n";
  const std::string uuid = "550e8400-e29b-41d4-a716-446655440000";
  struct Case {
    std::vector<std::string> args;
    std::string in;
    size_t width;
    std::vector<std::string> whole;  // each on a line of its own, whole
  } cases[] = {
#ifdef GRIDTEXT_JSON
      {{"-j", "--stream=3", "--fit=60"}, grows, 60, {"10", uuid}},
      {{"-j", "--stream=3", "--fit=80"}, grows, 80, {"10", uuid}},
      {{"-j", "--stream=3", "--fit=114"}, grows, 114, {"10", uuid, "a long value that needs room here"}},
      {{"-j", "--stream=1", "--fit=40"}, grows, 40, {"10", "2027-01-04T04:57:07+00:00"}},
      {{"-j", "--stream=2", "--fit=60"}, owner, 60, {"someone@example.com"}},
#endif
      {{"--stream=3", "--fit=60"}, wider, 60, {uuid, "2024-05-01T17:03:44.123456789+02:00", "words"}},
      {{"--stream=3", "--fit=50"}, wider, 50, {uuid, "2024-05-01T17:03:44.123456789+02:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " " + std::to_string(c.width));
    const Result r = Run(c.args, Options{.in = c.in});
    ASSERT_EQ(r.code, 0) << r.err;
    size_t from = 0;
    for (size_t end; (end = r.out.find('\n', from)) != std::string::npos; from = end + 1) {
      EXPECT_LE(static_cast<size_t>(gridtext::DisplayWidth(r.out.substr(from, end - from))), c.width) << r.out;
    }
    // A value stands after a space (not a record's "[ "), and before a space or a bend.
    auto stands = [&](const std::string& value) {
      for (size_t at = r.out.find(" " + value); at != std::string::npos; at = r.out.find(" " + value, at + 1)) {
        const char after = r.out[at + 1 + value.size()];
        if (r.out[at - 1] != '[' && (after == ' ' || after == '?' || after == '/')) return true;
      }
      return false;
    };
    for (const std::string& value : c.whole) EXPECT_TRUE(stands(value)) << value << "\n" << r.out;
  }
}

// The cells of a framed table's text lines, trimmed; its rules left out.
std::vector<std::vector<std::string>> TextLines(const std::string& out) {
  std::vector<std::vector<std::string>> lines;
  size_t from = 0;
  while (from < out.size()) {
    const size_t end = out.find('\n', from);
    const std::string line = out.substr(from, end - from);
    from = end + 1;
    if (!line.starts_with("|")) continue;
    std::vector<std::string> cells;
    for (size_t at = 1; at < line.size();) {
      const size_t bar = line.find('|', at);
      std::string cell = line.substr(at, bar - at);
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
      at = bar + 1;
    }
    lines.push_back(cells);
  }
  return lines;
}

// Over random inputs whose later records bring more fields (TSV) or new
// keys (JSON lines), streamed with any N: status 0, each block's header
// the keys so far, and every record's values once, in order, under their
// columns.
TEST_F(StreamTest, ShowsEveryRecordWhateverColumnsItBrings) {
  std::mt19937 random(31);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const bool json = below(2) == 0;
#ifndef GRIDTEXT_JSON
    if (json) continue;
#endif
    size_t keys = 1 + static_cast<size_t>(below(3));
    std::string in = json ? "" : "k0";
    for (size_t k = 1; k < keys && !json; ++k) {
      in += "\tk";
      in += std::to_string(k);
    }
    if (!json) in += "\n";
    std::vector<std::vector<std::string>> records;
    for (int r = below(12); r >= 0; --r) {
      if (below(4) == 0) keys += 1 + static_cast<size_t>(below(2));
      const size_t n = json ? 1 + static_cast<size_t>(below(static_cast<int>(keys))) : keys - static_cast<size_t>(below(2));
      std::vector<std::string> values;
      std::string line = json ? "{" : "";
      for (size_t k = 0; k < std::max<size_t>(n, 1); ++k) {
        values.push_back(std::string(1 + static_cast<size_t>(below(9)), static_cast<char>('a' + below(26))));
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a
        // literal + a string.
        if (k > 0) line += json ? "," : "\t";
        if (json) {
          line += "\"k";
          line += std::to_string(k);
          line += "\":\"";
        }
        line += values.back();
        if (json) line += "\"";
      }
      in += line + (json ? "}\n" : "\n");
      records.push_back(values);
    }
    const std::vector<std::string> args = {json ? "-j" : "--no-fit", "--stream=" + std::to_string(below(4))};
    SCOPED_TRACE(in);
    const Result r = Run(args, Options{.in = in});
    ASSERT_EQ(r.code, 0) << r.err;
    SCOPED_TRACE(r.out);
    // Text lines: a header, then rows, a header again at each block.
    const std::vector<std::vector<std::string>> lines = TextLines(r.out);
    size_t next = 0;
    for (const auto& cells : lines) {
      if (!cells.empty() && cells[0] == "k0") {
        // The keys so far; past a TSV header, empty.
        for (size_t k = 0; k < cells.size(); ++k) {
          const bool named = cells[k].size() > 1 && cells[k][0] == 'k' && cells[k].substr(1) == std::to_string(k);
          ASSERT_TRUE(named || (!json && cells[k].empty())) << cells[k];
        }
        continue;
      }
      ASSERT_LT(next, records.size());
      const std::vector<std::string>& want = records[next++];
      ASSERT_GE(cells.size(), want.size());
      for (size_t k = 0; k < cells.size(); ++k) ASSERT_EQ(cells[k], k < want.size() ? want[k] : "") << k;
    }
    EXPECT_EQ(next, records.size());
  }
}

}  // namespace
