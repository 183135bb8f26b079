#include "gridtext/record_view.h"

#include <algorithm>
#include <cstring>

#include "gridtext/cut.h"
#include "gridtext/internal/bytes.h"
#include "gridtext/util.h"
#include "gridtext/widening.h"

namespace gridtext {
namespace {

void Spaces(std::string& out, int64_t n) {
  if (n > 0) out.append(static_cast<size_t>(n), ' ');
}

// `cols` columns of the glyph `g`, `w` columns wide; the remainder (or all,
// for a glyph of no width) in spaces, after the glyphs or, `spacesFirst`,
// before them.
void Fill(std::string& out, const std::string& g, int64_t w, int64_t cols, bool spacesFirst = false) {
  if (cols <= 0) return;
  if (w <= 0) return Spaces(out, cols);
  if (spacesFirst) Spaces(out, cols % w);
  internal::AppendRepeated(out, g, static_cast<uint64_t>(cols / w));
  if (!spacesFirst) Spaces(out, cols % w);
}

// Where a line goes: made in a string, or only counted. Blanks are held
// back until text follows them, so that a line can end without them.
class Made {
 public:
  explicit Made(std::string& line) : line_(line) { line_.clear(); }
  void text(std::string_view t) {
    if (t.empty()) return;
    line_.append(blanks_, ' ');
    blanks_ = 0;
    line_ += t;
  }
  void blanks(int64_t n) { blanks_ += static_cast<size_t>(std::max<int64_t>(n, 0)); }
  void dropBlanks() { blanks_ = 0; }

 private:
  std::string& line_;
  size_t blanks_ = 0;
};

class Counted {
 public:
  void text(std::string_view t) {
    if (t.empty()) return;
    bytes_ += blanks_ + t.size();
    blanks_ = 0;
  }
  void blanks(int64_t n) { blanks_ += static_cast<size_t>(std::max<int64_t>(n, 0)); }
  void dropBlanks() { blanks_ = 0; }
  size_t bytes() const { return bytes_; }

