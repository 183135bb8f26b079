// Text from files and other programs shown on a terminal without letting it
// steer the terminal or shift a table's frame, as the gridtext command shows
// every cell (and a table with Options::safeText does), and the byte scans
// that tell plain text quickly.
//
//   gridtext::SafeText("a\x1b]0;title\x07")   // == "a^[]0;title^G"
//   gridtext::SafeText("\x1b[31mred")         // == "\x1b[31mred\x1b[0m"
//   gridtext::SafeCell("\x1b[31mred")         // == "\x1b[31mred": a table closes it
//   gridtext::SafeText("caf\xe9 \xe2\x80\xae")  // == "caf\\xe9 <U+202E>"
//   gridtext::SafeMessage("a.csv\n")          // == "a.csv^J"
//
// Nothing here keeps state; each function may be called from any thread.
// Those returning a std::string throw std::bad_alloc when memory runs out.
#ifndef GRIDTEXT_TEXT_H_
#define GRIDTEXT_TEXT_H_

// MSVC keeps __cplusplus at 199711L unless asked; _MSVC_LANG is its real value.
#if __cplusplus < 202002L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#error "gridtext needs C++20: compile with -std=c++20"
#endif

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gridtext/ascii_scan.h"

namespace gridtext {

// `text` as a table shows a cell of it with Options::safeText:
//  - a line feed kept: it is a line break of the cell;
//  - a tab as one space;
//  - ESC kept where it starts a colour (ESC '[', numbers of up to three
//    digits split by ';', then 'm') whose every parameter ESC[0m undoes
//    (0-9, 21-49, 51-55, 58, 59, 73-75, 90-97, 100-107; 38, 48 and 58
//    followed by 5;N or 2;R;G;B, each 0-255); an erase in line (ESC [K,
//    [0K, [1K or [2K, which GNU tools write after each colour) dropped; a
//    colour in the colon form whose semicolon form means the same
//    (38:5:N, 38:2::R:G:B and 38:2:R:G:B, 48 and 58 alike, 4:0 as 24 and
//    4:1 to 4:5 as 4) written in the semicolon form; and ESC as "^["
//    otherwise, so that cursor moves, screen clears, window titles,
//    clipboard writes (ESC ] ...) and modes that ESC[0m leaves on (SGR 10
//    to 12 switch the Linux console's character set) are printed, not
//    obeyed;
//  - every other C0 control as '^' and the character 64 above it ("\r" is
//    "^M", "\0" is "^@"), DEL as "^?";
//  - the C1 controls U+0080..U+009F, which some terminals obey as ESC
//    sequences (U+009B is a CSI), as `cat -v` shows their 8-bit codes:
//    "M-^@" .. "M-^_" (U+009B is "M-^[");
//  - each byte that is not part of valid UTF-8 as "\x" and two lower-case
//    hex digits ("\xff"), so that no 8-bit terminal reads a raw C1 byte and
//    no byte is measured a column that a terminal draws as nothing; a
//    backslash in the text stays as it is;
//  - the bidirectional controls (U+061C, U+200E, U+200F, U+202A..U+202E,
//    U+2066..U+2069), which can reorder a line, frame included, and the
//    format characters that the width rules count a column but terminals
//    draw as nothing (U+0600..U+0605, U+06DD, U+08E2, U+2060..U+2064,
//    U+110BD, U+110CD, U+13430..U+13438, U+1BCA0..U+1BCA3, U+1D173..U+1D17A,
//    U+E0001, U+E0020..U+E007F), and those that they count nothing but
//    terminals draw a column wide (the soft hyphen U+00AD, U+070F, the
//    brackets U+27E6..U+27ED and U+2985..U+2986), as "<U+" and four to six
//    upper-case hex digits and ">"; the joiners U+200C and U+200D pass;
//  - everything else as it is.
// A colour left set at a line's end is not closed: a table closes it there
// and opens it again on the cell's next line.
std::string SafeCell(std::string_view text);

// Whether SafeCell(text) differs from `text`. Inline for short printable
// ASCII, which most cells are.
bool NeedsSafeCellSlowly(std::string_view text);
inline bool NeedsSafeCell(std::string_view text) {
  if (text.size() <= internal::kShortText && internal::scan::ShortPrintable(text.data(), text.size())) {
    return false;
  }
  return NeedsSafeCellSlowly(text);
}

// SafeCell for text a caller prints itself: a colour still set at the end
// of a line is closed there (ESC "[0m" before the line feed, or at the end)
// and set again at the start of the next line, as a table does within a
// cell, so that it paints nothing after the text.
std::string SafeText(std::string_view text);

// SafeCell for a file name or an option value in a message, which must stay
// one line and colourless: a line feed is "^J", a tab "^I", and every ESC "^[".
std::string SafeMessage(std::string_view text);

// The length of the colour sequence at text[pos] that SafeCell passes as it
// is (the colours above, in the semicolon form), or 0.
size_t SafeColourLengthAt(std::string_view text, size_t pos);

// Whether every byte of `text` is printable ASCII (0x20..0x7E), which a
// terminal shows as it is and each byte one column wide.
inline bool PrintableAscii(std::string_view text) {
  if (text.size() <= internal::kShortText) return internal::scan::ShortPrintable(text.data(), text.size());
  size_t i = 0;
  for (; text.size() - i >= 16; i += 16) {
    if (internal::scan::PrintableMask16(text.data() + i) != 0xFFFF) return false;
  }
  return internal::scan::ShortPrintable(text.data() + i, text.size() - i);
}

// Sixteen bytes at a time, for a caller's own scans (the command splits
// tab-separated lines and tells plain records in one pass); each reads
// exactly the 16 bytes at p. Bit k is set when p[k] is printable ASCII;
// when p[k] is c or d.
inline uint32_t PrintableMask16(const char* p) { return internal::scan::PrintableMask16(p); }
inline uint32_t ByteMask16(const char* p, char c, char d) { return internal::scan::ByteMask16(p, c, d); }

}  // namespace gridtext

#endif  // GRIDTEXT_TEXT_H_
