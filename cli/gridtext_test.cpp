// Runs the built gridtext command as a process: its tables for small TSV and
// CSV inputs under each option, on a terminal and through pipes, where it
// reads from, its errors and exit status, and how it ends when standard
// output misbehaves.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/internal.h"
#include "gridtext/table.h"
#include "gridtext/util.h"
#include "gtest/gtest.h"
#include "testing/gfm_rows.h"
#include "testing/command_test.h"
#include "testing/subprocess.h"
#include "testing/temp_files.h"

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

// kTsv at 24 columns: the note's column is left out rather than break
// "Apple", a short word.
constexpr std::string_view kTsvAt24 =
    "+-------+--------+---+\n"
    "| name  |    qty | … |\n"
    "+-------+--------+---+\n"
    "| Apple |   1.5  |   |\n"
    "| 梨    |  12.25 |   |\n"
    "| Kiwi  | 100    |   |\n"
    "+-------+--------+---+\n"
    "1 column not shown: note\n"
    "(-x shows every field,\n"
    "-k picks columns)\n";

// A byte-order mark, a quoted delimiter, doubled quotes, a blank line, CRLF
// inside and outside quotes, and a last record with a trailing delimiter and
// no line break.
constexpr std::string_view kCsv =
    "\xEF\xBB\xBF" "name,qty,note\r\n"
    "\"Smith, J\",3,\"says \"\"hi\"\"\"\r\n"
    "\r\n"
    "O'Neil,-4.5,\"two\r\nlines\"\r\n"
    "last,7,";

class GridtextTest : public testing_support::CommandTest {
 protected:
  enum class Terminal { kStdout, kStderr, kControlling };

  // Runs the command in a session of its own with a terminal `columns` wide
  // as its standard output, its standard error (standard output then a pipe)
  // or its controlling terminal only (both pipes); returns standard output.
  static std::string RunOnTerminal(const std::vector<std::string>& args, int columns,
                                   Terminal where) {
    int leader = -1, follower = -1;
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = 24;
    if (openpty(&leader, &follower, nullptr, nullptr, &ws) != 0) return "openpty failed";
    termios t{};
    tcgetattr(follower, &t);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // line feeds as written, not CRLF
    tcsetattr(follower, TCSANOW, &t);
    const std::string followerName = ttyname(follower);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return "pipe failed";
    std::vector<std::string> argv = args;
    argv.insert(argv.begin(), GRIDTEXT_PATH);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      int tty = follower;
      if (where == Terminal::kControlling) {
        // A session leader's first terminal opened becomes its controlling one.
        tty = open(followerName.c_str(), O_RDWR);
        close(follower);
      }
      int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, 0);
      dup2(where == Terminal::kStdout ? tty : out[1], 1);
      dup2(where == Terminal::kStderr ? tty : err[1], 2);
      if (where == Terminal::kControlling) close(tty);
      char* env[] = {nullptr};
      execve(cargv[0], cargv.data(), env);
      _exit(127);
    }
    close(follower);
    close(out[1]);
    close(err[1]);
    auto drain = [](int fd) {
      std::string text;
      char buf[4096];
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;  // EIO: the terminal's last holder has gone
        text.append(buf, static_cast<size_t>(n));
      }
      return text;
    };
    // The command writes all it has once it has read its file: reading one
    // side to its end, then the other, cannot stall on a table this small.
    std::string fromTerminal = drain(leader);
    std::string fromPipe = drain(out[0]);
    drain(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    for (int fd : {leader, out[0], err[0]}) close(fd);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "failed";
    return where == Terminal::kStdout ? fromTerminal : fromPipe;
  }

  // The run succeeded, printed `want` and said nothing.
  static void ExpectPrints(const Result& r, std::string_view want) {
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.err, "");
  }
};

