#include "gridtext/markdown.h"

#include <array>
#include <cstdint>
#include <vector>

#include "gridtext/internal/escapes.h"

namespace gridtext::internal {
namespace {

// What a character next to a delimiter run counts as for emphasis, as a set:
// a byte of a character past ASCII may be any of the three, since telling
// Unicode's white space and punctuation apart is not worth a table here; a
// run is then escaped where it might be emphasis, which only costs a '\'.
enum : unsigned { kSpace = 1, kPunct = 2, kOther = 4 };

bool Punctuation(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

unsigned ClassOf(unsigned char c) {
  if (c == ' ' || c == '\t' || c == '\v' || c == '\f') return kSpace;
  // A line break is written as "<br>": a '>' before what follows, a '<'
  // after what precedes it.
  if (c == '\n' || c == '\r' || Punctuation(c)) return kPunct;
  if (c >= 0x80) return kSpace | kPunct | kOther;
  return kOther;
}

struct Flanks {
  bool open = false, close = false;
};

// Whether a run of `c` between `before` and `after` (class sets; a cell's
// ends count as white space) may open or close emphasis or strikethrough,
// by CommonMark's flanking rules, '_' with its own.
Flanks FlanksOf(char c, unsigned before, unsigned after) {
  Flanks f;
  for (unsigned b : {kSpace, kPunct, kOther}) {
    if ((before & b) == 0) continue;
    for (unsigned a : {kSpace, kPunct, kOther}) {
      if ((after & a) == 0) continue;
      const bool left = a != kSpace && (a != kPunct || b != kOther);
      const bool right = b != kSpace && (b != kPunct || a != kOther);
      if (c == '_') {
        f.open = f.open || (left && (!right || b == kPunct));
        f.close = f.close || (right && (!left || a == kPunct));
      } else {
        f.open = f.open || left;
        f.close = f.close || right;
      }
    }
  }
  return f;
}

bool LineBreak(char c) { return c == '\n' || c == '\r'; }

// Marks in `escape` the runs of `c` in `cell` that may be emphasis (or, for
// '~', strikethrough): those that may open with one that may close after
// them, and those that may close with one that may open before them. The
// rules of matching beyond that (lengths, multiples of three, nesting) are
// left out: a run they would leave alone is escaped all the same.
void MarkDelimiterRuns(std::string_view cell, char c, const std::vector<bool>& inSequence,
                       std::vector<bool>& escape) {
  // A neighbour in an escape sequence may be anything to a renderer.
  auto classAt = [&](size_t at) {
    return inSequence[at] ? kSpace | kPunct | kOther : ClassOf(static_cast<unsigned char>(cell[at]));
  };
  struct Run {
    size_t from, to;
    Flanks flanks;
  };
  std::vector<Run> runs;
  for (size_t at = cell.find(c); at != std::string_view::npos; at = cell.find(c, at)) {
    size_t to = at;
    while (to < cell.size() && cell[to] == c) ++to;
    const unsigned before = at == 0 ? kSpace : classAt(at - 1);
    const unsigned after = to == cell.size() ? kSpace : classAt(to);
    runs.push_back({at, to, FlanksOf(c, before, after)});
    at = to;
  }
  std::vector<bool> marked(runs.size(), false);
  bool opener = false;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].flanks.close && opener) marked[i] = true;
    opener = opener || runs[i].flanks.open;
  }
  bool closer = false;
  for (size_t i = runs.size(); i-- > 0;) {
    if (runs[i].flanks.open && closer) marked[i] = true;
    closer = closer || runs[i].flanks.close;
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    if (!marked[i]) continue;
    for (size_t k = runs[i].from; k < runs[i].to; ++k) escape[k] = true;
  }
}

// Marks every backtick when two runs of them are as long: one could open a
// code span that the other closes.
void MarkCodeSpans(std::string_view cell, std::vector<bool>& escape) {
  std::vector<size_t> lengths;
  bool pair = false;
  for (size_t at = cell.find('`'); at != std::string_view::npos && !pair; at = cell.find('`', at)) {
    size_t to = at;
    while (to < cell.size() && cell[to] == '`') ++to;
    for (size_t n : lengths) pair = pair || n == to - at;
    lengths.push_back(to - at);
    at = to;
  }
  if (!pair) return;
  for (size_t at = 0; at < cell.size(); ++at) {
    if (cell[at] == '`') escape[at] = true;
  }
}

bool Alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Alnum(char c) { return (c >= '0' && c <= '9') || Alpha(c); }

