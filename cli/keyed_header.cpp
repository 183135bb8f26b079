/*
 * Holds back a file's keyed records until its columns are known, then gives Tables the header
 * followed by those records. AddKeyed spools while unsettled and forwards directly afterwards;
 * settle makes the switch, called at the stream count, on a pause or at the file's end. EndKeyed
 * also resets the state for the next file.
 */
#include "cli/keyed_header.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/tables.h"
#include "gridtext/text.h"

namespace cli {

bool KeyedHeader::AddKeyed(Fields keys, Fields fields, int64_t line) {
  if (!tables_.Error().empty()) return false;
  if (settled_) {
    if (settings_.stream && fields.size() > count_) {
      if (!showNewColumn_) return tables_.Add(fields.first(count_), line);  // not shown
      if (GrowsColumns(settings_)) {
        // With count_ 2 and five keys, only keys[2] to keys[4] are passed on, so count_ is raised
        // after this.
        tables_.AddKeys(keys.subspan(count_));
        count_ = keys.size();
        return tables_.Add(fields, line);
      }
      return tables_.StopStream(gridtext::SafeMessage(tables_.File()) + ":" + std::to_string(line) + ": new key '" +
                                gridtext::SafeMessage(keys[count_]) + "', not among the " + std::to_string(count_) +
                                " columns the streamed table was made for");
    }
    return tables_.Add(fields, line);
  }
  rows_.push(fields, TextBytes(fields));
  count_ = keys.size();
  // Copied, as the views end with the call; each call's keys extend the last's, so only the new
  // tail is added.
  for (size_t i = keys_.size(); i < keys.size(); ++i) keys_.emplace_back(keys[i]);
  const std::optional<size_t>& stream = settings_.stream;
  if (stream && rows_.records() >= std::max<size_t>(*stream, 1)) return settle(keys);
  return true;
}

bool KeyedHeader::EndKeyed(Fields keys) {
  const bool settled = std::exchange(settled_, false);
  keys_.clear();
  if (!tables_.Error().empty()) return false;
  if (settled || rows_.records() == 0) return true;
  count_ = keys.size();
  const bool more = settle(keys);
  settled_ = false;
  return more;
}

bool KeyedHeader::Settle() {
  if (settled_ || rows_.records() == 0) return true;
  const std::vector<std::string_view> keys(keys_.begin(), keys_.end());
  return settle(keys);
}

bool KeyedHeader::settle(Fields keys) {
  settled_ = true;
  tables_.HeaderNext();
  if (!tables_.Add(keys.first(count_), 0)) return false;
  keys_.clear();  // the header has them
  bool more = true;
  std::vector<std::string_view> fields;
  // Once a record is refused the rest are skipped, but draining goes on so that their blocks are
  // freed.
  rows_.drain([&](const RecordSpool::Record& r) {
    if (!more) return;
    fields.resize(r.size());
    for (size_t i = 0; i < r.size(); ++i) fields[i] = r[i];
    more = tables_.Add(fields, 0);
  });
  return more;
}

}  // namespace cli
