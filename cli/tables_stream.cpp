// Tables with --stream: each written from its Nth record on, closed with its
// bottom rule at its end or at a bad record.
#include <string>
#include <utility>

#include "cli/tables.h"
#include "gridtext/text.h"

namespace cli {

bool Tables::start(bool rowsFollow) {
  if (!checkPicks(true)) return false;
  if (picks_.None()) {
    leaveOut();
    t_.started = true;
    return true;
  }
  // A last range to the last column stays open, for columns to come.
  if (GrowsColumns(settings_) && !picks_.WaitForWidth()) picks_.Place(t_.hasHeader ? &t_.header : nullptr);
  if (tablesWritten_ > 0) out_.Write(layout_.newLine);
  ++tablesWritten_;
  t_.started = true;
  // With rows to follow, the table starts with the last record kept;
  // without, it is written whole at its end, as without streaming.
  madeOfKept(rowsFollow ? std::max<size_t>(t_.kept.records(), 1) : std::max<size_t>(*settings_.stream, 1));
  return true;
}

bool Tables::Settle() {
  if (!settings_.stream || status_ != 0) return status_ == 0;
  if (!keyed_.Settle()) return false;
  return t_.started || t_.rows == 0 || start(true);
}

bool Tables::StopStream(std::string message) {
  if (!t_.started && !start(false)) return false;
  if (t_.table) t_.table->Render();
  return fail(std::move(message), 1);
}

bool Tables::streamRecord(Fields fields, int64_t line, bool plain) {
  if (t_.leftOut) return true;
  if (fields.size() > t_.widest && GrowsColumns(settings_)) {
    t_.widest = fields.size();
  } else if (fields.size() > t_.widest && picks_.ToLastColumn()) {
    return StopStream(gridtext::SafeMessage(file_) + ":" + std::to_string(line) + ": " + std::to_string(fields.size()) +
                      " fields, more than the " + std::to_string(t_.widest) + " the streamed table was made for");
  }
  putRecord(fields, plain, making_, *t_.table);
  return true;
}

bool Tables::endStreamed() {
  if (!t_.started && !t_.hasHeader && t_.rows == 0) return true;
  if (!t_.started && !start(false)) return false;
  ++tablesEnded_;
  lastFile_ = t_.file;
  if (t_.table) t_.table->Render();
  t_ = Current();
  return true;
}

}  // namespace cli
