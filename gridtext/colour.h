// Colour carried across the lines of one cell, so that a colour opened on one
// line paints that line's text and the cell's next lines, never the frame,
// the padding or the cells beside it. Not installed.
//
//   ColourCarry carry;  // per cell: Clear(), then Next() for each line in order
//   carry.Next("\x1b[1ma\x1b[31mred")  // prefix "", closes: the line ends bold red
//   carry.Next("still")               // prefix "\x1b[1;31m", closes
//   carry.Next("red\x1b[0m")          // prefix "\x1b[1;31m", does not close
#ifndef GRIDTEXT_COLOUR_H_
#define GRIDTEXT_COLOUR_H_

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace gridtext::internal {

// What follows a line that ends with a colour set, before its padding.
inline constexpr std::string_view kColourReset = "\x1b[0m";

// The graphic rendition a run of colour sequences leaves set: each attribute
// and colour once, so that what a line starts with stays short however many
// sequences came before it. Parameters of `ansi` sequences ending in 'm' are
// read as terminals read them: 0 (or none) resets, 22 ends both 1 and 2, 39
// the foreground, "38;5;N" and "38;2;R;G;B" are one colour, and so on; a
// parameter it does not know is kept, once, until a reset.
class Rendition {
 public:
  // Applies the parameters of one sequence, ESC "[" params "m".
  void Apply(std::string_view params);
  bool Plain() const { return flags_ == 0 && font_ == 0 && fg_[0] == 0 && bg_[0] == 0 && ul_[0] == 0 && others_.none(); }
  // One sequence that sets all of it from the terminal's defaults ("" when
  // Plain).
  void AppendTo(std::string& out) const;

 private:
  using Colour = char[17];  // "38;2;255;255;255" at the most, NUL-ended
  void SetColour(Colour& colour, std::string_view text);
  uint32_t flags_ = 0;  // the attributes on, by kFlags' order
  uint8_t font_ = 0;    // 11 to 19 for an alternative font, else 0
  Colour fg_ = {}, bg_ = {}, ul_ = {};
  std::bitset<1000> others_;  // parameters not known, as written
};

// The colour sequences are the `ansi` sequences ending in 'm', found left to
// right, and what they leave set carries to the next line.
class ColourCarry {
 public:
  struct Line {
    // What the lines before left set, as one sequence: it goes at the start
    // of the line's text, after any left padding. Valid until the next call.
    std::string_view prefix;
    // Whether a colour may still be set at the line's end: then
    // kColourReset goes right after its text. A colour sequence other than
    // a reset (ESC "[0m", ESC "[m") after the last one counts, whatever it
    // sets.
    bool closes;
  };

  // Forgets what was set: a new cell begins. Keeps the room.
  void Clear() {
    state_ = Rendition();
    set_.clear();
  }

  // Walks the next line of the cell. A line without an ESC byte costs a
  // memchr.
  Line Next(std::string_view line) {
    // memchr wants a valid pointer even for no bytes.
    if (line.empty() || std::memchr(line.data(), '\x1b', line.size()) == nullptr) return {set_, !set_.empty()};
    return NextWithEscapes(line);
  }

  // Whether a colour is set after the lines walked so far: what the next
  // line starts with.
  bool Open() const { return !set_.empty(); }

 private:
  Line NextWithEscapes(std::string_view line);

  Rendition state_;
  std::string set_;     // state_ as one sequence
  std::string prefix_;  // what the last line with escapes started with
};

}  // namespace gridtext::internal

#endif  // GRIDTEXT_COLOUR_H_
