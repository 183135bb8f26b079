// Shows cells from untrusted files on a terminal without letting them steer
// it: control characters come out in caret notation, as `cat -v` prints
// them, and are then measured at the width they show.
//
//   cli::Visible("a\x1b]0;title\x07")     // == "a^[]0;title^G"
//   cli::Visible("\x1b[31mred\x1b[0m")     // unchanged: a colour
#ifndef GRIDTEXT_CLI_VISIBLE_H_
#define GRIDTEXT_CLI_VISIBLE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// The length of the colour sequence at s[pos] (ESC '[', up to three digits in
// groups separated by ';', then 'm'), or 0 when there is none. The width
// rules also leave ESC [...K (erase line) and ESC [...| out of a width; those
// drive the terminal, so they are shown, not passed.
size_t ColourSequenceAt(std::string_view s, size_t pos);

// Whether Visible(cell) would change the cell.
bool NeedsVisible(std::string_view cell);

// `cell` with
//  - a line feed kept: it is a line break of the cell;
//  - a tab as one space;
//  - ESC kept where it starts a sequence that ColourSequenceAt accepts, and
//    as "^[" otherwise, so that cursor moves, screen clears, window titles
//    and clipboard writes (ESC ] ...) are printed, not obeyed;
//  - every other C0 control as '^' and the character 64 above it ("\r" is
//    "^M", "\0" is "^@"), DEL as "^?";
//  - the C1 controls U+0080..U+009F, which some terminals obey as ESC
//    sequences (U+009B is a CSI), as `cat -v` shows their 8-bit codes:
//    "M-^@" .. "M-^_" (U+009B is "M-^[");
//  - everything else, invalid UTF-8 included, as it is.
std::string Visible(std::string_view cell);

}  // namespace cli

#endif  // GRIDTEXT_CLI_VISIBLE_H_
