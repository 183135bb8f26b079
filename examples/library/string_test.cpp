// A table rendered into a string, as a unit test checks one: StringSink
// collects the text, Take moves it out.
#include <cstdio>
#include <string>

#include "gridtext/sink.h"
#include "gridtext/table.h"

std::string Inventory() {
  gridtext::StringSink out;
  gridtext::Table t = gridtext::NewWriter(out);
  t.SetHeader({"item", "qty"});
  t.AppendRow("apple", 3);
  t.AppendRow("pear", 12.5);
  t.Render();
  return out.Take();
}

int main() {
  const std::string want =
      "+-------+------+\n"
      "| ITEM  | QTY  |\n"
      "+-------+------+\n"
      "| apple |    3 |\n"
      "| pear  | 12.5 |\n"
      "+-------+------+\n";
  const std::string got = Inventory();
  if (got != want) {
    std::fprintf(stderr, "string_test: got\n%swant\n%s", got.c_str(), want.c_str());
    return 1;
  }
  std::puts("string_test: the table is as expected");
  return 0;
}