TEST_F(GridtextTest, PrintsTsvUnderEachOption) {
  const std::string tsv = File(kTsv);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string_view want;
  } cases[] = {
      // Headers as written, no wrapping, each column aligned by what it holds.
      {{},
       {},
       "+-------+--------+--------------+\n"
       "| name  |    qty | note         |\n"
       "+-------+--------+--------------+\n"
       "| Apple |   1.5  | red and ripe |\n"
       "| 梨    |  12.25 | pear         |\n"
       "| Kiwi  | 100    |              |\n"
       "+-------+--------+--------------+\n"},
      // Box glyphs are two columns wide in the East Asian mode: every run
      // of a rule is even, so that it is filled.
      {{"--style=light"},
       {"LC_ALL=ja_JP.UTF-8"},
       "┌────┬────┬───────┐\n"
       "│ name   │    qty │ note         │\n"
       "├────┼────┼───────┤\n"
       "│ Apple  │   1.5  │ red and ripe │\n"
       "│ 梨     │  12.25 │ pear         │\n"
       "│ Kiwi   │ 100    │              │\n"
       "└────┴────┴───────┘\n"},
      // So are a record's rules, what a glyph cannot fill beside the label.
      {{"-x", "--style=light", "-k", "1,3"},
       {"LC_ALL=ja_JP.UTF-8"},
       "┌─[ 1 ] ───────┐\n"
       "│ name │ Apple        │\n"
       "│ note │ red and ripe │\n"
       "├─[ 2 ] ───────┤\n"
       "│ name │ 梨           │\n"
       "│ note │ pear         │\n"
       "├─[ 3 ] ───────┤\n"
       "│ name │ Kiwi         │\n"
       "│ note │              │\n"
       "└───┴───────┘\n"},
      {{"-H"},
       {},
       "+-------+-------+--------------+\n"
       "| name  | qty   | note         |\n"
       "| Apple | 1.5   | red and ripe |\n"
       "| 梨    | 12.25 | pear         |\n"
       "| Kiwi  | 100   |              |\n"
       "+-------+-------+--------------+\n"},
      {{"--title"},
       {},
       "+-------+--------+--------------+\n"
       "| NAME  |    QTY | NOTE         |\n"
       "+-------+--------+--------------+\n"
       "| Apple |   1.5  | red and ripe |\n"
       "| 梨    |  12.25 | pear         |\n"
       "| Kiwi  | 100    |              |\n"
       "+-------+--------+--------------+\n"},
      {{"-w", "5"},
       {},
       "+-------+--------+-------+\n"
       "| name  |    qty | note  |\n"
       "+-------+--------+-------+\n"
       "| Apple |   1.5  | red   |\n"
       "|       |        | and   |\n"
       "|       |        | ripe  |\n"
       "| 梨    |  12.25 | pear  |\n"
       "| Kiwi  | 100    |       |\n"
       "+-------+--------+-------+\n"},
      {{"--style", "rounded", "--no-wrap"},
       {},
       "╭───────┬────────┬──────────────╮\n"
       "│ name  │    qty │ note         │\n"
       "├───────┼────────┼──────────────┤\n"
       "│ Apple │   1.5  │ red and ripe │\n"
       "│ 梨    │  12.25 │ pear         │\n"
       "│ Kiwi  │ 100    │              │\n"
       "╰───────┴────────┴──────────────╯\n"},
      {{"--style=plain"},
       {},
       "name      qty  note\n"
       "Apple    1.5   red and ripe\n"
       "梨      12.25  pear\n"
       "Kiwi   100\n"},
      {{"--align=c,d,r"},
       {},
       "+-------+--------+--------------+\n"
       "| name  |    qty |         note |\n"
       "+-------+--------+--------------+\n"
       "| Apple |   1.5  | red and ripe |\n"
       "|  梨   |  12.25 |         pear |\n"
       "| Kiwi  | 100    |              |\n"
       "+-------+--------+--------------+\n"},
      // Columns past the list take the default; `a` is the module's rule, line by line.
      {{"--align=a,a", "--header-align=c"},
       {},
       "+-------+-------+--------------+\n"
       "| name  |  qty  |     note     |\n"
       "+-------+-------+--------------+\n"
       "| Apple |   1.5 | red and ripe |\n"
       "| 梨    | 12.25 | pear         |\n"
       "| Kiwi  |   100 |              |\n"
       "+-------+-------+--------------+\n"},
      {{"--row-lines", "--header-align=l"},
       {},
       "+-------+--------+--------------+\n"
       "| name  | qty    | note         |\n"
       "+-------+--------+--------------+\n"
       "| Apple |   1.5  | red and ripe |\n"
       "+-------+--------+--------------+\n"
       "| 梨    |  12.25 | pear         |\n"
       "+-------+--------+--------------+\n"
       "| Kiwi  | 100    |              |\n"
       "+-------+--------+--------------+\n"},
      {{"--fit=24"},
       {},
       kTsvAt24},
      // With no terminal anywhere, --fit alone takes COLUMNS.
      {{"--fit"},
       {"COLUMNS=24"},
       kTsvAt24},
      {{"--fit"},
       {"COLUMNS=wide"},
       "+-------+--------+--------------+\n"
       "| name  |    qty | note         |\n"
       "+-------+--------+--------------+\n"
       "| Apple |   1.5  | red and ripe |\n"
       "| 梨    |  12.25 | pear         |\n"
       "| Kiwi  | 100    |              |\n"
       "+-------+--------+--------------+\n"},
      // Without --fit, COLUMNS alone fits nothing.
      {{},
       {"COLUMNS=20"},
       "+-------+--------+--------------+\n"
       "| name  |    qty | note         |\n"
       "+-------+--------+--------------+\n"
       "| Apple |   1.5  | red and ripe |\n"
       "| 梨    |  12.25 | pear         |\n"
       "| Kiwi  | 100    |              |\n"
       "+-------+--------+--------------+\n"},
      {{"-k", "3,1"},
       {},
       "+--------------+-------+\n"
       "| note         | name  |\n"
       "+--------------+-------+\n"
       "| red and ripe | Apple |\n"
       "| pear         | 梨    |\n"
       "|              | Kiwi  |\n"
       "+--------------+-------+\n"},
      // A column named as --title prints it.
      {{"--title", "-k", "NOTE,name"},
       {},
       "+--------------+-------+\n"
       "| NOTE         | NAME  |\n"
       "+--------------+-------+\n"
       "| red and ripe | Apple |\n"
       "| pear         | 梨    |\n"
       "|              | Kiwi  |\n"
       "+--------------+-------+\n"},
      {{"--columns=note,2-", "--align=r"},
       {},
       "+--------------+--------+--------------+\n"
       "|         note |    qty | note         |\n"
       "+--------------+--------+--------------+\n"
       "| red and ripe |   1.5  | red and ripe |\n"
       "|         pear |  12.25 | pear         |\n"
       "|              | 100    |              |\n"
       "+--------------+--------+--------------+\n"},
      // Cut to one line at the width that wrapping or fitting gives.
      {{"-w", "5", "--truncate"},
       {},
       "+-------+--------+-------+\n"
       "| name  |    qty | note  |\n"
       "+-------+--------+-------+\n"
       "| Apple |   1.5  | red … |\n"
       "| 梨    |  12.25 | pear  |\n"
       "| Kiwi  | 100    |       |\n"
       "+-------+--------+-------+\n"},
      // Truncated, a column keeps its header's first word (or 8 columns of
      // it): those that cannot are left out and named.
      {{"--fit=20", "--truncate"},
       {},
       "+-------+---+\n"
       "| name  | … |\n"
       "+-------+---+\n"
       "| Apple |   |\n"
       "| 梨    |   |\n"
       "| Kiwi  |   |\n"
       "+-------+---+\n"
       "2 columns not shown:\n"
       "qty, note (-x shows\n"
       "every field, -k\n"
       "picks columns)\n"},
      {{"--fit=24", "--truncate"},
       {},
       "+------+--------+------+\n"
       "| name |    qty | note |\n"
       "+------+--------+------+\n"
       "| App… |   1.5  | red… |\n"
       "| 梨   |  12.25 | pear |\n"
       "| Kiwi | 100    |      |\n"
       "+------+--------+------+\n"},
      {{"-k", "-2,2-2"},
       {},
       "+-------+--------+--------+\n"
       "| name  |    qty |    qty |\n"
       "+-------+--------+--------+\n"
       "| Apple |   1.5  |   1.5  |\n"
       "| 梨    |  12.25 |  12.25 |\n"
       "| Kiwi  | 100    | 100    |\n"
       "+-------+--------+--------+\n"},
      // Records anywhere, the columns picked; without a header, values named
      // by their columns' numbers, wrapped at -w.
      {{"-x", "-k", "1,3"},
       {},
       "+-[ 1 ]---------------+\n"
       "| name | Apple        |\n"
       "| note | red and ripe |\n"
       "+-[ 2 ]---------------+\n"
       "| name | 梨           |\n"
       "| note | pear         |\n"
       "+-[ 3 ]---------------+\n"
       "| name | Kiwi         |\n"
       "| note |              |\n"
       "+------+--------------+\n"},
      {{"--expanded", "-H", "--style=plain", "-w", "6", "-k", "2-"},
       {},
       "-[ 1 ]\n"
       "1  qty\n"
       "2  note\n"
       "-[ 2 ]\n"
       "1  1.5\n"
       "2  red\n"
       "   and\n"
       "   ripe\n"
       "-[ 3 ]\n"
       "1  12.25\n"
       "2  pear\n"
       "-[ 4 ]\n"
       "1  100\n"
       "2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.push_back(tsv);
    ExpectPrints(RunDetached(args, Options{.env = c.env}), c.want);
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
       "| name     |  qty | note      |\n"
       "+----------+------+-----------+\n"
       "| Smith, J |  3   | says \"hi\" |\n"
       "| O'Neil   | -4.5 | two       |\n"
       "|          |      | lines     |\n"
       "| last     |  7   |           |\n"
       "+----------+------+-----------+\n"},
      {{"-c", "-w", "4", "--title"},
       "+--------+------+-------+\n"
       "| NAME   |  QTY | NOTE  |\n"
       "+--------+------+-------+\n"
       "| Smith, |  3   | says  |\n"
       "| J      |      | \"hi\"  |\n"
       "| O'Neil | -4.5 | two   |\n"
       "|        |      | lines |\n"
       "| last   |  7   |       |\n"
       "+--------+------+-------+\n"},
      {{"-cH", "--style=light", "--align=r"},
       "┌──────────┬──────┬───────────┐\n"
       "│     name │ qty  │ note      │\n"
       "│ Smith, J │ 3    │ says \"hi\" │\n"
       "│   O'Neil │ -4.5 │ two       │\n"
       "│          │      │ lines     │\n"
       "│     last │ 7    │           │\n"
       "└──────────┴──────┴───────────┘\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.push_back(csv);
    ExpectPrints(Run(args), c.want);
  }
}

