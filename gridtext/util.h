// Text measurement and formatting for table cells: display width in terminal
// columns, header titles and padding to a column width.
//
//   gridtext::DisplayWidth("\x1b[31m漢字\x1b[0m")  // == 4
//   gridtext::Title("first_name")                  // == "FIRST NAME"
//   gridtext::Pad("NAME", " ", 9)                  // == "  NAME   "
//
// Errors and threads: these write nothing, and throw only what std::string
// does (std::bad_alloc, std::length_error). Any thread may call them at
// once: the East Asian width mode is read once, by a function-local static.
#ifndef GRIDTEXT_UTIL_H_
#define GRIDTEXT_UTIL_H_

// MSVC keeps __cplusplus at 199711L unless asked; _MSVC_LANG is its real value.
#if __cplusplus < 202002L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#error "gridtext needs C++20: compile with -std=c++20"
#endif

#include <cstdint>
#include <string>
#include <string_view>

namespace gridtext {

// The version of the Unicode data the width, case and white-space tables were
// built from, such as "13.0.0".
extern const std::string_view kUnicodeVersion;

// Returns the number of terminal columns `s` occupies once its colour and
// erase-line sequences (ESC '[' digits and ';' then 'm', '|' or 'K') are
// removed. These count 0: the non-printing code points (U+0000-001F,
// U+007F-009F, U+00AD, U+070F, U+180B-180E, U+200B-200F, U+2028-202E,
// U+206A-206F, U+D800-DFFF, U+FEFF, U+FFF9-FFFB, U+FFFE-FFFF), the combining
// marks of the combining table (the nonspacing and enclosing marks of blocks
// such as U+0300-036F; see tools/gen_unicode_tables.py) and the brackets
// U+27E6-27ED and U+2985-2986. Other marks and format characters, such as the
// Hebrew points from U+0591, count 1. Wide and fullwidth East Asian characters
// count 2, everything else 1. Ambiguous-width and private-use characters
// count 2 in the East Asian mode, which is read once from the environment:
// GRIDTEXT_EAST_ASIAN=1 forces it on, any other non-empty value off;
// otherwise LC_ALL, LC_CTYPE or LANG decide (ja/ko/zh UTF-8 locales and CJK
// legacy encodings turn it on). An invalid UTF-8 byte counts as U+FFFD.
// Allocates nothing unless `s` is over 128 bytes and holds an escape sequence.
int64_t DisplayWidth(std::string_view s);

// Formats a header text: '_' becomes a space, '.' becomes a space unless both
// its neighbours are digits or spaces ("rev1.2" keeps its point, "a.b" does
// not), white space is trimmed from both ends, and every code point is
// upper-cased by its simple one-to-one mapping ('ß' stays 'ß'). A non-empty
// name that trims to nothing gives " "; "" gives "". Invalid UTF-8 bytes come
// out as U+FFFD. Escape sequences found in `name` as given (CSI: ESC '['
// parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final byte
// 0x40-0x7E; OSC: ESC ']' up to the first BEL or ESC '\') are kept byte for
// byte, so colours, cursor commands and hyperlink addresses mean what they
// did; they are not neighbours of a '.', which is judged by the code points
// around them ("1", a colour, ".5" keeps its point). An OSC without its end,
// or a CSI broken by another byte, is text like any other.
std::string Title(std::string_view name);

// Centres `s` in `width` columns with copies of `pad` (each copy counting as
// one step of the gap), the odd copy going to the right: Pad("ab", "*", 5) ==
// "*ab**". A text already `width` columns wide or wider is returned unchanged,
// never cut. Like std::string, throws std::length_error or std::bad_alloc
// when the result cannot be held.
std::string Pad(std::string_view s, std::string_view pad, int64_t width);

// Like Pad, but all copies of `pad` go after `s` (left-justified).
std::string PadRight(std::string_view s, std::string_view pad, int64_t width);

// Like Pad, but all copies of `pad` go before `s` (right-justified).
std::string PadLeft(std::string_view s, std::string_view pad, int64_t width);

}  // namespace gridtext

#endif  // GRIDTEXT_UTIL_H_
