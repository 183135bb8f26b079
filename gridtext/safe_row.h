// A row's cells made safe for Options::safeText, as Table::Append and
// Table::Batch::Append both take them. Internal to gridtext.
#ifndef GRIDTEXT_SAFE_ROW_H_
#define GRIDTEXT_SAFE_ROW_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/text.h"
#include "gridtext/util.h"

namespace gridtext {

// A row's cells as Options::safeText shows them: those SafeCell changes, or
// all when they are titles, made again; views of them and of the others.
class SafeRow {
 public:
  template <class Cells>
  static bool Needed(const Cells& cells, bool titles) {
    if (titles) return true;
    for (const auto& c : cells) {
      if (NeedsSafeCell(c)) return true;
    }
    return false;
  }

  template <class Cells>
  SafeRow(const Cells& cells, bool titles) {
    made_.reserve(cells.size());  // the views into it must not move
    views_.reserve(cells.size());
    for (const auto& c : cells) {
      std::string_view v(c);
      if (titles) {
        made_.push_back(SafeCell(Title(v)));
        v = made_.back();
      } else if (NeedsSafeCell(v)) {
        made_.push_back(SafeCell(v));
        v = made_.back();
      }
      views_.push_back(v);
    }
  }
  std::span<const std::string_view> cells() const { return views_; }

 private:
  std::vector<std::string> made_;
  std::vector<std::string_view> views_;
};

}  // namespace gridtext

#endif  // GRIDTEXT_SAFE_ROW_H_
