// Shows text from untrusted files and command lines on a terminal without
// letting it steer the terminal or shift the frame: whatever a terminal would
// obey, or draw otherwise than its width is measured, comes out in a visible
// form, as `cat -v` and `less` print it.
//
//   cli::Visible("a\x1b]0;title\x07")     // == "a^[]0;title^G"
//   cli::Visible("\x1b[31mred\x1b[0m")     // unchanged: a colour
//   cli::Visible("\x1b[38:5:9mx\x1b[K")    // == "\x1b[38;5;9mx"
//   cli::Visible("caf\xe9 \xe2\x80\xae")   // == "caf\\xe9 <U+202E>"
#ifndef GRIDTEXT_CLI_VISIBLE_H_
#define GRIDTEXT_CLI_VISIBLE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "gridtext/ascii_scan.h"

namespace cli {

// The length of the colour sequence at s[pos] (ESC '[', up to three digits in
// groups separated by ';', then 'm'), or 0 when there is none: the library's
// escape sequences that end in 'm', and of those only the ones whose every
// parameter ESC[0m undoes (0-9, 21-49, 51-55, 58, 59, 73-75, 90-97, 100-107;
// 38, 48 and 58 followed by 5;N or 2;R;G;B, each 0-255). SGR 10 to 12, for
// one, switch the Linux console's character set, which outlives the table.
// The library's other sequences (ESC [...K, erase in line) drive the
// terminal, so they are not passed.
size_t ColourSequenceAt(std::string_view s, size_t pos);

// Whether Visible(cell) would change the cell. Inline for short printable
// ASCII, which most cells are.
bool NeedsVisibleSlowly(std::string_view cell);
inline bool NeedsVisible(std::string_view cell) {
  if (cell.size() <= gridtext::internal::kShortText &&
      gridtext::internal::scan::ShortPrintable(cell.data(), cell.size())) {
    return false;
  }
  return NeedsVisibleSlowly(cell);
}

// `cell` with
//  - a line feed kept: it is a line break of the cell;
//  - a tab as one space;
//  - ESC kept where it starts a sequence that ColourSequenceAt accepts;
//    an erase in line (ESC [K, [0K, [1K or [2K, which GNU tools write after
//    each colour) dropped; a colour in the colon form whose semicolon form
//    means the same (38:5:N, 38:2::R:G:B and 38:2:R:G:B, 48 and 58 alike,
//    4:0 as 24 and 4:1 to 4:5 as 4) written in the semicolon form; and ESC
//    as "^[" otherwise, so that cursor moves, screen clears, window titles,
//    clipboard writes (ESC ] ...) and modes that ESC[0m leaves on are
//    printed, not obeyed;
//  - every other C0 control as '^' and the character 64 above it ("\r" is
//    "^M", "\0" is "^@"), DEL as "^?";
//  - the C1 controls U+0080..U+009F, which some terminals obey as ESC
//    sequences (U+009B is a CSI), as `cat -v` shows their 8-bit codes:
//    "M-^@" .. "M-^_" (U+009B is "M-^[");
//  - each byte that is not part of valid UTF-8 as "\x" and two lower-case
//    hex digits ("\xff"), so that no 8-bit terminal reads a raw C1 byte and
//    no byte is measured a column that a terminal draws as nothing; a
//    backslash in the cell stays as it is;
//  - the bidirectional controls (U+061C, U+200E, U+200F, U+202A..U+202E,
//    U+2066..U+2069), which can reorder a line, frame included, and the format
//    characters that the width rules count a column but terminals draw as
//    nothing (U+0600..U+0605, U+06DD, U+08E2, U+2060..U+2064, U+110BD,
//    U+110CD, U+13430..U+13438, U+1BCA0..U+1BCA3, U+1D173..U+1D17A, U+E0001,
//    U+E0020..U+E007F), and those that they count nothing but terminals
//    draw a column wide (the soft hyphen U+00AD, U+070F, the brackets
//    U+27E6..U+27ED and U+2985..U+2986), as "<U+" and four to six
//    upper-case hex digits and ">"; the joiners U+200C and U+200D pass;
//  - everything else as it is.
std::string Visible(std::string_view cell);

// Visible for a file name or an option value in a message, which must stay
// one line and colourless: a line feed is "^J", a tab "^I", and every ESC "^[".
std::string VisibleInMessage(std::string_view text);

}  // namespace cli

#endif  // GRIDTEXT_CLI_VISIBLE_H_
