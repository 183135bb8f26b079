// A shared object with the static library inside: it links only where the
// library's code is position-independent.
#include <string>

#include "gridtext/sink.h"
#include "gridtext/table.h"

std::string PluginTable() {
  gridtext::StringSink out;
  gridtext::Table t = gridtext::NewWriter(out);
  t.SetHeader({"Name", "Speed"});
  t.AppendRow("Alfred", 15);
  t.Render();
  return out.Take();
}
