// The record view: each row a block of its own, a line a column, for rows
// with many or long fields.
#include <unistd.h>

#include "gridtext/sink.h"
#include "gridtext/table.h"

int main() {
  gridtext::BufferedFdSink out(STDOUT_FILENO);
  gridtext::Options o;
  o.expanded = gridtext::Expanded::kAlways;
  o.fitWidth = 50;
  gridtext::Table t = gridtext::NewWriter(out, o);
  t.SetHeader({"name", "version", "description"});
  t.AppendRow("libgridtext", "0.1.0", "Text tables for terminals: display widths, titles, word wrapping, framed columns");
  t.AppendRow("hyperfine", "1.15.0", "A command-line benchmarking tool");
  t.Render();
  return out.Close() == 0 ? 0 : 1;
}
