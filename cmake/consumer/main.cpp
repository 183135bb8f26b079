/*
 * Renders a one-row table into a string sink, then writes that text to stdout.
 */
#include <cstdio>

#include "gridtext/sink.h"
#include "gridtext/table.h"

int main() {
  gridtext::StringSink out;
  gridtext::Table t = gridtext::NewWriter(out);
  t.SetHeader({"Name", "Speed"});
  t.Append({"Alfred", "15"});
  t.Render();
  std::fputs(out.Text().c_str(), stdout);
  return 0;
}
