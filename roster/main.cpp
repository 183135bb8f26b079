// roster: prints a fixed roster of three entries as a framed text table.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "gridtext/sink.h"
#include "gridtext/table.h"

int main() {
  const std::vector<std::vector<std::string>> data = {
      {"Alfred", "15", "10/20", "(10.32, 56.21, 30.25)"},
      {"Beelzebub", "30", "30/50", "(11.32, 57.21, 31.25)"},
      {"Pokey", "19", "20/20", "(12.32, 54.21, 33.25)"},
  };

  // Declared before the table that writes to it, so it is destroyed after the table.
  gridtext::FdSink out(STDOUT_FILENO);
  gridtext::Table table = gridtext::NewWriter(out);
  table.SetHeader({"Name", "Speed", "Power", "Location"});
  table.AppendBulk(data);
  table.Render();

  // Asked after Render, the last call that writes to it, so one check covers the whole table; the
  // value is an errno, which strerror puts into words.
  if (out.Error() != 0) {
    gridtext::FdSink err(STDERR_FILENO);
    err.Write(std::string("roster: write error: ") + std::strerror(out.Error()) + "\n");
    return 1;
  }
  return 0;
}
