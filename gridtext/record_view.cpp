#include "gridtext/record_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "gridtext/colour.h"
#include "gridtext/cut.h"
#include "gridtext/util.h"

namespace gridtext {

RecordView::RecordView(const CellStore& store, const Options& o, const Style& s, int64_t fitWidth, Width width)
    : options_(FrameOptions(o)),
      style_(s),
      plan_(options_, style_, fitWidth, !store.headerCells().empty() || o.numberFields, width),
      truncate_(o.truncate),
      named_(!store.headerCells().empty() || o.numberFields),
      numbered_(store.headerCells().empty() && o.numberFields) {
  takeNames(store, plan_.nameRoom());
  plan_.setNameWidth(nameWidth_);
}

RecordView::~RecordView() = default;

Options RecordView::FrameOptions(const Options& table) {
  Options o = table;
  o.rowLine = true;
  o.hdrLine = true;
  return o;
}

void RecordView::takeNames(const CellStore& store, int64_t room) {
  const size_t from = nameSpans_.size();
  nameSpans_.resize(std::max(from, store.headerCells().size()));
  std::vector<LaidLine> pieces;
  std::string title;
  internal::ColourCarry carry;
  const int64_t ellipsis = DisplayWidth(internal::kEllipsis);
  for (size_t c = from; c < nameSpans_.size(); ++c) {
    const Cell& cell = store.headerCells()[c];
    carry.Clear();
    for (size_t i = 0; i < cell.count(); ++i) {
      const Line l = store.lineOf(cell, i);
      title = options_.autoFmt ? Title(store.textOf(l)) : std::string(store.textOf(l));
      pieces.clear();
      const int64_t width = DisplayWidth(title) + (l.cut ? ellipsis : 0);
      if (room == 0 || width <= room) {
        pieces.push_back(LaidLine::Of(title, width, l.cut != 0, false));
      } else if (truncate_) {
        const size_t keep = internal::CutAt(title, room - ellipsis);
        pieces.push_back(LaidLine::Of(std::string_view(title).substr(0, keep), 0, true, false));
      } else {
        wrap(title, room, false, pieces);
      }
      // As a table prints its titles: a colour set in a line stays inside
      // the name, a cut one ends in an ellipsis.
      for (const LaidLine& p : pieces) {
        const internal::ColourCarry::Line colour = carry.Next(p.text());
        const size_t at = nameText_.size();
        nameText_ += colour.prefix;
        nameText_ += p.text();
        Line cut{};
        cut.cut = p.cut;
        nameText_ += TailOf(cut, colour.closes);
        const std::string_view name = std::string_view(nameText_).substr(at);
        nameSpans_[c].push_back({at, name.size(), DisplayWidth(name)});
        nameWidth_ = std::max(nameWidth_, nameSpans_[c].back().width);
      }
    }
  }
  // Without a header, with numberFields: each column named by its number.
  if (numbered_) {
    nameSpans_.resize(std::max(from, store.columns()));
    for (size_t c = from; c < nameSpans_.size(); ++c) {
      const std::string number = std::to_string(c + 1);
      nameSpans_[c].push_back({nameText_.size(), number.size(), static_cast<int64_t>(number.size())});
      nameText_ += number;
      nameWidth_ = std::max(nameWidth_, nameSpans_[c].back().width);
    }
  }
  // Views once the text is all in place, those taken before too: the text
  // may have moved.
  names_.assign(nameSpans_.size(), {});
  for (size_t c = 0; c < nameSpans_.size(); ++c) {
    for (const NameSpan& s : nameSpans_[c]) {
      names_[c].push_back(LaidLine::Of(std::string_view(nameText_).substr(s.at, s.size), s.width, false, false));
    }
  }
}

void RecordView::wrap(std::string_view line, int64_t room, bool colours, std::vector<LaidLine>& out) {
  const int64_t width = DisplayWidth(line);
  if (width <= room) {
    out.push_back(LaidLine::Of(line, width, false, colours));
    return;
  }
  // The line holds no '\n': its lines are pieces of it.
  wrapper_.Wrap(line, room, internal::LongWords::kBreak, internal::Words::kAsShown);
  for (const internal::LineSpan& span : wrapper_.Lines()) {
    const std::string_view piece = line.substr(span.begin, span.size);
    out.push_back(LaidLine::Of(piece, DisplayWidth(piece), false, colours));
  }
}

void RecordView::layOutValues(const CellStore& store) {
  valueLines_.clear();
  valueEnds_.clear();
  const int64_t room = plan_.valueRoom();
  size_t cell = 0;
  for (const Row& row : store.rows()) {
    for (size_t c = 0; c < row.count; ++c, ++cell) {
      own_.clear();
      store.ownLinesOf(cell, own_);
      // The colour a value's lines carry, from one to the next.
      bool colours = false;
      for (std::string_view line : own_) colours = colours || (!line.empty() && std::memchr(line.data(), '\x1b', line.size()));
      for (std::string_view line : own_) {
        if (truncate_) {
          // One line, its line breaks spaces, cut at the room.
          const internal::Truncation t = internal::TruncationAt(line, room);
          const std::string_view kept = line.substr(0, t.keep);
          valueLines_.push_back(LaidLine::Of(
              kept, DisplayWidth(kept) + (t.cut ? DisplayWidth(internal::kEllipsis) : 0), t.cut, colours));
        } else if (room == 0) {
          valueLines_.push_back(LaidLine::Of(line, DisplayWidth(line), false, colours));
        } else {
          wrap(line, room, colours, valueLines_);
        }
      }
      valueEnds_.push_back(valueLines_.size());
    }
  }
}

void RecordView::frameFor(int64_t valueWidth, Sink& out) {
  if (valueWidth != frameWidth_) {
    printer_.reset();
    frame_ = std::make_unique<Layout>(plan_.columns(valueWidth), options_, style_);
    frameWidth_ = valueWidth;
  }
  if (printer_ == nullptr || sink_ != &out) {
    printer_ = std::make_unique<Printer>(out, *frame_, options_.newLine);
    sink_ = &out;
  }
}

template <bool kBound>
size_t RecordView::eachRecord(const CellStore& store) {
  const Layout& frame = *frame_;
  Printer& printer = *printer_;
  // Between records the rule of rows, or failing that the header's.
  const RuleText& between = frame.rowRule.draw ? frame.rowRule : frame.headerRule;
  size_t bytes = 0, number = next_, cell = 0;
  char label[32] = "[ ";
  std::array<std::span<const LaidLine>, 2> cells;
  const size_t columns = named_ ? 2 : 1;
  for (const Row& row : store.rows()) {
    const RuleText& rule = number == blockFirst_ && frame.topRule.draw ? frame.topRule : between;
    char* end = std::to_chars(label + 2, label + sizeof label - 2, number).ptr;
    *end++ = ' ';
    *end++ = ']';
    const std::string_view named(label, static_cast<size_t>(end - label));
    if constexpr (kBound) {
      bytes += printer.labelRuleBound(rule, named);
    } else {
      printer.printLabelRule(rule, named);
    }
    ++number;
    // Filled, a short row names every column, the values it lacks empty.
    const size_t count = options_.fillRows ? std::max<size_t>(row.count, store.columns()) : row.count;
    for (size_t c = 0; c < count; ++c) {
      std::span<const LaidLine> value;
      if (c < row.count) {
        const size_t first = cell == 0 ? 0 : valueEnds_[cell - 1];
        value = std::span<const LaidLine>(valueLines_).subspan(first, valueEnds_[cell] - first);
        ++cell;
      }
      if (named_) {
        cells[0] = c < names_.size() ? std::span<const LaidLine>(names_[c]) : std::span<const LaidLine>();
        cells[1] = value;
      } else {
        cells[0] = value;
      }
      const Printer::LaidCells field(cells.data(), columns);
      if constexpr (kBound) {
        bytes += printer.laidRowBound(field);
      } else {
        printer.printLaidRow(field);
      }
    }
  }
  return bytes;
}

void RecordView::printRows(const CellStore& store, Sink& out) {
  // A stream's header cells added since: their names, before the values
  // take what room the names leave.
  bool renamed = false;
  if (named_ && (numbered_ ? store.columns() : store.headerCells().size()) > names_.size()) {
    takeNames(store, plan_.nameRoom());
    renamed = plan_.widenNames(nameWidth_);
  }
  layOutValues(store);
  int64_t widest = 0;
  for (const LaidLine& l : valueLines_) widest = std::max<int64_t>(widest, l.width);
  const RecordPlan::Block block = plan_.block(widest, next_ + store.rows().size() - 1);
  if (block.widened || (renamed && printedAny())) {
    printEnd(out);
    blockFirst_ = next_;
  }
  if (renamed) frameWidth_ = -1;  // the names' column is wider
  frameFor(block.width, out);
  if (plan_.width() == Width::kOfRows) {
    // Told the size first: a bound of the lines, as printing makes them.
    const RuleText& bottom = frame_->bottomRule;
    out.SizeHint(eachRecord<true>(store) + (bottom.draw ? frame_->ruleBytes(bottom) + options_.newLine.size() : 0));
  }
  eachRecord<false>(store);
  next_ += store.rows().size();
}

void RecordView::printEnd(Sink& out) {
  if (!printedAny() || frame_ == nullptr || !frame_->bottomRule.draw) return;
  frameFor(frameWidth_, out);
  printer_->printLine(frame_->bottomRule);
}

}  // namespace gridtext
