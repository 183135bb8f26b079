/*
 * Builds table frames as Style values from a few glyphs and drawing flags. One constexpr table
 * pairs each preset name with its builder, which runs anew at every successful lookup, so the
 * caller gets a Style of its own to alter.
 */
#include "gridtext/style.h"

#include <array>

namespace gridtext {
namespace {

// A box-drawing frame: corners and junctions of the top, middle and bottom
// rules (left, junction, right), then the horizontal and vertical glyphs.
Style Box(std::array<const char*, 3> top, std::array<const char*, 3> mid,
          std::array<const char*, 3> bottom, const char* horizontal, const char* vertical) {
  Style s;
  s.top = {top[0], horizontal, top[1], top[2], true};
  s.header = s.row = {mid[0], horizontal, mid[1], mid[2], true};
  s.bottom = {bottom[0], horizontal, bottom[1], bottom[2], true};
  s.left = s.separator = s.right = vertical;
  return s;
}

Style Markdown() {
  Style s = GlyphStyle("|", "-", "|");
  // The header rule alone stays drawn: it is the delimiter line that Markdown needs under the
  // header.
  s.top.draw = s.bottom.draw = s.row.draw = false;
  s.alignMarks = true;
  s.markdown = true;
  return s;
}

Style Plain() {
  Style s = GlyphStyle("", "", "");
  // GlyphStyle turns draw on for all four rules even when its glyphs are empty, so it is cleared
  // here.
  s.top.draw = s.header.draw = s.row.draw = s.bottom.draw = false;
  return s;
}

struct Preset {
  std::string_view name;
  Style (*build)();
};

// Every preset, once: the names, the lookup and the command's help follow it.
constexpr Preset kPresets[] = {
    {"ascii", [] { return GlyphStyle("+", "-", "|"); }},
    {"light", [] { return Box({"┌", "┬", "┐"}, {"├", "┼", "┤"}, {"└", "┴", "┘"}, "─", "│"); }},
    {"heavy", [] { return Box({"┏", "┳", "┓"}, {"┣", "╋", "┫"}, {"┗", "┻", "┛"}, "━", "┃"); }},
    {"double", [] { return Box({"╔", "╦", "╗"}, {"╠", "╬", "╣"}, {"╚", "╩", "╝"}, "═", "║"); }},
    {"rounded", [] { return Box({"╭", "┬", "╮"}, {"├", "┼", "┤"}, {"╰", "┴", "╯"}, "─", "│"); }},
    {"markdown", Markdown},
    {"plain", Plain},
};

// A span needs the names side by side, while kPresets interleaves them with pointers; they are
// copied at compile time, in the same order.
constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kPresets)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kPresets[i].name;
  return names;
}();

}  // namespace

// One glyph serves as both ends and junction: "+", "-", "|" gives rules like +---+---+ between |
// edges.
Style GlyphStyle(const std::string& center, const std::string& row, const std::string& column) {
  Style s;
  s.top = s.header = s.row = s.bottom = {center, row, center, center, true};
  s.left = s.separator = s.right = column;
  return s;
}

// The match is exact and case-sensitive: "ASCII" yields nullopt.
std::optional<Style> StyleNamed(std::string_view name) {
  for (const Preset& p : kPresets) {
    if (p.name == name) return p.build();
  }
  return std::nullopt;
}

// The view is of static storage, so it stays valid after the call.
std::span<const std::string_view> StyleNames() { return kNames; }

}  // namespace gridtext
