#include "gridtext/printer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gridtext/internal/int128.h"
#include "gridtext/small_copy.h"

namespace gridtext {
namespace {

bool Blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// A bound past this asks no room: each term of a bound stays below a
// quarter of what size_t holds, so that their sum cannot wrap.
constexpr size_t kQuarter = SIZE_MAX / 4;

}  // namespace

void Printer::Edge::set(std::string_view s) {
  text.assign(s);
  std::memset(block, 0, sizeof block);
  if (!s.empty() && s.size() <= sizeof block) std::memcpy(block, s.data(), s.size());
}

// Lays lines out in room with kSlack bytes to spare past their bound: stores
// of 16 bytes may run past what they are worth, and what runs over is
// written again by what follows.
template <bool kExtras>
class Printer::InRoom {
 public:
  explicit InRoom(char* to) : to_(to) {}
  char* end() const { return to_; }

  void left(const Edge& e) { edge(e); }
  void separator(const Edge& e) { edge(e); }
  void cell(int padBefore, const Placed& p, int padAfter) {
    spaces(static_cast<size_t>(padBefore + p.before));
    if constexpr (kExtras) copy(p.lead);
    copy(p.text);
    if constexpr (kExtras) copy(p.tail);
    spaces(static_cast<size_t>(p.after + padAfter));
  }
  void end(std::string_view end) { copy(end); }

 private:
  static constexpr char kSpaces[17] = "                ";
  void edge(const Edge& e) {
    const size_t n = e.text.size();
    if (n <= sizeof e.block) {
      std::memcpy(to_, e.block, sizeof e.block);
    } else {
      std::memcpy(to_, e.text.data(), n);
    }
    to_ += n;
  }
  void spaces(size_t count) {
    std::memcpy(to_, kSpaces, 16);
    std::memcpy(to_ + 16, kSpaces, 16);
    for (size_t k = 32; k < count; k += 16) std::memcpy(to_ + k, kSpaces, 16);
    to_ += count;
  }
  void copy(std::string_view s) {
    internal::CopySmall(to_, s.data(), s.size());
    to_ += s.size();
  }

  char* to_;
};

// Puts a line to the sink in the pieces its grouping makes, each as it is
// complete.
class Printer::PieceByPiece {
 public:
  PieceByPiece(Sink& out, Grouping grouping, const std::string& newLine, std::string& piece)
      : out_(out), grouping_(grouping), newLine_(newLine), piece_(piece) {
    piece_.clear();
  }

  void left(const Edge& e) {
    if (!e.text.empty()) out_.Put(e.text);
  }
  void separator(const Edge& e) {
    if (grouping_ == Grouping::kEachColumn) {
      piece_ += e.text;  // the column before ends with it
      putColumn();
    } else if (!e.text.empty()) {
      out_.Put(e.text);
    }
  }
  void cell(int padBefore, const Placed& p, int padAfter) {
    const auto before = static_cast<size_t>(p.before), after = static_cast<size_t>(p.after);
    if (grouping_ == Grouping::kEachColumn) {
      piece_.append(static_cast<size_t>(padBefore) + before, ' ');
      piece_ += p.lead;
      piece_ += p.text;
      piece_ += p.tail;
      piece_.append(after + static_cast<size_t>(padAfter), ' ');
      inColumn_ = true;
      return;
    }
    if (padBefore) out_.Put(" ");
    if (before > 0 || after > 0 || !p.lead.empty() || !p.tail.empty()) {
      piece_.assign(before, ' ');
      piece_ += p.lead;
      piece_ += p.text;
      piece_ += p.tail;
      piece_.append(after, ' ');
      out_.Put(piece_);
    } else {
      out_.Put(p.text);
    }
    if (padAfter) out_.Put(" ");
  }
  void end(std::string_view end) {
    const std::string_view closing = end.substr(0, end.size() - newLine_.size());
    if (grouping_ == Grouping::kEachColumn) {
      if (inColumn_) {
        piece_ += closing;
        putColumn();
      }
    } else if (!closing.empty()) {
      out_.Put(closing);
    }
    out_.Put(newLine_);
  }

 private:
  void putColumn() {
    out_.Put(piece_);
    piece_.clear();
    inColumn_ = false;
  }

