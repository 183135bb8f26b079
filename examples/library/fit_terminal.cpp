// The process list fitted to the terminal, with colour: the width comes from
// the terminal (or COLUMNS), long cells wrap to fit it, and colour
// sequences count nothing.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "gridtext/sink.h"
#include "gridtext/style.h"
#include "gridtext/table.h"
#include "gridtext/terminal.h"

int main() {
  const bool colour = isatty(STDOUT_FILENO) || getenv("FORCE_COLOR") != nullptr;
  auto red = [colour](const std::string& s) { return colour ? "\x1b[31m" + s + "\x1b[0m" : s; };
  gridtext::BufferedFdSink out(STDOUT_FILENO);
  gridtext::Options o;
  o.style = gridtext::StyleNamed("light");
  o.align = gridtext::ALIGN_AUTO;
  o.fitWidth = gridtext::TerminalWidth().value_or(0);  // 0: no limit
  gridtext::Table t = gridtext::NewWriter(out, o);
  t.SetHeader({"pid", "cpu %", "command"});
  t.AppendRow(4211, 0.5, "bash --login");
  t.AppendRow(812, 97.5, red("postgres: checkpointer process writing dirty buffers"));
  t.AppendRow(1, 0, "/sbin/init splash");
  t.Render();
  return out.Close() == 0 ? 0 : 1;
}
