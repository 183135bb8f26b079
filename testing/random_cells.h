// Random cells for the tables' property tests: words of every kind the
// measuring knows, and what breaks tables on real text; a table of them
// rendered, and what the tests read back from the lines it prints.
#ifndef GRIDTEXT_TESTING_RANDOM_CELLS_H_
#define GRIDTEXT_TESTING_RANDOM_CELLS_H_

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/internal/escapes.h"
#include "gridtext/number.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"

namespace testing_support {

using Rows = std::vector<std::vector<std::string>>;

// Random cells: words of every kind the measuring knows, joined by spaces or
// line breaks.
class CellMaker {
 public:
  explicit CellMaker(uint32_t seed) : rng_(seed) {}
  std::string Cell() {
    static const char* kWords[] = {
        "a",     "bb",   "ccc",   "word", "漢字", "é", "e\u0301", "\x1b[31mred\x1b[0m", "15", "-7",
        "1,234.5", "0.25", "x.y", "first_name", "ς", "\u0345", "\t", "", "\u3000", ".5", "+5", "1e5",
        "12:00:01", "\x1b[0m",
        "averyveryverylongwordthatiswiderthanthirtycolumns"};
    std::string s;
    for (int n = Below(8); n > 0; --n) {
      if (!s.empty() || Below(6) == 0) s += Below(5) == 0 ? "\n" : " ";
      s += kWords[Below(std::size(kWords))];
    }
    return s;
  }
  Rows Table(size_t maxCols, size_t maxRows) {
    Rows rows(static_cast<size_t>(Below(maxRows + 1)));
    for (auto& r : rows) {
      r.resize(static_cast<size_t>(Below(maxCols + 1)));
      for (auto& c : r) c = Cell();
    }
    return rows;
  }
  int Below(size_t n) { return static_cast<int>(rng_() % n); }

 private:
  std::mt19937 rng_;
};

// Whether a line holds a value (IsValueWord) wider than the narrowest
// streamed column, which is shown whole past its column's edge.
inline bool HoldsAWideValue(std::string_view line) {
  for (size_t from = 0; from <= line.size();) {
    const size_t end = std::min(line.find(' ', from), line.size());
    const std::string_view word = line.substr(from, end - from);
    if (gridtext::DisplayWidth(word) > 2 && gridtext::internal::IsValueWord(word)) return true;
    from = end + 1;
  }
  return false;
}

// Whether a colour sequence is still set at the end of `line`: a table's
// lines must each close what their cells open.
inline bool EndsColoured(std::string_view line) {
  bool set = false;
  for (size_t pos = 0; pos < line.size(); ++pos) {
    const size_t n = gridtext::internal::AnsiLengthAt(line, pos);
    if (n == 0 || line[pos + n - 1] != 'm') continue;
    const std::string_view seq = line.substr(pos, n);
    set = seq != "\x1b[0m" && seq != "\x1b[m";
    if (set) {
      // Any colour is set until a reset; a later one does not undo it.
      size_t reset = std::min(line.find("\x1b[0m", pos), line.find("\x1b[m", pos));
      if (reset == std::string_view::npos) return true;
      pos = reset;
      set = false;
      continue;
    }
    pos += n - 1;
  }
  return set;
}

inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// Cells with what breaks tables on real text: colours left open, pipes and
// backslashes, long words and CJK without spaces.
inline std::string RealCell(CellMaker& make) {
  static const char* kExtras[] = {"\x1b[1m", "\x1b[0;31mbold", "a|b", "c\\d", "\\", "\u6F22\u5B57\u304B\u306A\u6F22\u5B57",
                                  "/usr/share/doc/averylongpath", "\x1b[m", "2004-03-05", "10.0.0.1:8080"};
  std::string s = make.Cell();
  for (int k = make.Below(3); k > 0; --k) {
    if (make.Below(2)) s += ' ';
    s += kExtras[make.Below(std::size(kExtras))];
  }
  return s;
}

// The table of `header` (unless empty) and `rows`, each appended in turn,
// rendered once into a string.
inline std::string Rendered(const gridtext::Options& o, const std::vector<std::string>& header, const Rows& rows) {
  gridtext::StringSink out;
  gridtext::Table t = gridtext::NewWriter(out, o);
  if (!header.empty()) t.SetHeader(header);
  for (const auto& r : rows) t.Append(r);
  t.Render();
  return out.Text();
}

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_RANDOM_CELLS_H_
