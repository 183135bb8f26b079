/*
 * Prints the table text that PluginTable returns.
 */
#include <cstdio>
#include <string>

std::string PluginTable();

int main() {
  // The temporary string lives until fputs returns.
  std::fputs(PluginTable().c_str(), stdout);
  return 0;
}
