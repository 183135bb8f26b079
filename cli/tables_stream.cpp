// Tables with --stream: each written from its Nth record on, closed with its
// bottom rule at its end or at a bad record.
#include <string>
#include <utility>

#include "cli/tables.h"
#include "gridtext/text.h"

namespace cli {

bool Tables::start() {
  if (!checkPicks(!t_.table)) return false;
  if (tablesWritten_ > 0) out_.Write(layout_.newLine);
  ++tablesWritten_;
  t_.started = true;
  if (!t_.table) madeOfKept();  // which the table writes
  return true;
}

bool Tables::StopStream(std::string message) {
  if (!t_.started && !start()) return false;
  t_.table->Render();
  return fail(std::move(message), 1);
}

bool Tables::streamRecord(Fields fields, int64_t line, bool plain) {
  if (fields.size() > t_.widest && picks_.ToLastColumn()) {
    return StopStream(gridtext::SafeMessage(file_) + ":" + std::to_string(line) + ": " + std::to_string(fields.size()) +
                      " fields, more than the " + std::to_string(t_.widest) + " the streamed table was made for");
  }
  putRecord(fields, plain);
  return true;
}

bool Tables::endStreamed() {
  if (!t_.started && !t_.hasHeader && t_.rows == 0) return true;
  if (!t_.started && !start()) return false;
  t_.table->Render();
  t_ = Current();
  return true;
}

}  // namespace cli
