// Bytes: a search quicker on the short texts cells are, and a text repeated.
// Internal to gridtext; may change between releases.
#ifndef GRIDTEXT_INTERNAL_BYTES_H_
#define GRIDTEXT_INTERNAL_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gridtext::internal {

// s.find(c, from), quicker on short texts.
size_t FindByte(std::string_view s, char c, size_t from = 0);

// Appends n copies of s. Throws std::length_error past the string's limit.
void AppendRepeated(std::string& out, std::string_view s, uint64_t n);

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_BYTES_H_
