// A log viewer: each line of standard input ("time level message") shown as
// a row the moment it is read, the table widening within the terminal when
// a line needs it. Declared widths start the stream at once (the header is
// written as it is set); flush sends each row out in one write; safeText
// shows what the log holds without letting it drive the terminal.
#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>

#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gridtext/terminal.h"

int main() {
  gridtext::BufferedFdSink out(STDOUT_FILENO);
  gridtext::Options o;
  o.columnWidths = {8, 5, 24};
  o.flush = true;
  o.safeText = true;
  o.fitWidth = gridtext::TerminalWidth().value_or(0);
  gridtext::Table t = gridtext::NewWriter(out, o);
  t.SetHeader({"time", "level", "message"});
  for (std::string line; std::getline(std::cin, line);) {
    const std::string_view l = line;
    const size_t a = l.find(' ');
    const size_t b = a == l.npos ? l.npos : l.find(' ', a + 1);
    if (b == l.npos) {
      t.Append({l});
    } else {
      t.Append({l.substr(0, a), l.substr(a + 1, b - a - 1), l.substr(b + 1)});
    }
  }
  t.Render();
  return out.Close() == 0 ? 0 : 1;
}
