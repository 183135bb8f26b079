// A library caller's whole program, to time against the command: reads a TSV
// file with read(2), appends its rows as views and renders the default table
// to standard output through a BufferedFdSink, as a caller writing to a
// file descriptor would; with --string, into a StringSink whose text is then
// written, as a caller who wants the table as a string would.
//   build/bin/tsv_table [--string] FILE > /dev/null
// beside `gridtext --title -w 30 --align=a --header-align=c FILE`, which
// asks the command for the same table.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/table.h"

int main(int argc, char** argv) {
  const bool toString = argc == 3 && std::string_view(argv[1]) == "--string";
  if (argc != 2 && !toString) {
    std::fprintf(stderr, "usage: tsv_table [--string] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(path);
    return 1;
  }
  std::string data;
  // Read at the size the file has, so that the text is not copied as it grows.
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;) data.append(buf, static_cast<size_t>(got));
  close(fd);

  gridtext::StringSink text;
  gridtext::BufferedFdSink fdOut(STDOUT_FILENO);
  gridtext::Sink& out = toString ? static_cast<gridtext::Sink&>(text) : fdOut;
  gridtext::Table table = gridtext::NewWriter(out);
  std::vector<std::string_view> row;
  bool header = true;
  std::string_view rest = data;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    row.clear();
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      row.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    if (header) {
      table.SetHeader(std::span<const std::string_view>(row));
      header = false;
    } else {
      table.Append(std::span<const std::string_view>(row));
    }
  }
  table.Render();
  if (toString) {
    gridtext::FdSink written(STDOUT_FILENO);
    written.Write(text.Text());
    return written.Error() == 0 ? 0 : 1;
  }
  return fdOut.Close() == 0 ? 0 : 1;
}
