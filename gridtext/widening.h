// How a streamed table's columns widen for a row they do not hold: a column
// takes what its cell needs and a quarter more while the table stays within
// its limit, so that it widens a few times, not once a character; what the
// limit leaves no room for wraps in its column. Internal to gridtext.
#ifndef GRIDTEXT_WIDENING_H_
#define GRIDTEXT_WIDENING_H_

#include <cstdint>
#include <span>
#include <vector>

namespace gridtext {

// Room for a table without a width limit, far from overflowing when added to.
inline constexpr int64_t kNoLimit = INT64_MAX / 4;

// `need` and a quarter more, rounded up; no more than `mW` when `need` is no
// more than that, as cells wrap there.
int64_t Widened(int64_t need, int64_t mW);

// The widths of a streamed table's next block, from those of its current one
// and what a row's cells need in them (no more than the width where a cell
// fits), `room` being how many columns the table may still widen by (negative
// past its limit, kNoLimit without one). First each column takes the least
// its cell needs with words broken and values whole (`least`, none where
// shorter), in column order while the room lasts, so that no column's need
// costs another a value; then, in column order, each column whose need fits
// the room left takes it; then the first that cannot have all of
// its need takes what room is left, and wraps in it; then those that had
// their need take a quarter more (Widened) while the room lasts. No width
// narrows.
std::vector<int64_t> WidenedWidths(std::span<const int64_t> widths, std::span<const int64_t> needs,
                                   std::span<const int64_t> least, int64_t mW, int64_t room);

}  // namespace gridtext

#endif  // GRIDTEXT_WIDENING_H_
