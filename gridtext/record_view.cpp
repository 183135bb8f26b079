#include "gridtext/record_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "gridtext/colour.h"
#include "gridtext/cut.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"

namespace gridtext {

RecordView::RecordView(const CellStore& store, const Options& o, const Style& s, int64_t fitWidth, Width width)
    : options_(FrameOptions(o)),
      style_(s),
      plan_(options_, style_, fitWidth, !store.headerCells().empty() || o.numberFields, width),
      truncate_(o.truncate),
      named_(!store.headerCells().empty() || o.numberFields),
      numbered_(store.headerCells().empty() && o.numberFields) {
  // Values are never cut where they wrap: rows at hand keep the room their
  // widest unbroken run needs, the names narrower for it, or above them.
  // A stream that has no rows yet leaves its values what the least width
  // does.
  const int64_t least = o.truncate || !o.autoWrap ? 0
                        : width == Width::kRoom   ? RecordPlan::kLeastValues
                                                  : ValueLeast(store);
  takeNames(store, plan_.placeNames(NameWords(store), least, o.truncate));
  plan_.setNameWidth(nameWidth_);
}

RecordView::~RecordView() = default;

int64_t RecordView::ValueLeast(const CellStore& store) {
  int64_t least = 0;
  std::vector<std::string_view> lines;
  size_t cell = 0;
  for (const Row& row : store.rows()) {
    for (size_t c = 0; c < row.count; ++c, ++cell) {
      lines.clear();
      store.ownLinesOf(cell, lines);
      for (std::string_view line : lines) {
        for (size_t from = 0; from <= line.size();) {
          const size_t end = std::min(line.find(' ', from), line.size());
          least = std::max(least, internal::WidestUnbroken(line.substr(from, end - from)));
          from = end + 1;
        }
      }
    }
  }
  return least;
}

int64_t RecordView::NameWords(const CellStore& store) const {
  int64_t widest = numbered_ ? static_cast<int64_t>(std::to_string(store.columns()).size()) : 0;
  std::string title;
  for (const Cell& cell : store.headerCells()) {
    for (size_t i = 0; i < cell.count(); ++i) {
      const std::string_view text = store.textOf(store.lineOf(cell, i));
      title = options_.autoFmt ? Title(text) : std::string(text);
      for (size_t from = 0; from <= title.size();) {
        const size_t end = std::min(title.find(' ', from), title.size());
        widest = std::max(widest, DisplayWidth(std::string_view(title).substr(from, end - from)));
        from = end + 1;
      }
    }
  }
  return widest;
}

Options RecordView::FrameOptions(const Options& table) { return RecordPlan::FrameOptions(table); }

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
        wrap(title, room, room, false, pieces);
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

void RecordView::wrap(std::string_view line, int64_t room, int64_t whole, bool colours, std::vector<LaidLine>& out) {
  const int64_t width = DisplayWidth(line);
  if (width <= room) {
    out.push_back(LaidLine::Of(line, width, false, colours));
    return;
  }
  // The line holds no '\n': its lines are pieces of it.
  wrapper_.Wrap(line, room, internal::LongWords::kBreak, internal::Words::kAsShown);
  spans_.assign(wrapper_.Lines().begin(), wrapper_.Lines().end());
  for (size_t i = 0; i < spans_.size(); ++i) {
    const std::string_view piece = line.substr(spans_[i].begin, spans_[i].size);
    const int64_t pieceWidth = DisplayWidth(piece);
    if (whole <= 0 || pieceWidth <= whole) {
      out.push_back(LaidLine::Of(piece, pieceWidth, false, colours));
      continue;
    }
    if (!internal::IsValueWord(piece) && pieceWidth > room) {
      // Words wrapped where a value wider than the room raised the limit:
      // they wrap again in it, with the words after them up to the next
      // value, as one text.
      const size_t at = spans_[i].begin;
      size_t last = i;
      while (last + 1 < spans_.size() &&
             !internal::IsValueWord(line.substr(spans_[last + 1].begin, spans_[last + 1].size))) {
        ++last;
      }
      wrapper_.Wrap(line.substr(at, spans_[last].begin + spans_[last].size - at), room, internal::LongWords::kBreak,
                    internal::Words::kAsShown);
      std::vector<internal::LineSpan> again(wrapper_.Lines().begin(), wrapper_.Lines().end());
      for (internal::LineSpan& s : again) s.begin += at;
      // Where it wraps as it did, the line stays as it is.
      if (again.size() > 1 && (again[0].begin != spans_[i].begin || again[0].size != spans_[i].size)) {
        spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(i), spans_.begin() + static_cast<std::ptrdiff_t>(last + 1));
        spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(i), again.begin(), again.end());
        --i;
        continue;
      }
    }
    // What nothing else breaks (a value), wider than all the room: broken
    // at it, each later piece behind the mark that it goes on.
    broken_.clear();
    internal::BreakAtRoom(piece, whole, broken_);
    for (size_t p = 0, from = 0; p < broken_.size(); from = broken_[p++].end) {
      const std::string_view part = piece.substr(from, broken_[p].end - from);
      std::string_view shown = part;
      if (broken_[p].marked) shown = made_.emplace_back(std::string(internal::kContinued) + std::string(part));
      out.push_back(LaidLine::Of(shown, DisplayWidth(shown), false, colours));
    }
  }
}

