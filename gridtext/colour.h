// Colour carried across the lines of one cell, so that a colour opened on one
// line paints that line's text and the cell's next lines, never the frame,
// the padding or the cells beside it. Not installed.
//
//   ColourCarry carry;  // per cell: Clear(), then Next() for each line in order
//   carry.Next("\x1b[31mred")  // prefix "", closes: the line ends red
//   carry.Next("still")        // prefix "\x1b[31m", closes
//   carry.Next("red\x1b[0m")   // prefix "\x1b[31m", does not close
#ifndef GRIDTEXT_COLOUR_H_
#define GRIDTEXT_COLOUR_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace gridtext::internal {

// What follows a line that ends with a colour set, before its padding.
inline constexpr std::string_view kColourReset = "\x1b[0m";

// The colour sequences are the `ansi` sequences ending in 'm', found left to
// right; a reset is exactly ESC "[0m" or ESC "[m", and every other colour
// sequence (ESC "[0;31m" included) is kept until the next reset.
class ColourCarry {
 public:
  struct Line {
    // The sequences kept from the lines before, in order: they go at the
    // start of the line's text, after any left padding. Valid until the
    // next call.
    std::string_view prefix;
    // Whether sequences are still kept at the line's end: then kColourReset
    // goes right after its text.
    bool closes;
  };

  // Forgets what was kept: a new cell begins. Keeps the room.
  void Clear() {
    kept_.clear();
    from_ = 0;
  }

  // Walks the next line of the cell. A line without an ESC byte costs a
  // memchr, and nothing more while no colour is kept.
  Line Next(std::string_view line) {
    if (from_ > 0) Compact();
    // memchr wants a valid pointer even for no bytes.
    if (line.empty() || std::memchr(line.data(), '\x1b', line.size()) == nullptr) {
      return {kept_, !kept_.empty()};
    }
    return NextWithEscapes(line);
  }

  // Whether a colour is kept after the lines walked so far.
  bool Open() const { return kept_.size() > from_; }

 private:
  void Compact();
  Line NextWithEscapes(std::string_view line);

  // kept_[from_, end) is what the next line starts with; kept_[0, from_)
  // is a prefix already handed out, dropped on the next call.
  std::string kept_;
  size_t from_ = 0;
};

// Whether a line walked alone, with nothing carried into it, ends with a
// colour set (ColourCarry's `closes`), without keeping anything.
bool LeavesColourSet(std::string_view line);

}  // namespace gridtext::internal

#endif  // GRIDTEXT_COLOUR_H_
