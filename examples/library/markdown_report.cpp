// A Markdown report: a GitHub pipe table among the program's own lines on
// std::cout, each in its place (OstreamSink writes through the stream).
#include <iostream>

#include "gridtext/ostream_sink.h"
#include "gridtext/style.h"
#include "gridtext/table.h"

int main() {
  std::cout << "# Build times\n\n";
  gridtext::OstreamSink out(std::cout);
  gridtext::Options o;
  o.style = gridtext::StyleNamed("markdown");
  o.autoFmt = false;  // headers as written, not as titles
  o.columnAlign = {gridtext::ALIGN_LEFT, gridtext::ALIGN_RIGHT, gridtext::ALIGN_RIGHT};
  gridtext::Table t = gridtext::NewWriter(out, o);
  t.SetHeader({"target", "seconds", "warnings"});
  t.AppendRow("library", 41.5, 0);
  t.AppendRow("command | tools", 12.25, 3);  // the pipe is escaped for Markdown
  t.Render();
  std::cout << "\nAll targets built.\n";
  return std::cout.good() ? 0 : 1;
}