  Sink& out_;
  Grouping grouping_;
  const std::string& newLine_;
  std::string& piece_;
  bool inColumn_ = false;  // kEachColumn: a column's piece is being made
};

Printer::Printer(Sink& out, const CellStore& store, const Layout& layout, const std::string& newLine)
    : out_(&out), store_(&store), layout_(layout), newLine_(newLine) {
  if (layout.leftEdge) leftEdge_.set(layout.leftV);
  sepEdge_.set(layout.sepV);
  // The scratch is sized before anything is written: the widest piece a
  // data line makes is its column's width and the most bytes a row holds.
  size_t rowBytes = 0;
  bool extras = false;
  const StoredCell* cells = store.cellsFrom(0);
  for (const Row& row : store.rows()) {
    const size_t bytes = store.rowBytes(row, cells, boundCarry_);
    cells += row.count;
    rowBytes = std::max(rowBytes, bytes);
    allRowBytes_ = bytes > SIZE_MAX - allRowBytes_ ? SIZE_MAX : allRowBytes_ + bytes;
    extras = extras || row.extras;
  }
  reserveScratch(layout.blanks.size(), rowBytes, layout.longestTitle());
  if (extras) carries_.resize(layout.columns());
}

Printer::Printer(Sink& out, const Layout& layout, const std::string& newLine)
    : out_(&out), store_(nullptr), layout_(layout), newLine_(newLine) {
  if (layout.leftEdge) leftEdge_.set(layout.leftV);
  sepEdge_.set(layout.sepV);
  reserveScratch(layout.blanks.size(), 0, 0);
}

Printer::Printer(const Printer& model, Sink& out) : Printer(model) {
  out_ = &out;
  // A copied string keeps its text, not its capacity.
  piece_.reserve(model.piece_.capacity());
  run_.reserve(model.run_.capacity());
  ruleLeft_.text.reserve(model.ruleLeft_.text.capacity());
  ruleJunction_.text.reserve(model.ruleJunction_.text.capacity());
  ruleEnd_.reserve(model.ruleEnd_.capacity());
}

void Printer::reserveScratch(size_t widest, size_t rowBytes, size_t title) {
  const Layout& layout = layout_;
  size_t piece = std::max(widest + rowBytes, widest + title + layout.sepV.size() + layout.rightV.size() + 2);
  size_t run = 0, left = 0, junction = 0, end = 0;
  for (const RuleText* r : {&layout.topRule, &layout.headerRule, &layout.rowRule, &layout.bottomRule}) {
    // A run of the column's padded width in glyphs (or spaces), with its marks.
    run = std::max(run, (widest + 2) * std::max<size_t>(r->horizontal.size(), 1) + 2);
    piece = std::max(piece, run + std::max(r->junction.size(), r->right.size()));
    left = std::max(left, r->left.size());
    junction = std::max(junction, r->junction.size());
    end = std::max(end, r->right.size() + newLine_.size());
  }
  piece_.reserve(piece);
  run_.reserve(run);
  ruleLeft_.text.reserve(left);
  ruleJunction_.text.reserve(junction);
  ruleEnd_.reserve(end);
}

size_t Printer::sizeBound() const {
  using internal::Int128;
  auto ruleSize = [&](const RuleText& r) { return Int128(r.draw ? layout_.ruleBytes(r) + newLine_.size() : 0); };
  const size_t n = layout_.columns();
  Int128 total = ruleSize(layout_.topRule) + ruleSize(layout_.bottomRule);
  if (layout_.headerHeight > 0) {
    total += ruleSize(layout_.headerRule) + Int128(layout_.headerHeight) * layout_.lineBound(n);
    total += layout_.titleBytes();
  }
  size_t printed = 0;
  const StoredCell* cells = store_->cellsFrom(0);
  for (const Row& row : store_->rows()) {
    const size_t height = heightOf(row, cells);
    cells += row.count;
    printed += height > 0;
    total += Int128(height) * layout_.lineBound(layout_.cellsOf(row.count)) + layout_.markBytes(row.count);
  }
  total += allRowBytes_;
  total += layout_.leftOutNote.size();
  if (printed > 0) total += ruleSize(layout_.rowRule) * Int128(printed - 1);
  if (repeatEvery_ > 0 && layout_.headerHeight > 0 && printed > 1) {
    // A header is repeated at most before each row but the first, and in
    // every repeatEvery_ lines at most once, its own lines among them.
    Int128 repeats = Int128(printed - 1);
    const size_t heading = layout_.headerHeight + 1;
    if (repeatEvery_ > heading) {
      Int128 lines = Int128(3 + heading) + Int128(printed) * 2;  // rules included
      cells = store_->cellsFrom(0);
      for (const Row& row : store_->rows()) {
        lines += Int128(heightOf(row, cells));
        cells += row.count;
      }
      repeats = std::min(repeats, lines / Int128(repeatEvery_ - heading));
    }
    total += repeats * (ruleSize(layout_.headerRule) + Int128(layout_.headerHeight) * layout_.lineBound(n) +
                        Int128(layout_.titleBytes()));
  }
  return total > Int128(SIZE_MAX) ? SIZE_MAX : static_cast<size_t>(total);
}

template <bool kEndsWithText, class Out, class Place>
inline void Printer::composeLine(Out& out, const Frame& frame, size_t count, Place place) const {
  out.left(frame.left);
  for (size_t c = 0; c < count; ++c) {
    if (c > 0) out.separator(frame.separator);
    const Placed p = place(c);
    if (frame.padded) {
      const int after = layout_.padAfter(c, count);
      // A line that ends with its text has no blank before a last cell
      // that shows none.
      const bool none =
          kEndsWithText && after == 0 && p.before == 0 && p.text.empty() && p.lead.empty() && p.tail.empty();
      out.cell(none ? 0 : layout_.padBefore(c), p, after);
    } else {
      out.cell(0, p, 0);
    }
  }
  // A line of no columns has no closing edge.
  out.end(count > 0 ? frame.end : std::string_view(newLine_));
}

template <bool kExtras, class Lines>
inline void Printer::write(size_t bound, Grouping grouping, Lines lines) {
  if (bound <= kQuarter) {
    if (char* to = out_->Room(bound + kSlack)) {
      out_->Commit(lines(InRoom<kExtras>(to)).end());
      return;
    }
  }
  lines(PieceByPiece(*out_, grouping, newLine_, piece_));
}

void Printer::printLine(const RuleText& r) {
  ruleLeft_.set(r.left);
  ruleJunction_.set(r.junction);
  ruleEnd_.assign(r.right);
  ruleEnd_ += newLine_;
  const Frame frame{ruleLeft_, ruleJunction_, ruleEnd_, false};
  ++sinceHeading_;
  write<false>(layout_.ruleBytes(r) + newLine_.size(), Grouping::kEachColumn, [&](auto out) {
    composeLine(out, frame, layout_.columns(), [&](size_t c) {
      layout_.run(r, c, run_);
      return Placed{0, run_, 0};
    });
    return out;
  });
}

void Printer::printHeading() {
  const size_t height = layout_.headerHeight;
  sinceHeading_ += height;
  for (size_t line = 0; line < height; ++line) {
    size_t n = layout_.columns();
    if (layout_.endsAtText()) {
      while (n > 0 && Blank(layout_.title(line, n - 1, title_))) --n;
    }
    // A title is never placed in more blanks than its column's width, and
    // a line of no titles still has its left edge; a line's titles are
    // fewer bytes than all of them.
    const size_t bound = layout_.lineBound(n) + leftEdge_.text.size() + layout_.titleBytes();
    const Frame frame{leftEdge_, sepEdge_, layout_.endOf(n), true};
    write<false>(bound, Grouping::kEachColumn, [&](auto out) {
      composeLine(out, frame, n, [&](size_t c) { return layout_.placeHeader(line, c, n, title_); });
      return out;
    });
  }
  if (height > 0 && layout_.headerRule.draw) printLine(layout_.headerRule);
}

void Printer::printRows() { printRows({store_->rows().data(), store_->rows().size()}, store_->cellsFrom(0)); }

size_t Printer::rowsBound(std::span<const Row> rows, const StoredCell* cells, bool printed, bool& prints) {
  const size_t rule = layout_.rowRule.draw ? layout_.ruleBytes(layout_.rowRule) + newLine_.size() : 0;
  size_t total = 0;
  prints = false;
  for (const Row& row : rows) {
    if (layout_.cellsOf(row.count) > 0) {
      if (printed || prints) total += rule;
      prints = true;
      total += heightOf(row, cells) * layout_.lineBound(layout_.cellsOf(row.count));
      total += store_->rowBytes(row, cells, boundCarry_) + layout_.markBytes(row.count);
    }
    cells += row.count;
  }
  return total;
}

void Printer::printRows(std::span<const Row> rows, const StoredCell* cells) {
  for (const Row& row : rows) {
    // A row without cells prints nothing, and no rule for it either.
    if (layout_.cellsOf(row.count) > 0) {
      if (printedRow_ && repeatEvery_ > 0 && sinceHeading_ >= repeatEvery_ && layout_.headerHeight > 0) {
        // Its rule stands for the row rule.
        sinceHeading_ = 0;
        printHeading();
      } else if (printedRow_ && layout_.rowRule.draw) {
        printLine(layout_.rowRule);
      }
      printRow(row, cells);
      printedRow_ = true;
    }
    cells += row.count;
  }
}

void Printer::printRow(const Row& row, const StoredCell* cells) {
  const size_t height = heightOf(row, cells);
  if (height == 0) return;
  sinceHeading_ += height;
  rowCells_ = cells;
  rowFirst_ = static_cast<size_t>(cells - store_->cellsFrom(0));
  rowHas_ = layout_.shownOf(row.count);
  rowMarked_ = layout_.markBytes(row.count) > 0;
  if (row.extras) {
    // Sized before the first row unless only a streamed row needs it.
    if (carries_.size() < rowHas_) carries_.resize(layout_.columns());
    for (size_t c = 0; c < rowHas_; ++c) carries_[c].Clear();
    printRowLines<true, false>(row, height);
  } else {
    printRowLines<false, false>(row, height);
  }
}

size_t Printer::laidBytes(LaidCells cells, bool& extras) {
  size_t bytes = 0;
  extras = false;
  Line cut{};
  cut.cut = 1;
  for (const std::span<const LaidLine>& cell : cells) {
    if (cell.empty() || !cell[0].colours) {
      // Without colour, a cut line's ellipsis is all printing adds.
      for (const LaidLine& l : cell) {
        bytes += l.size + (l.cut ? TailOf(cut, false).size() : 0);
        extras = extras || l.cut;
      }
      continue;
    }
    extras = true;
    boundCarry_.Clear();
    for (const LaidLine& l : cell) {
      const internal::ColourCarry::Line c = boundCarry_.Next(l.text());
      Line line{};
      line.cut = l.cut;
      bytes += l.size + c.prefix.size() + TailOf(line, c.closes).size();
    }
  }
  return bytes;
}

size_t Printer::laidRowBound(LaidCells cells) {
  size_t tallest = 0;
  for (const std::span<const LaidLine>& cell : cells) tallest = std::max(tallest, cell.size());
  bool extras;
  return heightOf(tallest, cells.size()) * layout_.lineBound(layout_.cellsOf(cells.size())) + laidBytes(cells, extras);
}

void Printer::printLaidRow(LaidCells cells) {
  size_t tallest = 0;
  for (const std::span<const LaidLine>& cell : cells) tallest = std::max(tallest, cell.size());
  const size_t height = heightOf(tallest, cells.size());
  if (height == 0) return;
  bool extras;
  const size_t bytes = laidBytes(cells, extras);
  // Room for the widest piece made piece by piece: a column's blanks and
  // all the row's text.
  piece_.reserve(layout_.blanks.size() + bytes);
  laid_ = cells;
  laidBytes_ = bytes;
  rowMarked_ = false;
  const Row row{static_cast<uint32_t>(cells.size()), extras};
  if (extras) {
    if (carries_.size() < cells.size()) carries_.resize(layout_.columns());
    for (size_t c = 0; c < cells.size(); ++c) carries_[c].Clear();
    printRowLines<true, true>(row, height);
  } else {
    printRowLines<false, true>(row, height);
  }
}

size_t Printer::labelRuleBound(const RuleText& r, std::string_view label) {
  // The label stands in for glyphs of the run, or past them. Records name
  // themselves with a rule or two of one frame: the last one's bytes are kept.
  if (&r != boundRule_) {
    const int64_t lead = std::max<int64_t>(r.horizontalWidth, 1);
    boundRule_ = &r;
    boundRuleBytes_ = layout_.ruleBytes(r) + 1 + static_cast<size_t>(lead) * std::max<size_t>(r.horizontal.size(), 1) +
                      newLine_.size();
  }
  return boundRuleBytes_ + label.size();
}

void Printer::printLabelRule(const RuleText& r, std::string_view label) {
  const size_t bound = labelRuleBound(r, label);
  if (!r.draw) {
    run_.clear();
    run_.push_back('-');
    run_.append(label);
    const Frame frame{noEdge_, noEdge_, newLine_, false};
    write<false>(bound, Grouping::kEachColumn, [&](auto out) {
      composeLine(out, frame, 1, [&](size_t) { return Placed{0, run_, 0}; });
      return out;
    });
    return;
  }
  ruleLeft_.set(r.left);
  ruleJunction_.set(r.junction);
  ruleEnd_.assign(r.right);
  ruleEnd_ += newLine_;
  const size_t n = layout_.columns();
  auto runOf = [&](size_t c) { return layout_.padBefore(c) + layout_.widths[c] + layout_.padAfter(c, n); };
  const bool named = n > 1;
  const int64_t names = named ? runOf(0) : 0, values = runOf(n - 1);
  const int64_t lead = std::max<int64_t>(r.horizontalWidth, 1);
  const int64_t used = lead + static_cast<int64_t>(label.size());
  // The junction stands where the columns meet when the label leaves room
  // before it; what a glyph two columns wide cannot fill goes beside the
  // label, not into a gap before the junction.
  const bool junction = named && used < names;
  const int64_t rest = junction ? names - used : names + (named ? DisplayWidth(r.junction) : 0) + values - used;
  const Frame frame{ruleLeft_, ruleJunction_, ruleEnd_, false};
  write<false>(bound, Grouping::kEachColumn, [&](auto out) {
    composeLine(out, frame, junction ? 2 : 1, [&](size_t c) {
      run_.clear();
      if (c == 0) {
        r.fill(run_, lead);
        run_ += label;
        r.fill(run_, rest, true);
      } else {
        r.fill(run_, values);
      }
      return Placed{0, run_, 0};
    });
    return out;
  });
}

// How many of the row's `count` cells line `line` prints: where it ends at
// the text of its last cell that shows any, those after it are left out.
template <bool kLaid>
size_t Printer::lineCells(size_t line, size_t count) const {
  if (!layout_.endsAtText()) return count;
  for (; count > 0; --count) {
    if (count > has<kLaid>()) {
      if (!kLaid && line == 0 && rowMarked_ && count == layout_.columns()) break;
      continue;  // filled: empty
    }
    if (line >= linesOf<kLaid>(count - 1)) continue;
    const Line l = lineAt<kLaid>(count - 1, line);
    if (l.cut || !Blank(textAt<kLaid>(count - 1, line, l))) break;
  }
  return count;
}

// Cell c's piece on line `line` of `count` cells: blank below its lines, and
// nothing at all at the end of a line that keeps no trailing blanks. With
// kExtras, lines are asked in order, each once, as the colour carried
// follows them.
template <bool kExtras, bool kLaid>
[[gnu::always_inline]] inline Placed Printer::placeAt(size_t line, size_t c, size_t count) {
  Line l;
  bool colours;
  if (c < has<kLaid>() && rowLine<kLaid>(c, line, l, colours)) {
    Placed p = layout_.place(textAt<kLaid>(c, line, l), l, c, count);
    if constexpr (kExtras) {
      if (colours || l.cut) {
        const internal::ColourCarry::Line colour = carries_[c].Next(p.text);
        p.lead = colour.prefix;
        p.tail = TailOf(l, colour.closes);
      }
    }
    return p;
  }
  const int64_t width = layout_.widths[c];
  if (!kLaid && line == 0 && rowMarked_ && c + 1 == layout_.columns()) {
    return {0, internal::kEllipsis, layout_.trimsAfter(c, count) ? 0 : width - DisplayWidth(internal::kEllipsis)};
  }
  if (layout_.trimsAfter(c, count)) return {0, {}, 0};
  return {0, std::string_view(layout_.blanks).substr(0, static_cast<size_t>(width)), 0};
}

template <bool kExtras, bool kLaid>
void Printer::printRowLines(const Row& row, size_t height) {
  // No line of a cell is wider than its column, nor holds more bytes than
  // the row's text and what printing adds: where the sink has room for all
  // that, the row's lines are laid out there whole.
  const size_t cellCount = layout_.cellsOf(row.count);
  const size_t lineBound = layout_.lineBound(cellCount);
  size_t bound = SIZE_MAX;
  if (lineBound <= kQuarter / height) {
    const size_t bytes = kLaid ? laidBytes_ : store_->rowBytes(row, rowCells_, boundCarry_) + layout_.markBytes(row.count);
    if (bytes <= kQuarter) bound = height * lineBound + bytes;
  }
  write<kExtras>(bound, Grouping::kEachPart, [&](auto out) {
    for (size_t line = 0; line < height; ++line) {
      const size_t count = lineCells<kLaid>(line, cellCount);
      // A line that prints no cell has no left edge either.
      const Frame frame{count > 0 ? leftEdge_ : noEdge_, sepEdge_, layout_.endOf(count), true};
      composeLine<kLaid>(out, frame, count, [&](size_t c) { return placeAt<kExtras, kLaid>(line, c, count); });
    }
    return out;
  });
}

}  // namespace gridtext