void RecordView::layOutValues(const CellStore& store) {
  valueLines_.clear();
  valueEnds_.clear();
  made_.clear();
  indented_.clear();
  indents_.clear();
  const int64_t room = plan_.valueRoom(), whole = plan_.valueWhole();
  const bool above = plan_.namesAbove();
  size_t cell = 0;
  for (const Row& row : store.rows()) {
    for (size_t c = 0; c < row.count; ++c, ++cell) {
      own_.clear();
      store.ownLinesOf(cell, own_);
      // The colour a value's lines carry, from one to the next.
      bool colours = false;
      for (std::string_view line : own_) colours = colours || (!line.empty() && std::memchr(line.data(), '\x1b', line.size()));
      const size_t first = valueLines_.size();
      const size_t made = made_.size();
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
          wrap(line, room, whole, colours, valueLines_);
        }
      }
      if (above && made_.size() > made && whole > 0) {
        // The indent never costs a value its wholeness: a value broken at
        // the room under its name is laid out again without it, kept so
        // where that breaks less.
        auto again = [&](int64_t more) {
          valueLines_.resize(first);
          for (std::string_view line : own_) wrap(line, room + more, whole + more, colours, valueLines_);
        };
        const size_t indented = made_.size() - made;
        again(RecordPlan::kIndent);
        if (made_.size() - made - indented >= indented) {
          again(0);
          indent(first);
        }
      } else if (above) {
        indent(first);
      }
      valueEnds_.push_back(valueLines_.size());
    }
  }
  // The indented lines' views, now that their text has stopped moving.
  for (const auto [line, at] : indents_) valueLines_[line].data = indented_.data() + at;
}

void RecordView::indent(size_t first) {
  // An empty value under its name is no line at all.
  if (valueLines_.size() == first + 1 && valueLines_.back().size == 0) {
    valueLines_.pop_back();
    return;
  }
  for (size_t i = first; i < valueLines_.size(); ++i) {
    LaidLine& l = valueLines_[i];
    indents_.push_back({i, indented_.size()});
    indented_.append(RecordPlan::kIndent, ' ');
    indented_ += l.text();
    l.size += RecordPlan::kIndent;
    l.width += RecordPlan::kIndent;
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
  const bool above = plan_.namesAbove();
  const size_t columns = named_ && !above ? 2 : 1;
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
      const std::span<const LaidLine> name =
          named_ && c < names_.size() ? std::span<const LaidLine>(names_[c]) : std::span<const LaidLine>();
      if (above) {
        // The name's lines, then the value's under them.
        cells[0] = name;
        const Printer::LaidCells named(cells.data(), 1);
        if (!name.empty()) {
          if constexpr (kBound) {
            bytes += printer.laidRowBound(named);
          } else {
            printer.printLaidRow(named);
          }
        }
        cells[0] = value;
        if (value.empty()) continue;
      } else if (named_) {
        cells[0] = name;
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
    const bool moved = plan_.moveNamesAbove(NameWords(store), truncate_);
    takeNames(store, plan_.nameRoom());
    renamed = plan_.widenNames(nameWidth_) || moved;
  }
  layOutValues(store);
  int64_t widest = 0;
  for (const LaidLine& l : valueLines_) widest = std::max<int64_t>(widest, l.width);
  if (plan_.namesAbove()) widest = std::max<int64_t>(widest - RecordPlan::kIndent, 0);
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
