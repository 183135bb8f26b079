// Each sink in a process of its own: a streamed table, flushed after each
// row, among text the program writes to the same output before and after
// it. The test runs itself as that program (GRIDTEXT_SINK_CHILD names the
// sink), feeding it rows one at a time.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/file_sink.h"
#include "gridtext/ostream_sink.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gtest/gtest.h"
#include "testing/subprocess.h"

extern char** environ;

namespace gridtext {
namespace {

Options Streamed() {
  Options o;
  o.columnWidths = {2, 8};  // starts at once: the header is written as it is set
  o.flush = true;
  return o;
}

void StreamLines(Sink& out) {
  Table t = NewWriter(out, Streamed());
  t.SetHeader({"n", "word"});
  std::string line;
  char c;
  while (read(STDIN_FILENO, &c, 1) == 1) {
    if (c != '\n') {
      line += c;
      continue;
    }
    const size_t tab = line.find('\t');
    t.Append({std::string_view(line).substr(0, tab), std::string_view(line).substr(tab + 1)});
    line.clear();
  }
  t.Render();
}

// The program the tests run: "before", the table, "after", each written the
// sink's own way.
[[maybe_unused]] const bool kIsChild = [] {
  const char* kind = getenv("GRIDTEXT_SINK_CHILD");
  if (kind == nullptr) return false;
  const std::string_view k = kind;
  if (k == "ostream") {
    std::cout << "before\n";
    OstreamSink out(std::cout);
    StreamLines(out);
    std::cout << "after\n";
    std::cout.flush();
  } else if (k == "file") {
    std::fputs("before\n", stdout);
    FileSink out(stdout);
    StreamLines(out);
    std::fputs("after\n", stdout);
    std::fflush(stdout);
  } else {
    BufferedFdSink out(STDOUT_FILENO);
    out.Write("before\n");
    StreamLines(out);
    out.Write("after\n");
    _exit(out.Close() == 0 ? 0 : 1);
  }
  _exit(0);
}();

const char* const kKinds[] = {"ostream", "file", "buffered"};
const std::vector<std::string> kRows = {"1\talpha", "2\tbeta", "3\tgamma"};

std::string Self() {
  char self[4096];
  const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  return len > 0 ? std::string(self, static_cast<size_t>(len)) : std::string();
}

// The text the child should write in all.
std::string Expected() {
  StringSink s;
  Table t = NewWriter(s, Streamed());
  t.SetHeader({"n", "word"});
  for (const std::string& r : kRows) {
    const size_t tab = r.find('\t');
    t.Append({std::string_view(r).substr(0, tab), std::string_view(r).substr(tab + 1)});
  }
  t.Render();
  return "before\n" + s.Text() + "after\n";
}

// Expected() a line each, line ends kept.
std::vector<std::string> ExpectedLines() {
  std::vector<std::string> lines;
  const std::string all = Expected();
  for (size_t from = 0; from < all.size();) {
    const size_t end = all.find('\n', from) + 1;
    lines.push_back(all.substr(from, end - from));
    from = end;
  }
  return lines;  // before, 3 of the header, a line a row, the bottom rule, after
}

// Reads from fd until `want` has arrived after what was read so far, or 5 s pass.
bool ReadUntil(int fd, std::string* got, std::string_view want) {
  while (got->find(want) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got->append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Each row reaches the reader before the next is written, and the table
// stays between the text written before and after it.
TEST(SinkProcess, EachStreamedRowIsShownBeforeTheNextIsWritten) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(std::string("GRIDTEXT_SINK_CHILD=") + kind);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = Self();
    char* argv[] = {self.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    const std::vector<std::string> lines = ExpectedLines();
    std::string got;
    EXPECT_TRUE(ReadUntil(out[0], &got, lines[1] + lines[2] + lines[3])) << got;
    for (size_t i = 0; i < kRows.size(); ++i) {
      const std::string row = kRows[i] + "\n";
      ASSERT_EQ(write(in[1], row.data(), row.size()), static_cast<ssize_t>(row.size()));
      EXPECT_TRUE(ReadUntil(out[0], &got, lines[4 + i])) << "row " << i << " not shown; got:\n" << got;
    }
    close(in[1]);
    ReadUntil(out[0], &got, "\x01");  // to the end
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(got, Expected());
  }
}

// Each row is one write: strace sees the rows' writes and no more.
TEST(SinkProcess, EachStreamedRowIsOneWrite) {
  std::string input;
  for (const std::string& r : kRows) input += r + "\n";
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    testing_support::Options o;
    o.env = {std::string("GRIDTEXT_SINK_CHILD=") + kind};
    o.in = input;
    std::vector<testing_support::WriteCall> calls;
    testing_support::Result r;
    if (!testing_support::TraceWrites({Self()}, o, &calls, &r)) GTEST_SKIP() << "strace is not available here";
    ASSERT_TRUE(r.exited && r.code == 0) << r.err;
    EXPECT_EQ(r.out, Expected());
    std::vector<std::string> writes;
    for (const auto& c : calls) {
      if (c.fd == STDOUT_FILENO) writes.push_back(c.bytes);
    }
    // Each sink gathers "before" with the header, whose flush sends both.
    const std::vector<std::string> lines = ExpectedLines();
    std::vector<std::string> want = {lines[0] + lines[1] + lines[2] + lines[3]};
    want.insert(want.end(), lines.begin() + 4, lines.end());  // the rows, the bottom rule, after
    EXPECT_EQ(writes, want);
  }
}

}  // namespace
}  // namespace gridtext
