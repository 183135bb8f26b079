// Prints the library's style names, one a line, for the completion test to
// compare with what the completion offers.
#include <cstdio>

#include "gridtext/table.h"

int main() {
  for (std::string_view name : gridtext::StyleNames()) {
    std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
  }
  return 0;
}
