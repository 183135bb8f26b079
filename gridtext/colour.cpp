#include "gridtext/colour.h"

#include <charconv>

#include "gridtext/internal/escapes.h"
#include "gridtext/internal/sgr.h"

namespace gridtext::internal {
namespace {

// The attributes a parameter turns on, one bit each, in the order they are
// written back; those of one kind exclude each other (a second underline
// style replaces the first).
struct Attribute {
  uint8_t code;
  uint32_t excludes;  // bits it turns off as it turns on
};
constexpr Attribute kAttributes[] = {
    {1, 0},          {2, 0},       {3, 0},       {4, 1u << 4},  {21, 1u << 3}, {5, 1u << 6},
    {6, 1u << 5},    {7, 0},       {8, 0},       {9, 0},        {20, 0},       {26, 0},
    {51, 1u << 13},  {52, 1u << 12}, {53, 0},    {60, 0},       {61, 0},       {62, 0},
    {63, 0},         {64, 0},      {73, 1u << 21}, {74, 1u << 20},
};

// The parameters that turn attributes off, and which.
struct Ending {
  uint8_t code;
  uint32_t ends;
};
constexpr Ending kEndings[] = {
    {22, 1u << 0 | 1u << 1}, {23, 1u << 2 | 1u << 10}, {24, 1u << 3 | 1u << 4}, {25, 1u << 5 | 1u << 6},
    {27, 1u << 7},           {28, 1u << 8},            {29, 1u << 9},           {50, 1u << 11},
    {54, 1u << 12 | 1u << 13}, {55, 1u << 14},         {65, 0x1Fu << 15},       {75, 1u << 20 | 1u << 21},
};

void AppendNumber(std::string& out, unsigned n) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace

void Rendition::SetColour(Colour& colour, std::string_view text) {
  // Callers pass at most "38;2;" and three numbers below 1000.
  const size_t n = std::min(text.size(), sizeof(Colour) - 1);
  std::memcpy(colour, text.data(), n);
  colour[n] = 0;
}

void Rendition::Apply(std::string_view params) {
  // ESC "[m" resets, as ESC "[0m" does.
  if (params.empty()) {
    *this = Rendition();
    return;
  }
  // A malformed item ends the sequence, as terminals read it.
  SgrReader reader(params);
  SgrItem item;
  while (reader.Next(&item) == SgrReader::kItem) {
    const unsigned v = item.code < 0 ? 0 : static_cast<unsigned>(item.code);
    if (v == 0) {
      *this = Rendition();
    } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
      std::string s;
      AppendNumber(s, v);
      SetColour(fg_, s);
    } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
      std::string s;
      AppendNumber(s, v);
      SetColour(bg_, s);
    } else if (v == 39) {
      fg_[0] = 0;
    } else if (v == 49) {
      bg_[0] = 0;
    } else if (v == 59) {
      ul_[0] = 0;
    } else if (v == 38 || v == 48 || v == 58) {
      // An indexed or a direct colour, its numbers in the item.
      std::string s;
      AppendNumber(s, v);
      s += item.kind == 5 ? ";5" : ";2";
      for (int k = 0; k < (item.kind == 5 ? 1 : 3); ++k) {
        s += ';';
        AppendNumber(s, static_cast<unsigned>(item.parts[k]));
      }
      SetColour(v == 38 ? fg_ : v == 48 ? bg_ : ul_, s);
    } else if (v == 10) {
      font_ = 0;
    } else if (v >= 11 && v <= 19) {
      font_ = static_cast<uint8_t>(v);
    } else {
      bool known = false;
      for (size_t b = 0; b < std::size(kAttributes) && !known; ++b) {
        if (kAttributes[b].code != v) continue;
        flags_ = (flags_ & ~kAttributes[b].excludes) | 1u << b;
        known = true;
      }
      for (const Ending& e : kEndings) {
        if (e.code != v) continue;
        flags_ &= ~e.ends;
        known = true;
      }
      if (!known) others_.set(v);  // v < 1000: at most three digits
    }
  }
}

void Rendition::AppendTo(std::string& out) const {
  if (Plain()) return;
  const size_t start = out.size();
  out += "\x1b[";
  auto param = [&](unsigned v) {
    if (out.size() > start + 2) out += ';';
    AppendNumber(out, v);
  };
  for (size_t b = 0; b < std::size(kAttributes); ++b) {
    if (flags_ & 1u << b) param(kAttributes[b].code);
  }
  if (font_ != 0) param(font_);
  for (const Colour* c : {&fg_, &bg_, &ul_}) {
    if ((*c)[0] == 0) continue;
    if (out.size() > start + 2) out += ';';
    out += *c;
  }
  for (unsigned v = 0; v < others_.size(); ++v) {
    if (others_.test(v)) param(v);
  }
  out += 'm';
}

ColourCarry::Line ColourCarry::NextWithEscapes(std::string_view line) {
  prefix_.swap(set_);
  bool changed = false;
  // Closed after any colour sequence that is not a reset, even one that sets
  // nothing new ("39"): a reset too many costs four bytes, one too few
  // paints the frame.
  bool closes = !prefix_.empty();
  for (size_t at = line.find('\x1b'); at != std::string_view::npos; at = line.find('\x1b', at)) {
    // Other `ansi` sequences hold no second ESC: the search passes them from
    // their first byte.
    const size_t n = ColourLengthAt(line, at);
    if (n == 0) {
      ++at;
      continue;
    }
    const std::string_view params = line.substr(at + 2, n - 3);
    state_.Apply(params);
    changed = true;
    closes = !(params.empty() || params == "0");
    at += n;
  }
  set_.clear();
  if (changed) {
    state_.AppendTo(set_);
  } else {
    set_ = prefix_;
  }
  return {prefix_, closes || !set_.empty()};
}

}  // namespace gridtext::internal