// A column is aligned on the decimal point when every non-empty data cell in
// it is a number, and left otherwise: versions do not zig-zag.
TEST_F(GridtextTest, AlignsEachColumnByWhatAllItsCellsHold) {
  struct Case {
    std::string_view in;
    std::string_view want;
  } cases[] = {
      {"release,count,v\n6.06 LTS,1,1.0\n10.04,\"1,234\",1.0-2\n22.04,-3.5,2\n24.04,,\n",
       "+----------+---------+-------+\n"
       "| release  |   count | v     |\n"
       "+----------+---------+-------+\n"
       "| 6.06 LTS |     1   | 1.0   |\n"
       "| 10.04    | 1,234   | 1.0-2 |\n"
       "| 22.04    |    -3.5 | 2     |\n"
       "| 24.04    |         |       |\n"
       "+----------+---------+-------+\n"},
      // Each line of a number column's header flush right; an empty column left.
      {"n,\"two\nlines\",e\nx,10,\ny,2.25,\n",
       "+---+-------+---+\n"
       "| n |   two | e |\n"
       "|   | lines |   |\n"
       "+---+-------+---+\n"
       "| x | 10    |   |\n"
       "| y |  2.25 |   |\n"
       "+---+-------+---+\n"},
      // White space around a number still makes it one; a header is no data.
      {"12,b\n 7 ,x\n",
       "+-----+---+\n"
       "|  12 | b |\n"
       "+-----+---+\n"
       "|  7  | x |\n"
       "+-----+---+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    ExpectPrints(Run({"-c"}, Options{.in = std::string(c.in)}), c.want);
  }
}

// Records shorter than the widest, header included, are filled out with empty
// cells in every style.
TEST_F(GridtextTest, PadsRaggedRowsInEveryStyle) {
  const std::string file = File("a\tb\n1\n\n2\t3\t4\n");
  struct Case {
    std::string style;
    std::string_view want;
  } cases[] = {
      {"ascii", "+---+---+---+\n| a | b |   |\n+---+---+---+\n| 1 |   |   |\n| 2 | 3 | 4 |\n+---+---+---+\n"},
      {"light", "┌───┬───┬───┐\n│ a │ b │   │\n├───┼───┼───┤\n│ 1 │   │   │\n│ 2 │ 3 │ 4 │\n└───┴───┴───┘\n"},
      {"heavy", "┏━━━┳━━━┳━━━┓\n┃ a ┃ b ┃   ┃\n┣━━━╋━━━╋━━━┫\n┃ 1 ┃   ┃   ┃\n┃ 2 ┃ 3 ┃ 4 ┃\n┗━━━┻━━━┻━━━┛\n"},
      {"double", "╔═══╦═══╦═══╗\n║ a ║ b ║   ║\n╠═══╬═══╬═══╣\n║ 1 ║   ║   ║\n║ 2 ║ 3 ║ 4 ║\n╚═══╩═══╩═══╝\n"},
      {"rounded", "╭───┬───┬───╮\n│ a │ b │   │\n├───┼───┼───┤\n│ 1 │   │   │\n│ 2 │ 3 │ 4 │\n╰───┴───┴───╯\n"},
      {"markdown", "| a | b |   |\n|--:|--:|--:|\n| 1 |   |   |\n| 2 | 3 | 4 |\n"},
      {"plain", "a  b\n1\n2  3  4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ExpectPrints(Run({"--style=" + c.style, file}), c.want);
  }
  // A header that has none of the columns picked is a header of empty cells,
  // and a record of empty cells a row, streamed or not.
  const std::string shortHeader = File("a\n1\t2\t3\n\t\n");
  for (const char* stream : {"--stream=1", "--width=9"}) {
    SCOPED_TRACE(stream);
    ExpectPrints(Run({stream, "-k", "2-", shortHeader}),
                 "+---+---+\n|   |   |\n+---+---+\n| 2 | 3 |\n|   |   |\n+---+---+\n");
  }
}

TEST_F(GridtextTest, MakesATableForEachHeader) {
  const std::string one = File("h1\th2\n1\t2\n"), same = File("\xEF\xBB\xBF" "h1\th2\r\n3\t4\n"),
                    other = File("other\n5\n"), spaced = File("h1\th2 \n6\t7\n"),
                    onlyHeader = File("h1\th2\n"), empty = File("");
  constexpr std::string_view kOne =
      "+----+----+\n"
      "| h1 | h2 |\n"
      "+----+----+\n"
      "|  1 |  2 |\n"
      "+----+----+\n";
  constexpr std::string_view kOther =
      "+-------+\n"
      "| other |\n"
      "+-------+\n"
      "|     5 |\n"
      "+-------+\n";
  struct Case {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      // An equal header (a mark and CRLF are not part of it) continues the table.
      {{one, same, empty, onlyHeader},
       "+----+----+\n| h1 | h2 |\n+----+----+\n|  1 |  2 |\n|  3 |  4 |\n+----+----+\n"},
      {{one, other, one}, std::string(kOne) + "\n" + std::string(kOther) + "\n" + std::string(kOne)},
      {{one, spaced},
       std::string(kOne) + "\n+----+-----+\n| h1 | h2  |\n+----+-----+\n|  6 |   7 |\n+----+-----+\n"},
      {{"-H", one, other},
       "+-------+----+\n| h1    | h2 |\n| 1     | 2  |\n| other |    |\n| 5     |    |\n+-------+----+\n"},
      {{"-k", "1", one, other}, std::string(kOne.substr(0, 0)) +
                                    "+----+\n| h1 |\n+----+\n|  1 |\n+----+\n\n" + std::string(kOther)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ExpectPrints(Run(c.args), c.want);
  }
}

// A file's name says its format, a format option says every file's, and
// standard input is TSV unless told; files of one header join one table
// whatever their formats.
TEST_F(GridtextTest, ReadsEachFileAsItsNameSays) {
  const std::string csv = File("h1,h2\n\"a,b\",2\n", ".csv"), tsv = File("h1\th2\nc\t3\n", ".tab"),
                    semi = File("h1;h2\n\"d;e\";4\n", ".CSV"), plain = File("h1,h2\nf,5\n");
  constexpr std::string_view kJoined =
      "+-----+----+\n"
      "| h1  | h2 |\n"
      "+-----+----+\n"
      "| a,b |  2 |\n"
      "| c   |  3 |\n"
      "+-----+----+\n";
  struct Case {
    std::vector<std::string> args;
    std::string in;
    std::string want;
  } cases[] = {
      {{csv, tsv}, "", std::string(kJoined)},
      {{"-", csv}, "h1\th2\nc\t3\n",
       "+-----+----+\n| h1  | h2 |\n+-----+----+\n| c   |  3 |\n| a,b |  2 |\n+-----+----+\n"},
      {{"-d", ";", semi}, "", "+-----+----+\n| h1  | h2 |\n+-----+----+\n| d;e |  4 |\n+-----+----+\n"},
      {{"--tsv", csv}, "", "+---------+\n| h1,h2   |\n+---------+\n| \"a,b\",2 |\n+---------+\n"},
      {{"-c", plain, tsv}, "",
       "+----+----+\n| h1 | h2 |\n+----+----+\n| f  |  5 |\n+----+----+\n\n"
       "+-------+\n| h1 h2 |\n+-------+\n| c 3   |\n+-------+\n"},
      {{plain}, "", "+-------+\n| h1,h2 |\n+-------+\n| f,5   |\n+-------+\n"},
      {{"-c"}, "h1,h2\nf,5\n", "+----+----+\n| h1 | h2 |\n+----+----+\n| f  |  5 |\n+----+----+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ExpectPrints(Run(c.args, Options{.in = c.in}), c.want);
  }
  const std::string json = File("[{\"h1\": \"c\", \"h2\": 3}]\n", ".json");
#ifdef GRIDTEXT_JSON
  ExpectPrints(Run({csv, json}), kJoined);
#else
  Result r = Run({csv, json});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "gridtext: " + json + ": this gridtext was built without JSON support (simdjson)\n");
#endif
}

// Text aligned by blanks, as tools print it, and the rest of a line left to
// its last field.
TEST_F(GridtextTest, ReadsTextAlignedByBlanks) {
  const std::string ps =
      "  PID TTY          TIME CMD\n"
      " 4242 pts/0    00:00:01 bash -l\n"
      "  917 ?        00:00:00 sleep  60 \n";
  const std::string docker =
      "CONTAINER ID   IMAGE        STATUS        NAMES\n"
      "3f4e5d6c7b8a   nginx:1.25   Up 2 hours    web 1\n"
      "\t9a8b7c6d5e4f   redis:7      Exited (0)    cache\n";
  struct Case {
    std::vector<std::string> args;
    std::string in;
    std::string want;
  } cases[] = {
      {{"--blank", "--max-fields=4"}, ps,
       "+------+-------+----------+-----------+\n"
       "|  PID | TTY   | TIME     | CMD       |\n"
       "+------+-------+----------+-----------+\n"
       "| 4242 | pts/0 | 00:00:01 | bash -l   |\n"
       "|  917 | ?     | 00:00:00 | sleep  60 |\n"
       "+------+-------+----------+-----------+\n"},
      {{"--blank", "-k", "4-"}, ps,
       "+-------+----+\n| CMD   |    |\n+-------+----+\n| bash  | -l |\n| sleep | 60 |\n+-------+----+\n"},
      {{"--blank=2"}, docker,
       "+--------------+------------+------------+-------+\n"
       "| CONTAINER ID | IMAGE      | STATUS     | NAMES |\n"
       "+--------------+------------+------------+-------+\n"
       "| 3f4e5d6c7b8a | nginx:1.25 | Up 2 hours | web 1 |\n"
       "| 9a8b7c6d5e4f | redis:7    | Exited (0) | cache |\n"
       "+--------------+------------+------------+-------+\n"},
      {{"-H", "-d", ":", "--max-fields=3"}, "f.c:10:std::string x = \"http://a\";\nf.h:2:\n",
       "+-----+----+-----------------------------+\n"
       "| f.c | 10 | std::string x = \"http://a\"; |\n"
       "| f.h |  2 |                             |\n"
       "+-----+----+-----------------------------+\n"},
      {{"-c", "--max-fields=2"}, "a,b\n1,\"x,y\",z\n",
       "+---+-------+\n| a | b     |\n+---+-------+\n| 1 | x,y,z |\n+---+-------+\n"},
      // A tab left in the last field is shown as a space.
      {{"--max-fields=2"}, "a\tb\n1\t2\t3\n", "+---+-----+\n| a | b   |\n+---+-----+\n| 1 | 2 3 |\n+---+-----+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ExpectPrints(Run(c.args, Options{.in = c.in}), c.want);
  }
}

// -a reads binary data as text, shown as other bytes are; a NUL past the
// first 32 KiB is read so without it.
TEST_F(GridtextTest, ReadsANulAsTextPastTheFirstBlockOrWithA) {
  std::string late(32 * 1024, 'x');
  late.insert(0, "h\n");
  late.append("\na\0b\n", 5);
  Result r = Run({}, Options{.in = late});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("| a^@b "), std::string::npos);
  EXPECT_EQ(r.err, "");
  const std::string early = std::string("h\na\0b\n", 6);
  ExpectPrints(Run({"-a"}, Options{.in = early}), "+------+\n| h    |\n+------+\n| a^@b |\n+------+\n");
  ExpectPrints(Run({"--text", File(std::string("\xFF\xFEh\0", 4))}),
               "+-------------+\n| \\xff\\xfeh^@ |\n+-------------+\n+-------------+\n");
}

// Over files of different headers, each table shows the named columns it
// has; one with none of them is left out, saying so; a name that no table
// has is a usage error, and then nothing is printed.
TEST_F(GridtextTest, PicksTheNamedColumnsEachTableHas) {
  const std::string a = File("a,b\n1,2\n", ".csv"), b = File("a,c\n3,4\n", ".csv"), c = File("x\n5\n", ".csv");
  const std::string leftOut = ": none of the columns --columns picks; its table is left out\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;
  } cases[] = {
      {{a, b, "-k", "b"}, 0, "+---+\n| b |\n+---+\n| 2 |\n+---+\n", "gridtext: " + b + leftOut},
      {{a, b, c, "-k", "c,a"}, 0, "+---+\n| a |\n+---+\n| 1 |\n+---+\n\n+---+---+\n| c | a |\n+---+---+\n| 4 | 3 |\n+---+---+\n",
       "gridtext: " + c + leftOut},
      {{"--stream=0", c, a, "-k", "b"}, 0, "+---+\n| b |\n+---+\n| 2 |\n+---+\n", "gridtext: " + c + leftOut},
      {{a, b, "-k", "b,1-2"}, 0, "+---+---+---+\n| b | a | b |\n+---+---+---+\n| 2 | 1 | 2 |\n+---+---+---+\n\n"
                                  "+---+---+\n| a | c |\n+---+---+\n| 3 | 4 |\n+---+---+\n", ""},
      {{a, b, "-k", "c,zz"}, 2, "", "gridtext: no column 'zz' in any of the 2 tables\n"},
      {{c, "-k", "zz"}, 2, "", "gridtext: " + c + ": no column 'zz'\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.args));
    Result r = Run(k.args);
    EXPECT_EQ(r.code, k.code);
    EXPECT_EQ(r.out, k.out);
    EXPECT_EQ(r.err, k.err);
  }
}

// Whatever a terminal would obey, or draw otherwise than measured, is shown.
TEST_F(GridtextTest, ShowsEveryKindOfByteUnlessRaw) {
  const std::string file = File(
      "k,v\n"
      "x,\"a\x1b[2Jb\tc\x07\x7f\r\"\n"
      "clr,\x1b[31mred\x1b[0m\xc2\x9b\n"
      "bad,\xff\xfe\\x41\n"
      "bidi,\xe2\x80\xae" "ab\xe2\x81\xa6\n"
      "fmt,\xd8\x80x\xf3\xa0\x80\x81\n"
      "join,a\xe2\x80\x8d" "b\n");
  ExpectPrints(Run({"-c", file}),
               "+------+--------------------+\n"
               "| k    | v                  |\n"
               "+------+--------------------+\n"
               "| x    | a^[[2Jb c^G^?^M    |\n"
               "| clr  | \x1b[31mred\x1b[0mM-^[            |\n"
               "| bad  | \\xff\\xfe\\x41       |\n"
               "| bidi | <U+202E>ab<U+2066> |\n"
               "| fmt  | <U+0600>x<U+E0001> |\n"
               "| join | a\xe2\x80\x8d" "b                 |\n"
               "+------+--------------------+\n");
  // As read, controls count no columns and invalid bytes one each: the frame
  // no longer lines up on a terminal.
  ExpectPrints(Run({"-c", "--raw", file}),
               "+------+--------+\n"
               "| k    | v      |\n"
               "+------+--------+\n"
               "| x    | a\x1b[2Jb\tc\x07\x7f\r |\n"
               "| clr  | \x1b[31mred\x1b[0m\xc2\x9b    |\n"
               "| bad  | \xff\xfe\\x41 |\n"
               "| bidi | \xe2\x80\xae" "ab\xe2\x81\xa6    |\n"
               "| fmt  | \xd8\x80x\xf3\xa0\x80\x81    |\n"
               "| join | a\xe2\x80\x8d" "b     |\n"
               "+------+--------+\n");
}

// The library's safeText setting and the command are one implementation: a
// table made with it prints, byte for byte, what the command prints of the
// same hostile cells, in the table and the record view, wrapped or not.
TEST_F(GridtextTest, PrintsWhatTheLibrarysSafeTextSettingPrints) {
  const std::vector<std::vector<std::string>> rows = {
      {"k", "v\xff"},
      {"title", "\x1b]0;pwned\x07 after"},
      {"bytes", "\xff\xfe\tTAB\rCR"},
      {"bidi", "\xe2\x80\xae" "abc \xe2\x81\xa6x"},
      {"colour", "\x1b[31mred\nstill red\x1b[0m \x1b[38:5:2mgreen\x1b[K"},
      {"modes", "\x1b[10m\x1b[2J\x1b[?25l\xc2\x9b" "6n"},
  };
  std::string csv;
  for (const auto& row : rows) {
    for (const std::string& cell : row) {
      csv += cell == row[0] ? "\"" : ",\"";
      csv += cell;
      csv += '"';
    }
    csv += '\n';
  }
  const std::string file = File(csv);
  struct Case {
    std::vector<std::string> args;
    int64_t width;  // -w, 0 for none
    std::string style;
    bool expanded;
  } cases[] = {
      {{}, 0, "", false},
      {{"-w", "6", "--style=light"}, 6, "light", false},
      {{"-x"}, 0, "", true},
      {{"-x", "-w", "8", "--style=rounded"}, 8, "rounded", true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::PrintToString(args));
    // The command's settings for a table read from a pipe.
    gridtext::Options o;
    o.safeText = true;
    o.autoFmt = false;
    o.fillRows = true;
    o.align = gridtext::ALIGN_AUTO;
    o.autoWrap = c.width > 0;
    o.mW = c.width > 0 ? c.width : INT32_MAX;
    if (!c.style.empty()) o.style = gridtext::StyleNamed(c.style);
    if (c.expanded) o.expanded = gridtext::Expanded::kAlways;
    gridtext::StringSink out;
    gridtext::Table t = gridtext::NewWriter(out, o);
    t.SetHeader(rows[0]);
    for (size_t r = 1; r < rows.size(); ++r) t.Append(rows[r]);
    t.Render();
    ASSERT_EQ(out.Text().find("\x1b]"), std::string::npos);
    ExpectPrints(Run(args), out.Text());
  }
}

// What GNU tools write for a terminal reaches it as its colour alone: the
// erase after each colour is dropped, colon forms become semicolon forms,
// and the table is the one of the same text without colour.
TEST_F(GridtextTest, ShowsTheColourOfGnuToolsOutput) {
  const std::string passwd = File(
      "root:x:0:0:root:/root:/bin/bash\n"
      "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
      "user:x:1000:1000:,,,:/home/user:/bin/sh\n");
  const std::string log = File(
      "time\tlevel\tmessage\n"
      "10:00\t\x1b[38:5:2mok\x1b[0m\tstarted\n"
      "10:01\t\x1b[1;38:2::255:0:0merror\x1b[m\t\x1b[4:3mdisk\x1b[4:0m full\n"
      "10:02\t\x1b[38:2:200:200:0;48:5:236mwarn\x1b[39;49m\tslow\n");
  const std::string plainLog = File(
      "time\tlevel\tmessage\n10:00\tok\tstarted\n10:01\terror\tdisk full\n10:02\twarn\tslow\n");
  struct Case {
    std::string coloured, plain;  // shell commands
    std::vector<std::string> args;
  } cases[] = {
      {"grep --color=always root " + passwd, "grep root " + passwd, {"-H", "-d:"}},
      {"grep --color=always -n -e r -e sh " + passwd, "grep -n -e r -e sh " + passwd,
       {"-H", "-d:"}},
      {"ls --color=always -l /usr/bin | head -n 12", "ls -l /usr/bin | head -n 12",
       {"-H", "-d", " "}},
      {"ls --color=always -a /", "ls -a /", {"-H"}},
      {"cat " + log, "cat " + plainLog, {}},
  };
  // The tools' default colours, whatever the test runs under.
  const Options env{.replaceEnv = true,
                    .env = {"PATH=/usr/bin:/bin", "LC_ALL=C", "TERM=xterm-256color"}};
  std::string uncoloured;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coloured);
    Result coloured = RunProgram({"/bin/sh", "-c", c.coloured}, env);
    Result plain = RunProgram({"/bin/sh", "-c", c.plain}, env);
    if (coloured.code != 0 || coloured.out.find('\x1b') == std::string::npos) {
      uncoloured += "\n  " + c.coloured;
      continue;
    }
    Result r = Run(c.args, Options{.in = coloured.out});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("^["), std::string::npos) << r.out;
    for (size_t at = r.out.find('\x1b'); at != std::string::npos; at = r.out.find('\x1b', at + 1)) {
      const size_t n = gridtext::internal::EscapeLengthAt(r.out, at);
      ASSERT_TRUE(n > 0 && r.out[at + n - 1] == 'm') << r.out;
    }
    EXPECT_EQ(gridtext::internal::StripAnsi(r.out), Run(c.args, Options{.in = plain.out}).out);
  }
  if (!uncoloured.empty()) GTEST_SKIP() << "no colour from:" << uncoloured;
}