// Marks the characters that GFM could read as markup where they stand, other
// than the delimiter runs and backticks: an extended autolink's ':' or '.'
// among them, since GFM takes such a link's characters as written, escapes
// included, so that they could not be escaped within it.
void MarkOthers(std::string_view cell, std::vector<bool>& escape) {
  const size_t n = cell.size();
  const size_t lastClose = cell.find_last_of("]");
  const size_t firstOpen = cell.find('[');
  // Where the last '>' is, a line break's "<br>" counted.
  const size_t lastGt = cell.find_last_of(">\n\r");
  for (size_t at = 0; at < n; ++at) {
    const char c = cell[at];
    switch (c) {
      case '|':
        escape[at] = true;
        break;
      case '\\':
        // Before punctuation (or the '<' of a line break's "<br>") it would
        // escape it; before anything else it is text.
        escape[at] = at + 1 < n && (Punctuation(static_cast<unsigned char>(cell[at + 1])) || LineBreak(cell[at + 1]));
        break;
      case '[':
        escape[at] = lastClose != std::string_view::npos && lastClose > at;
        break;
      case ']':
        escape[at] = firstOpen < at;
        break;
      case '<':
        // A tag, a comment or an autolink starts with a character other
        // than white space right after the '<', and ends at a '>'.
        escape[at] = at + 1 < n && ClassOf(static_cast<unsigned char>(cell[at + 1])) != kSpace &&
                     lastGt != std::string_view::npos && lastGt > at;
        break;
      case '&': {
        // An entity: "&" letters, digits or '#', then ';'.
        size_t end = at + 1;
        while (end < n && (Alnum(cell[end]) || cell[end] == '#')) ++end;
        escape[at] = end > at + 1 && end < n && cell[end] == ';';
        break;
      }
      case ':':
        // GFM links "http://…" as the text is read, backslashes and all: an
        // escaped ':' keeps it text.
        escape[at] = at > 0 && Alpha(cell[at - 1]) && cell.substr(at + 1, 2) == "//";
        break;
      case '.':
        // So for "www.": an escaped '.' keeps it text.
        escape[at] = at >= 3 && cell.substr(at - 3, 3) == "www";
        break;
      default:
        break;
    }
  }
}

}  // namespace

bool MarkdownAsIs(std::string_view cell) {
  // Per byte: 1 where it may be escaped or written otherwise, 2 where it may
  // only in "://" and "www.".
  static constexpr auto kKind = [] {
    std::array<uint8_t, 256> t{};
    for (const char c : std::string_view("\\|\n\r*_`[]<&~")) t[static_cast<unsigned char>(c)] = 1;
    t[':'] = t['.'] = 2;
    return t;
  }();
  unsigned seen = 0;
  for (const char c : cell) seen |= kKind[static_cast<unsigned char>(c)];
  if ((seen & 1) != 0) return false;
  return (seen & 2) == 0 || (cell.find("://") == std::string_view::npos && cell.find("www.") == std::string_view::npos);
}

void MarkdownCell(std::string_view cell, std::string& out) {
  if (MarkdownAsIs(cell)) {
    out.append(cell);
    return;
  }
  // Escape sequences (colours, OSC links) are kept whole for the terminal:
  // nothing in them is escaped but a '\\' that a reader would take for an
  // escape and a '|' that would end the cell, and a renderer makes nothing
  // of them.
  std::vector<bool> inSequence(cell.size(), false);
  EscapeFinder sequences(cell);
  for (size_t at = cell.find('\x1b'); at != std::string_view::npos; at = cell.find('\x1b', at + 1)) {
    const size_t n = sequences.LengthAt(at);
    for (size_t k = at; k < at + n; ++k) inSequence[k] = true;
    if (n > 0) at += n - 1;
  }
  std::vector<bool> escape(cell.size(), false);
  MarkOthers(cell, escape);
  MarkCodeSpans(cell, escape);
  for (char c : {'*', '_', '~'}) MarkDelimiterRuns(cell, c, inSequence, escape);
  for (size_t at = 0; at < cell.size(); ++at) {
    const char c = cell[at];
    if (LineBreak(c)) {
      if (c == '\r' && at + 1 < cell.size() && cell[at + 1] == '\n') ++at;
      out += "<br>";
      continue;
    }
    if (escape[at] && (!inSequence[at] || c == '\\' || c == '|')) out += '\\';
    out += c;
  }
}

}  // namespace gridtext::internal
