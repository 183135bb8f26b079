// Display width: the terminal columns of a code point and of a text, read
// from the generated tables (gridtext/unicode_tables.h). Internal to
// gridtext; util.h has the public DisplayWidth. May change between releases.
#ifndef GRIDTEXT_INTERNAL_WIDTH_H_
#define GRIDTEXT_INTERNAL_WIDTH_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "gridtext/internal/utf8.h"

namespace gridtext::internal {

// Columns of one code point, with the East Asian mode given.
int CodePointWidth(char32_t cp, bool eastAsian);

// Columns of `s` without removing escape sequences; the mode is given, or the
// process's own.
int64_t StringWidth(std::string_view s, bool eastAsian);
int64_t StringWidth(std::string_view s);

// DisplayWidth with the East Asian mode given; *controls, when given, tells
// whether s holds an ASCII control character or DEL (an escape, a line break).
int64_t DisplayWidth(std::string_view s, bool eastAsian, bool* controls = nullptr);

// DisplayWidth itself, with the process's mode: util.cpp's DisplayWidth is a
// jump here, where the check for short printable ASCII is inline.
int64_t DisplayWidth(std::string_view s);

// The combining marks that count zero columns.
std::span<const CodePointRange> CombiningRanges();

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_WIDTH_H_
