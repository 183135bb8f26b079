// A 128-bit integer for sums of widths and squared gaps that can pass 64
// bits. Internal to gridtext; may change between releases.
#ifndef GRIDTEXT_INTERNAL_INT128_H_
#define GRIDTEXT_INTERNAL_INT128_H_

namespace gridtext::internal {

__extension__ typedef __int128 Int128;

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_INT128_H_
