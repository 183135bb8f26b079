// A process list with its numbers aligned: values of any type as cells, and
// ALIGN_AUTO lining each numeric column up on its decimal points.
#include <unistd.h>

#include <cstdint>

#include "gridtext/sink.h"
#include "gridtext/table.h"

struct Process {
  const char* command;
  int pid;
  double cpu;
  int64_t rssKiB;
};

int main() {
  const Process processes[] = {
      {"bash", 4211, 0.5, 5120},
      {"postgres: writer", 812, 12.25, 1048576},
      {"sshd", 1, 0, 7936},
  };
  gridtext::BufferedFdSink out(STDOUT_FILENO);
  gridtext::Options o;
  o.align = gridtext::ALIGN_AUTO;
  gridtext::Table t = gridtext::NewWriter(out, o);
  t.SetHeader({"command", "pid", "cpu %", "rss KiB"});
  for (const Process& p : processes) t.AppendRow(p.command, p.pid, p.cpu, p.rssKiB);
  t.Render();
  return out.Close() == 0 ? 0 : 1;
}
