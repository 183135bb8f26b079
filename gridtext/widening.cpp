/*
 * Four passes over the columns draw on one shrinking `room`, so the order of the passes, and of
 * the columns within each, decides who is served; zero or negative room grants nothing.
 */
#include "gridtext/widening.h"

#include <algorithm>

namespace gridtext {

int64_t Widened(int64_t need, int64_t mW) {
  // Adding 3 before the integer division rounds the quarter up: 5 becomes 5 + 2 = 7.
  const int64_t more = need + (need + 3) / 4;
  return need <= mW ? std::min(more, mW) : more;
}

std::vector<int64_t> WidenedWidths(std::span<const int64_t> widths, std::span<const int64_t> needs,
                                   std::span<const int64_t> least, int64_t mW, int64_t room) {
  std::vector<int64_t> next(widths.begin(), widths.end());
  const size_t n = std::min(widths.size(), needs.size());
  // True only for columns widened here to their full need; one that already held its cell stays
  // false and gets no extra quarter.
  std::vector<bool> whole(n, false);
  for (size_t c = 0; c < std::min(n, least.size()); ++c) {
    const int64_t more = std::min(least[c], needs[c]) - next[c];
    if (more > 0 && more <= room) {
      room -= more;
      next[c] += more;
      whole[c] = next[c] == needs[c];
    }
  }
  for (size_t c = 0; c < n; ++c) {
    if (needs[c] > next[c] && needs[c] - next[c] <= room) {
      room -= needs[c] - next[c];
      next[c] = needs[c];
      whole[c] = true;
    }
  }
  // A cell that must wrap wraps in as much as the limit leaves, before any
  // column makes room for later rows.
  for (size_t c = 0; c < n && room > 0; ++c) {
    if (needs[c] > next[c]) {
      next[c] += room;
      room = 0;
    }
  }
  for (size_t c = 0; c < n && room > 0; ++c) {
    if (!whole[c]) continue;
    const int64_t more = std::min(Widened(next[c], mW) - next[c], room);
    next[c] += more;
    room -= more;
  }
  return next;
}

}  // namespace gridtext