 private:
  size_t bytes_ = 0, blanks_ = 0;
};

// What follows a line's text: "…" where it was cut, a reset where a colour
// is still set.
std::string_view Tail(bool cut, bool closes) {
  Line l{};
  l.cut = cut;
  return TailOf(l, closes);
}

}  // namespace

RecordView::RecordView(const CellStore& store, const Options& o, const Style& s, int64_t fitWidth, Width width)
    : options_(FrameOptions(o)),
      style_(s),
      width_(width),
      truncate_(o.truncate),
      named_(!store.headerCells().empty()) {
  const int64_t frame = frameOf(0, 0).total();
  // The names take at most half of the room, so that values keep the rest.
  takeNames(store, fitWidth > 0 ? std::max<int64_t>((fitWidth - frame) / 2, 1) : 0);
  room_ = o.autoWrap || o.truncate ? o.mW : 0;
  if (fitWidth > 0) room_ = std::min(room_, std::max<int64_t>(fitWidth - frame - nameWidth_, 1));
}

Options RecordView::FrameOptions(const Options& table) {
  Options o = table;
  o.rowLine = true;
  o.hdrLine = true;
  return o;
}

Layout RecordView::frameOf(int64_t nameWidth, int64_t valueWidth) const {
  // The frame is that of a table of two columns, names and values, flush
  // left; of values alone when the table has no header.
  const CellStore noCells{Measuring{}};
  return Layout(ColumnPlan::Fixed(named_ ? std::vector<int64_t>{nameWidth, valueWidth} : std::vector<int64_t>{valueWidth},
                                  options_, style_),
                noCells, options_, style_);
}

void RecordView::takeNames(const CellStore& store, int64_t room) {
  std::vector<Piece> pieces;
  std::string title;
  internal::ColourCarry carry;
  names_.resize(store.headerCells().size());
  for (size_t c = 0; c < store.headerCells().size(); ++c) {
    const Cell& cell = store.headerCells()[c];
    carry.Clear();
    for (size_t i = 0; i < cell.count(); ++i) {
      const Line l = store.lineOf(cell, i);
      title = options_.autoFmt ? Title(store.textOf(l)) : std::string(store.textOf(l));
      pieces.clear();
      const int64_t width = DisplayWidth(title) + (l.cut ? DisplayWidth(internal::kEllipsis) : 0);
      if (room == 0 || width <= room) {
        pieces.push_back(MakePiece(title, width, l.cut != 0));
      } else if (truncate_) {
        const size_t keep = internal::CutAt(title, room - DisplayWidth(internal::kEllipsis));
        pieces.push_back(MakePiece(std::string_view(title).substr(0, keep), 0, true));
      } else {
        wrap(title, room, pieces);
      }
      for (const Piece& p : pieces) {
        const internal::ColourCarry::Line colour = carry.Next(p.text());
        Name name;
        name.text.assign(colour.prefix);
        name.text += p.text();
        name.text += Tail(p.cut, colour.closes);
        name.width = DisplayWidth(name.text);
        nameWidth_ = std::max(nameWidth_, name.width);
        names_[c].push_back(std::move(name));
      }
    }
  }
}

void RecordView::wrap(std::string_view line, int64_t room, std::vector<Piece>& out) {
  const int64_t width = DisplayWidth(line);
  if (width <= room) {
    out.push_back(MakePiece(line, width, false));
    return;
  }
  // The line holds no '\n': its lines are pieces of it.
  wrapper_.Wrap(line, room, internal::LongWords::kBreak, internal::Words::kAsShown);
  for (const internal::LineSpan& span : wrapper_.Lines()) {
    const std::string_view piece = line.substr(span.begin, span.size);
    out.push_back(MakePiece(piece, DisplayWidth(piece), false));
  }
}

void RecordView::layOutValues(const CellStore& store) {
  valueLines_.clear();
  valueEnds_.clear();
  size_t cell = 0;
  for (const Row& row : store.rows()) {
    for (size_t c = 0; c < row.count; ++c, ++cell) {
      own_.clear();
      store.ownLinesOf(cell, own_);
      for (std::string_view line : own_) {
        if (truncate_) {
          // One line, its line breaks spaces, cut at the room.
          const internal::Truncation t = internal::TruncationAt(line, room_);
          const std::string_view kept = line.substr(0, t.keep);
          valueLines_.push_back(
              MakePiece(kept, DisplayWidth(kept) + (t.cut ? DisplayWidth(internal::kEllipsis) : 0), t.cut));
        } else if (room_ == 0) {
          valueLines_.push_back(MakePiece(line, DisplayWidth(line), false));
        } else {
          wrap(line, room_, valueLines_);
        }
      }
      valueEnds_.push_back(valueLines_.size());
    }
  }
}

void RecordView::labelRule(const Layout& frame, const RuleText& rule, size_t number) {
  line_.clear();
  const std::string label = "[ " + std::to_string(number) + " ]";
  if (!rule.draw) {
    // A frame without rules still names its records.
    line_ += '-';
    line_ += label;
    line_ += options_.newLine;
    return;
  }
  const size_t v = frame.columns() - 1;
  const int64_t names = named_ ? frame.padBefore(0) + frame.widths[0] + frame.padAfter(0, frame.columns()) : 0;
  const int64_t values = frame.padBefore(v) + frame.widths[v] + frame.padAfter(v, frame.columns());
  const int64_t lead = std::max<int64_t>(rule.horizontalWidth, 1);
  const auto used = lead + static_cast<int64_t>(label.size());
  line_ += rule.left;
  Fill(line_, rule.horizontal, rule.horizontalWidth, lead);
  line_ += label;
  // What a glyph two columns wide cannot fill goes beside the label, not
  // into a gap before the junction.
  if (named_ && used < names) {
    // The junction stands where the columns meet, when the label leaves room.
    Fill(line_, rule.horizontal, rule.horizontalWidth, names - used, true);
    line_ += rule.junction;
    Fill(line_, rule.horizontal, rule.horizontalWidth, values);
  } else {
    const int64_t junction = named_ ? DisplayWidth(rule.junction) : 0;
    Fill(line_, rule.horizontal, rule.horizontalWidth, names + junction + values - used, true);
  }
  line_ += rule.right;
  line_ += options_.newLine;
}

template <class Out>
void RecordView::fieldLine(Out& out, const Layout& frame, const Name* name, const Piece* value) {
  if (frame.leftEdge) out.text(frame.leftV);
  const size_t v = frame.columns() - 1;
  if (named_) {
    out.blanks(frame.padBefore(0));
    if (name != nullptr) out.text(name->text);
    out.blanks(frame.widths[0] - (name != nullptr ? name->width : 0) + frame.padAfter(0, frame.columns()));
    out.text(frame.sepV);
  }
  out.blanks(frame.padBefore(v));
  if (value != nullptr) {
    const internal::ColourCarry::Line colour = carry_.Next(value->text());
    if (value->size > 0 || value->cut) {  // an empty line gets no colour
      out.text(colour.prefix);
      out.text(value->text());
      out.text(Tail(value->cut, colour.closes));
    }
  }
  if (frame.trimsAfter(v, frame.columns())) {
    out.dropBlanks();  // without a right edge a line ends with its text
  } else {
    // A value wider than a stream's block stands out past its edge.
    out.blanks(std::max<int64_t>(frame.widths[v] - (value != nullptr ? value->width : 0), 0) + frame.padAfter(v, frame.columns()));
    if (frame.rightEdge) out.text(frame.rightV);
  }
  out.text(options_.newLine);
}

template <bool kPrint>
size_t RecordView::eachLine(const CellStore& store, const Layout& frame, Sink& sink) {
  // Between records the rule of rows, or failing that the header's.
  const RuleText& between = frame.rowRule.draw ? frame.rowRule : frame.headerRule;
  size_t number = next_, cell = 0;
  static const std::vector<Name> kNoName;
  Counted counted;
  for (const Row& row : store.rows()) {
    labelRule(frame, number == blockFirst_ && frame.topRule.draw ? frame.topRule : between, number);
    if constexpr (kPrint) sink.Put(line_);
    counted.text(line_);
    ++number;
    // Filled, a short row names every column, the values it lacks empty.
    const size_t count = options_.fillRows ? std::max<size_t>(row.count, store.columns()) : row.count;
    for (size_t c = 0; c < count; ++c) {
      const std::vector<Name>& name = c < names_.size() ? names_[c] : kNoName;
      size_t first = 0, lines = 0;
      if (c < row.count) {
        first = cell == 0 ? 0 : valueEnds_[cell - 1];
        lines = valueEnds_[cell] - first;
        ++cell;
      }
      const size_t height = std::max<size_t>(std::max(name.size(), lines), 1);
      carry_.Clear();
      for (size_t i = 0; i < height; ++i) {
        const Name* n = i < name.size() ? &name[i] : nullptr;
        const Piece* p = i < lines ? &valueLines_[first + i] : nullptr;
        if constexpr (kPrint) {
          Made made(line_);
          fieldLine(made, frame, n, p);
          sink.Put(line_);
        } else {
          fieldLine(counted, frame, n, p);
        }
      }
    }
  }
  return counted.bytes();
}

int64_t RecordView::labelled(int64_t valueWidth, size_t last) const {
  // A block is wide enough for its last record's label and a glyph on
  // either side, so that every rule is as wide as the lines.
  const Layout frame = frameOf(nameWidth_, valueWidth);
  const int64_t label = static_cast<int64_t>(std::to_string(last).size()) + 4 +
                        2 * std::max<int64_t>(frame.rowRule.horizontalWidth, 1);
  const int64_t missing = label - (frame.total() - frame.edgeWidth);
  return frame.rowRule.draw && missing > 0 ? valueWidth + missing : valueWidth;
}

void RecordView::printRows(const CellStore& store, Sink& out) {
  layOutValues(store);
  // Rows to come cannot widen what a stream has written.
  int64_t valueWidth = fixed_;
  const bool grows = width_ == Width::kRoom && room_ == 0;
  if (grows) {
    // Without a limit a stream's values widen as a table's columns do: the
    // first records' width, then a quarter more than a wider one needs, in
    // a block of its own after the last one's bottom rule.
    int64_t need = 0;
    for (const Piece& p : valueLines_) need = std::max<int64_t>(need, p.width);
    need = labelled(need, next_ + store.rows().size() - 1);
    if (need > fixed_) {
      const int64_t width = fixed_ == 0 ? need : WidenedWidths({&fixed_, 1}, {&need, 1}, options_.mW, kNoLimit)[0];
      printEnd(out);
      blockFirst_ = next_;
      valueWidth = fixed_ = width;
    }
  } else if (fixed_ == 0 && width_ == Width::kRoom && room_ > 0) {
    valueWidth = fixed_ = room_;
  } else if (fixed_ == 0) {
    for (const Piece& p : valueLines_) valueWidth = std::max<int64_t>(valueWidth, p.width);
    if (width_ == Width::kFromFirst) {
      // Two columns hold any character; later values wrap in the width.
      valueWidth = fixed_ = room_ = std::max<int64_t>(valueWidth, 2);
    }
  }
  if (width_ == Width::kOfRows) valueWidth = labelled(valueWidth, next_ + store.rows().size());
  const Layout frame = frameOf(nameWidth_, valueWidth);
  lastRule_.clear();
  if (frame.bottomRule.draw) {
    std::string piece;
    lastRule_ = frame.bottomRule.left;
    for (size_t c = 0; c < frame.columns(); ++c) {
      frame.segment(frame.bottomRule, c, piece);
      lastRule_ += piece;
    }
    lastRule_ += options_.newLine;
  }
  if (width_ == Width::kOfRows) {
    // The lines are counted first, as printing makes them: everything they
    // need is in place before the first is written.
    out.SizeHint(lastRule_.size() + eachLine<false>(store, frame, out));
  }
  eachLine<true>(store, frame, out);
  next_ += store.rows().size();
}

void RecordView::printEnd(Sink& out) {
  if (printedAny() && !lastRule_.empty()) out.Put(lastRule_);
}

}  // namespace gridtext
