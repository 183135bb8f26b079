// Bad input and a failing sink. Tab-separated lines from standard input go
// into a streamed table of the header's columns: a line with more fields is
// reported (naming its line) and left out, the rest go on. A write that
// fails is known at Close, which reports it; the exit status says so.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/sink.h"
#include "gridtext/table.h"

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t from = 0;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == line.npos ? line.npos : tab - from));
    if (tab == line.npos) return fields;
    from = tab + 1;
  }
}

int main() {
  // Reported as an error, not the end of the process, when the reader goes.
  gridtext::BufferedFdSink out(STDOUT_FILENO, gridtext::BrokenPipe::kReport);
  gridtext::Options o;
  o.streamAtOnce = true;
  gridtext::Table t = gridtext::NewWriter(out, o);
  int status = 0;
  std::string line;
  for (long n = 1; std::getline(std::cin, line); ++n) {
    try {
      if (n == 1) {
        t.SetHeader(Fields(line));
      } else {
        t.Append(Fields(line));
      }
    } catch (const std::invalid_argument& e) {
      std::cerr << "errors: standard input:" << n << ": " << e.what() << "\n";
      status = 1;
    }
  }
  t.Render();
  if (const int err = out.Close(); err != 0) {
    std::cerr << "errors: writing the table: " << std::strerror(err) << "\n";
    return 1;
  }
  return status;
}
