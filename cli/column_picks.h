// The columns --columns picks from a table, by number, range or header name,
// in the order given: where each picked cell comes from, and whether the
// picks name columns the table lacks.
//
//   cli::ColumnPicks picks(settings.columns);  // -k name,3-
//   picks.Place(header);                        // names found in the header
//   picks.Count(fields.size());                 // cells of a row of that many fields
//   picks.Column(k);                            // the field the k-th cell shows
#ifndef GRIDTEXT_CLI_COLUMN_PICKS_H_
#define GRIDTEXT_CLI_COLUMN_PICKS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"

namespace cli {

// A header's fields one after another, to tell an equal header and find
// the columns --columns names.
struct Header {
  std::string text;
  std::vector<size_t> ends;
  size_t size() const { return ends.size(); }
  std::string_view operator[](size_t i) const {
    const size_t from = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(from, ends[i] - from);
  }
};

class ColumnPicks {
 public:
  // The picks must outlive the object; none picks every column.
  explicit ColumnPicks(const std::vector<ColumnPick>& picks);

  // Whether every column is shown as it is, in its place.
  bool All() const { return picks_.empty(); }
  // Whether a range runs to the last column, or no pick is given: then a
  // record wider than the table's first ones shows more cells.
  bool ToLastColumn() const { return toLastColumn_; }
  // Whether a new last column, as a key first seen late, would be shown:
  // only a range to the last column shows it.
  bool ShowNewColumn() const { return showNewColumn_; }
  // Whether the picks depend on the table's width beyond a last range to
  // its last column: then the records wait until it is known.
  bool WaitForWidth() const;

  // Picks by the header (null: none) before the table's width is known:
  // names found in it, a last range to the last column taking what each
  // record has. A name it lacks picks nothing in this table: another
  // table may have it (Unnamed).
  void Place(const Header* header);
  // Checks the picks against a table of n columns and its header (null:
  // none); "" when every column they number is there, else the message,
  // beginning "FILE: ", `file` shown as messages show it. A name the header
  // lacks picks nothing, as for Place. With `fix`, the picks are then those
  // of n columns.
  std::string Check(size_t n, const Header* header, std::string_view file, bool fix);
  // Whether picks are given and none of them is placed: the table shows
  // none of its columns.
  bool None() const { return !picks_.empty() && picked_.empty() && pickedFrom_ == SIZE_MAX; }
  // After every table: "" when each name picks a column of one table at
  // least, else the message for the first that none has, after `tables`
  // tables, the last from `file` ("FILE: no column 'x'" after one).
  std::string Unnamed(size_t tables, std::string_view file) const;
  // Frees the room of the picks placed.
  void Release() { picked_ = std::vector<size_t>(); }

  // Cells of a row of n fields, and the field its k-th cell shows (n or
  // more for one the row lacks).
  size_t Count(size_t n) const { return picked_.size() + (pickedFrom_ < n ? n - pickedFrom_ : 0); }
  size_t Column(size_t k) const {
    const size_t fixed = picked_.size();
    return k < fixed ? picked_[k] : pickedFrom_ + (k - fixed);
  }

 private:
  // Adds to `picked` the column of the header that pick i names, if it has
  // one, and notes that a table had it.
  void pickName(size_t i, const Header* header, std::vector<size_t>& picked);

  const std::vector<ColumnPick>& picks_;
  std::vector<bool> named_;  // whether a table has had the column each pick names
  bool toLastColumn_ = false;
  bool showNewColumn_ = false;
  std::vector<size_t> picked_;    // the columns, in order, before a range to the last
  size_t pickedFrom_ = SIZE_MAX;  // where that range starts, if the picks end with one
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_COLUMN_PICKS_H_