// A Markdown reader reads back every cell, in order, of a table printed to a
// narrow terminal: neither fitted nor wrapped, pipes and backslashes escaped,
// short rows filled out.
TEST_F(GridtextTest, MarkdownReadsBackOnANarrowTerminal) {
  const std::vector<std::vector<std::string>> records = {
      {"name", "path|pipe", "note"},
      {"back\\slash", "a|b|c", "two\nlines"},
      {"short"},
      {"a long cell that no terminal this narrow would leave unwrapped", "", "x"},
  };
  std::string csv;
  for (const auto& record : records) {
    for (size_t i = 0; i < record.size(); ++i) {
      csv += (i > 0 ? ",\"" : "\"") + record[i] + "\"";
    }
    csv += "\n";
  }
  const std::string out = RunOnTerminal({"-c", "--style=markdown", File(csv)}, 20, Terminal::kStdout);
  std::vector<std::vector<std::string>> rows;
  for (size_t at = 0; at < out.size();) {
    size_t nl = out.find('\n', at);
    ASSERT_NE(nl, std::string::npos) << out;
    auto cells = testing_support::GfmRowCells(std::string_view(out).substr(at, nl - at));
    ASSERT_TRUE(cells.has_value()) << out;
    rows.push_back(*cells);
    at = nl + 1;
  }
  ASSERT_EQ(rows.size(), records.size() + 1) << out;
  rows.erase(rows.begin() + 1);  // the delimiter row
  for (size_t r = 0; r < records.size(); ++r) {
    std::vector<std::string> want = records[r];
    want.resize(3);
    for (std::string& cell : want) {
      for (size_t nl; (nl = cell.find('\n')) != std::string::npos;) cell.replace(nl, 1, "<br>");
    }
    EXPECT_EQ(rows[r], want) << out;
  }
}

