#include "cli/column_picks.h"

#include <algorithm>

#include "gridtext/text.h"
#include "gridtext/util.h"

namespace cli {
namespace {

// The column of the header named `name`, or else titled so (as --title
// prints it, and the note under a table with columns left out names it),
// or the header's size.
size_t Named(const Header* header, std::string_view name) {
  const size_t n = header != nullptr ? header->size() : 0;
  size_t j = 0;
  while (j < n && (*header)[j] != name) ++j;
  if (j < n) return j;
  j = 0;
  while (j < n && gridtext::Title((*header)[j]) != name) ++j;
  return j;
}

}  // namespace

ColumnPicks::ColumnPicks(const std::vector<ColumnPick>& picks) : picks_(picks), named_(picks.size(), false) {
  toLastColumn_ = picks_.empty();
  showNewColumn_ = picks_.empty();
  for (const ColumnPick& pick : picks_) {
    toLastColumn_ = toLastColumn_ || pick.last == 0;
    showNewColumn_ = showNewColumn_ || (pick.name.empty() && pick.last == 0);
  }
}

bool ColumnPicks::WaitForWidth() const {
  for (size_t i = 0; i < picks_.size(); ++i) {
    if (picks_[i].name.empty() && picks_[i].last == 0 && i + 1 < picks_.size()) return true;
  }
  return false;
}

void ColumnPicks::pickName(size_t i, const Header* header, std::vector<size_t>& picked) {
  const size_t j = Named(header, picks_[i].name);
  if (header == nullptr || j == header->size()) return;
  named_[i] = true;
  picked.push_back(j);
}

void ColumnPicks::Place(const Header* header) {
  // The columns before a last range to the last column stand where they
  // are whatever the width; the range's take what each record has.
  picked_.clear();
  pickedFrom_ = picks_.empty() ? 0 : SIZE_MAX;
  for (size_t i = 0; i < picks_.size(); ++i) {
    const ColumnPick& pick = picks_[i];
    if (!pick.name.empty()) {
      pickName(i, header, picked_);
    } else if (pick.last == 0) {
      pickedFrom_ = static_cast<size_t>(pick.first) - 1;
    } else {
      for (int64_t j = pick.first; j <= pick.last; ++j) picked_.push_back(static_cast<size_t>(j) - 1);
    }
  }
}

std::string ColumnPicks::Check(size_t n, const Header* header, std::string_view file, bool fix) {
  std::vector<size_t> picked;
  if (picks_.empty()) {
    if (!fix) return {};  // every column, whatever their number
    picked.reserve(n);
    for (size_t j = 0; j < n; ++j) picked.push_back(j);
  }
  const auto where = [&] { return gridtext::SafeMessage(file) + ": "; };
  for (size_t i = 0; i < picks_.size(); ++i) {
    const ColumnPick& pick = picks_[i];
    if (!pick.name.empty()) {
      pickName(i, header, picked);
      continue;
    }
    const auto first = static_cast<size_t>(pick.first);
    const size_t last = pick.last == 0 ? std::max(n, first) : static_cast<size_t>(pick.last);
    if (last > n) {
      return where() + "no column " + std::to_string(first > n ? first : last) + " (the table has " +
             std::to_string(n) + ")";
    }
    for (size_t j = first; j <= last; ++j) picked.push_back(j - 1);
  }
  if (fix) {
    picked_ = std::move(picked);
    pickedFrom_ = SIZE_MAX;
  }
  return {};
}

std::string ColumnPicks::Unnamed(size_t tables, std::string_view file) const {
  for (size_t i = 0; i < picks_.size(); ++i) {
    if (picks_[i].name.empty() || named_[i] || tables == 0) continue;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + s.
    std::string message = tables == 1 ? gridtext::SafeMessage(file) + ": " : std::string();
    message += "no column '";
    message += gridtext::SafeMessage(picks_[i].name);
    message += '\'';
    if (tables > 1) message += " in any of the " + std::to_string(tables) + " tables";
    return message;
  }
  return {};
}

}  // namespace cli