// On random records with ragged rows, wide, coloured, numeric and multi-line
// cells, invalid UTF-8 and control characters, every line of the output is
// as wide as the table's border, in every style and with fitting.
TEST_F(GridtextTest, EveryLineIsAsWideAsTheBorder) {
  std::mt19937 rng(17);
  const std::vector<std::string> pieces = {
      "word", "12.5", "-3", "漢字", "\x1b[32mgreen\x1b[0m", "\x1b[1mbold", "a longer run of words here",
      "x", "1,234", "e\xcc\x81", "", "\xff", "\xe6\xbc", "\xc2\x9b", "\x07\x1b[2K", "\xe2\x80\xae",
      "\\", "\r", "a\"b", "\xd8\x80", "\xf0\x9f\x98\x80"};
  for (int round = 0; round < 30; ++round) {
    std::string csv;
    const int rows = 1 + static_cast<int>(rng() % 12);
    for (int r = 0; r < rows; ++r) {
      const int cells = 1 + static_cast<int>(rng() % 5);
      for (int c = 0; c < cells; ++c) {
        std::string cell = pieces[rng() % pieces.size()];
        if (rng() % 3 == 0) cell += (rng() % 2 == 0 ? " " : "\n") + pieces[rng() % pieces.size()];
        std::string quoted = "\"";
        for (char ch : cell) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        csv += (c > 0 ? "," : "") + quoted + "\"";
      }
      csv += '\n';
    }
    const std::string file = File(csv);
    for (std::string_view style : gridtext::StyleNames()) {
      for (const char* fit : {"--no-fit", "--fit=24", "-w7"}) {
        if (style == "markdown" && fit[2] != 'n') continue;
        SCOPED_TRACE(testing::PrintToString(csv) + " " + std::string(style) + " " + fit);
        Result r = Run({"-c", "--style=" + std::string(style), fit, file});
        ASSERT_EQ(r.code, 0) << r.err;
        std::vector<int64_t> widths, note;  // the table's lines, and those naming columns not shown
        for (size_t at = 0; at < r.out.size();) {
          size_t nl = r.out.find('\n', at);
          ASSERT_NE(nl, std::string::npos);
          const std::string_view line = std::string_view(r.out).substr(at, nl - at);
          if (line.find(" not shown:") != std::string_view::npos || !note.empty()) {
            note.push_back(gridtext::DisplayWidth(line));
          } else {
            widths.push_back(gridtext::DisplayWidth(line));
          }
          at = nl + 1;
        }
        ASSERT_FALSE(widths.empty());
        const int64_t border = widths[0];
        for (int64_t w : note) ASSERT_LE(w, 24) << r.out;
        for (int64_t w : widths) {
          // Without a right edge the plain style's last column is not filled out.
          if (style == "plain") {
            ASSERT_LE(w, *std::max_element(widths.begin(), widths.end())) << r.out;
          } else {
            ASSERT_EQ(w, border) << r.out;
          }
        }
      }
    }
  }
}

TEST_F(GridtextTest, ReadsFilesStandardInputAndPipes) {
  const std::string head = File("h1\th2\na\tb\n"), body = File("\xEF\xBB\xBF" "h1\th2\nc"),
                    tail = File("h1\th2\nd\te\n");
  constexpr std::string_view want =
      "+----+----+\n"
      "| h1 | h2 |\n"
      "+----+----+\n"
      "| a  | b  |\n"
      "| c  |    |\n"
      "| d  | e  |\n"
      "+----+----+\n";
  // Each file ends its last record, and loses its byte-order mark.
  ExpectPrints(Run({head, body, tail}), want);
  ExpectPrints(Run({head, "-", tail}, Options{.in = "h1\th2\nc\n"}), want);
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
  for (const char* option : {"-c, --csv", "-d, --delimiter=CHAR", "-H, --no-header", "-k, --columns=LIST",
                             "-w, --width=N", "--fit[=N]", "--no-fit", "--no-wrap", "--truncate",
                             "--style=NAME", "--align=LIST", "--header-align=A", "--row-lines",
                             "--title", "--no-title", "--raw", "--stream[=N]", "--help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");
  ExpectPrints(Run({"--version"}), "gridtext 0.1.0\n");
}

TEST_F(GridtextTest, ReportsErrorsOnOneLineAndPrintsNoTable) {
  // Enough records before the fault to fill the output buffer many times.
  std::string many = "h\n";
  for (int i = 0; i < 20000; ++i) many += "row " + std::to_string(i) + ",x\n";
  const std::string open = File(many + "a,\"never\nclosed\n");
  const std::string good = File("a,b\n");
  const std::string other = File("c\n1\n");
  const std::string usage = "\nTry 'gridtext --help'.\n";
  const std::string binary = File(std::string("a\tb\n\x7f" "ELF\0\x02\n", 10), ".tsv");
  const std::string utf16 = File(std::string("\xFF\xFEh\0\n\0", 6), ".csv");
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> in;
    int code;
    std::string err;
  } cases[] = {
      // Binary data and UTF-16, refused before any of their records is read.
      {{good, binary}, {}, 1, "gridtext: " + binary + ": binary data (a NUL byte at byte 9); -a reads it as text\n"},
      {{"--stream=0"}, std::string("h\n1\n\0", 5), 1,
       "gridtext: standard input: binary data (a NUL byte at byte 5); -a reads it as text\n"},
      {{utf16}, {}, 1,
       "gridtext: " + utf16 + ": UTF-16 text (byte-order mark FF FE); convert it to UTF-8 first: "
       "iconv -f UTF-16 -t UTF-8 " + utf16 + " | gridtext\n"},
      {{"-c"}, std::string("\xFE\xFF\0[", 4), 1,
       "gridtext: standard input: UTF-16 text (byte-order mark FE FF); convert it to UTF-8 first: "
       "... | iconv -f UTF-16 -t UTF-8 | gridtext\n"},
      {{"-c", good, open}, {}, 1, "gridtext: " + open + ":20002: unterminated quoted field\n"},
      {{"-c"}, "x\ny,\"z\n", 1, "gridtext: standard input:2: unterminated quoted field\n"},
      {{"-c", good, "-"}, "\"", 1, "gridtext: standard input:1: unterminated quoted field\n"},
      {{good, "/nonexistent/f.tsv"}, {}, 1,
       "gridtext: /nonexistent/f.tsv: No such file or directory\n"},
      {{"/tmp"}, {}, 1, "gridtext: /tmp: Is a directory\n"},
      // A name that could drive the terminal or break the line is shown.
      {{"/nonexistent/\x1b]0;x\x07\n\xff"}, {}, 1,
       "gridtext: /nonexistent/^[]0;x^G^J\\xff: No such file or directory\n"},
      {{"--bogus", good}, {}, 2, "gridtext: unrecognized option '--bogus'" + usage},
      {{"-w", "0"}, {}, 2, "gridtext: invalid width: '0'" + usage},
      {{"--width=\x1b[2J"}, {}, 2, "gridtext: invalid width: '^[[2J'" + usage},
      {{"--fit=-1"}, {}, 2, "gridtext: invalid width: '-1'" + usage},
      {{"--fit=15"}, {}, 2, "gridtext: --fit=15 is narrower than this frame allows: the least is 16" + usage},
      {{"--fit=10", "--style=plain"}, {}, 2, "gridtext: --fit=10 is narrower than this frame allows: the least is 12" + usage},
      {{"--style=fancy"}, {}, 2,
       "gridtext: unknown style 'fancy' (choose ascii, light, heavy, double, rounded, markdown or "
       "plain)" + usage},
      {{"-d"}, {}, 2, "gridtext: option requires an argument -- 'd'" + usage},
      {{"--no-wrap", "--fit"}, {}, 2, "gridtext: --no-wrap cannot be used with --fit" + usage},
      {{"-x", "--style=markdown", good}, {}, 2, "gridtext: --style=markdown cannot be used with --expanded" + usage},
      // Standard output is a pipe and no width is given: nothing to cut at.
      {{"--truncate", good}, {}, 2,
       "gridtext: --truncate needs a width to cut at (--width, --fit or a terminal)" + usage},
      // Columns that a table lacks, found once all is read, before any output.
      {{"-c", "-k", "b,zz\x1b", good}, {}, 2, "gridtext: " + good + ": no column 'zz^['\n"},
      {{"-c", "-k", "2-", good, other}, {}, 2, "gridtext: " + other + ": no column 2 (the table has 1)\n"},
      {{"-c", "-k", "1,3", good}, {}, 2, "gridtext: " + good + ": no column 3 (the table has 2)\n"},
      {{"-c", "-H", "-k", "3-4"}, "a\nb,c\n", 2, "gridtext: standard input: no column 3 (the table has 2)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Result r = RunDetached(c.args, Options{.in = c.in});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// On a terminal the table is fitted to it, words broken where they must be;
// where that is not enough, its first columns show and the others are named
// under it, and where fewer than two would, it is printed as records. --fit
// alone finds the terminal on standard error or as the controlling terminal
// when standard output is a pipe.
TEST_F(GridtextTest, FitsToTheTerminal) {
  const std::string file = File(kTsv);
  // 24 columns: "Apple", "12.25" and "ripe" make the table at least 25 wide.
  constexpr std::string_view kRecords =
      "+-[ 1 ]---------------+\n"
      "| name | Apple        |\n"
      "| qty  | 1.5          |\n"
      "| note | red and ripe |\n"
      "+-[ 2 ]---------------+\n"
      "| name | 梨           |\n"
      "| qty  | 12.25        |\n"
      "| note | pear         |\n"
      "+-[ 3 ]---------------+\n"
      "| name | Kiwi         |\n"
      "| qty  | 100          |\n"
      "| note |              |\n"
      "+------+--------------+\n";
  constexpr std::string_view kFitted = kTsvAt24;
  // Without leaving columns out, every column stays, words broken.
  constexpr std::string_view kBroken =
      "+------+--------+------+\n"
      "| name |    qty | note |\n"
      "+------+--------+------+\n"
      "| Appl |   1.5  | red  |\n"
      "| e    |        | and  |\n"
      "|      |        | ripe |\n"
      "| 梨   |  12.25 | pear |\n"
      "| Kiwi | 100    |      |\n"
      "+------+--------+------+\n";
  constexpr std::string_view kWhole =
      "+-------+--------+--------------+\n"
      "| name  |    qty | note         |\n"
      "+-------+--------+--------------+\n"
      "| Apple |   1.5  | red and ripe |\n"
      "| 梨    |  12.25 | pear         |\n"
      "| Kiwi  | 100    |              |\n"
      "+-------+--------+--------------+\n";
  struct Case {
    std::vector<std::string> args;
    Terminal where;
    std::string_view want;
  } cases[] = {
      {{}, Terminal::kStdout, kFitted},
      {{"--expanded=auto"}, Terminal::kStdout, kFitted},
      {{"--fit=24"}, Terminal::kStdout, kFitted},
      {{"--expanded=never"}, Terminal::kStdout, kFitted},
      {{"--keep-columns"}, Terminal::kStdout, kBroken},
      {{"-x", "--fit=60"}, Terminal::kStdout, kRecords},
      {{"--no-fit"}, Terminal::kStdout, kWhole},
      {{"--no-wrap"}, Terminal::kStdout, kWhole},
      {{"--fit=60"}, Terminal::kStdout, kWhole},
      {{"--style=markdown"}, Terminal::kStdout,
       "| name  |    qty | note         |\n"
       "|:------|-------:|:-------------|\n"
       "| Apple |   1.5  | red and ripe |\n"
       "| 梨    |  12.25 | pear         |\n"
       "| Kiwi  | 100    |              |\n"},
      {{"--fit"}, Terminal::kStderr, kFitted},
      {{"--fit"}, Terminal::kControlling, kFitted},
      {{}, Terminal::kStderr, kWhole},  // a pipe is fitted only when asked
      {{"--expanded=auto"}, Terminal::kStderr, kWhole},
      {{"--fit", "--expanded=auto"}, Terminal::kStderr, kFitted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " " + std::to_string(static_cast<int>(c.where)));
    std::vector<std::string> args = c.args;
    args.push_back(file);
    EXPECT_EQ(RunOnTerminal(args, 24, c.where), c.want);
  }
  // A column more, and whole words fit.
  EXPECT_EQ(RunOnTerminal({file}, 25, Terminal::kStdout),
            "+-------+--------+------+\n"
            "| name  |    qty | note |\n"
            "+-------+--------+------+\n"
            "| Apple |   1.5  | red  |\n"
            "|       |        | and  |\n"
            "|       |        | ripe |\n"
            "| 梨    |  12.25 | pear |\n"
            "| Kiwi  | 100    |      |\n"
            "+-------+--------+------+\n");
  // Too narrow with words broken: the first columns, the others named.
  EXPECT_EQ(RunOnTerminal({file}, 22, Terminal::kStdout),
            "+-------+--------+---+\n"
            "| name  |    qty | … |\n"
            "+-------+--------+---+\n"
            "| Apple |   1.5  |   |\n"
            "| 梨    |  12.25 |   |\n"
            "| Kiwi  | 100    |   |\n"
            "+-------+--------+---+\n"
            "1 column not shown:\n"
            "note (-x shows every\n"
            "field, -k picks\n"
            "columns)\n");
  // Records where fewer than two columns would show, or none may be left out.
  const std::string records = RunOnTerminal({file}, 17, Terminal::kStdout);
  EXPECT_EQ(records.rfind("+-[ 1 ]", 0), 0u) << records;
  const std::string kept = RunOnTerminal({"--keep-columns", file}, 22, Terminal::kStdout);
  EXPECT_EQ(kept.rfind("+-[ 1 ]", 0), 0u) << kept;
  // --fit=N keeps its width as the terminal's does, through a pipe too.
  EXPECT_EQ(RunOnTerminal({"--fit=17", file}, 80, Terminal::kStderr), records);
  EXPECT_EQ(RunOnTerminal({"--fit=22", "--keep-columns", file}, 80, Terminal::kStderr), kept);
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
      {Stdout::kDevFull, {"--stream=0", file}, "No space left on device"},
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

// Under limits from too little to enough, memory runs out while reading, while
// building or while rendering; whichever, the table is printed whole or not
// at all.
TEST_F(GridtextTest, PrintsTheWholeTableOrNothingWhenMemoryRunsOut) {
#ifdef GRIDTEXT_TEST_ASAN
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
  constexpr size_t kCell = 8 << 20;
  const std::string file = File(std::string(kCell, 'x'));
  // "+", kCell + 2 dashes, "+\n"; set in place, as GCC 12 warns falsely
  // (-Wrestrict) on "+" + std::string(...).
  std::string rule(kCell + 5, '-');
  rule[0] = rule[kCell + 3] = '+';
  rule[kCell + 4] = '\n';
  int whole = 0, none = 0;
  for (int limit = 30000; limit <= 130000; limit += 5000) {
    SCOPED_TRACE(limit);
    Result r = RunProgram({"/bin/sh", "-c", "ulimit -v \"$2\" && exec \"$0\" \"$1\"", GRIDTEXT_PATH,
                           file, std::to_string(limit)});
    ASSERT_TRUE(r.exited);
    if (r.code == 0) {
      ++whole;
      ASSERT_EQ(r.out.size(), 4 * rule.size());
      EXPECT_TRUE(r.out.starts_with(rule) && r.out.ends_with(rule));
      EXPECT_EQ(r.err, "");
    } else {
      ++none;
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.out.size(), 0u);
      EXPECT_EQ(r.err, "gridtext: out of memory\n");
    }
  }
  EXPECT_GT(whole, 0);
  EXPECT_GT(none, 0);
}

}  // namespace
