// A text table: a header and rows of UTF-8 cells, each measured and wrapped as
// it arrives, rendered with a frame, headers as titles and cells aligned. By
// default cells wrap at 30 columns (words measured as they show: colour
// sequences count nothing), the frame is "+-|", headers are centred
// upper-case titles, numbers are right-justified and other text left.
//
//   gridtext::StringSink out;
//   gridtext::Table t = gridtext::NewWriter(out);
//   t.SetHeader({"Name", "Speed"});
//   t.Append({"Alfred", "15"});
//   t.Render();
//   // out.Text() == "+--------+-------+\n"
//   //               "|  NAME  | SPEED |\n"
//   //               "+--------+-------+\n"
//   //               "| Alfred |    15 |\n"
//   //               "+--------+-------+\n"
//
// Other looks are chosen once, when the table is made:
//
//   gridtext::Options o;
//   o.style = gridtext::StyleNamed("light");
//   o.columnAlign = {gridtext::ALIGN_LEFT, gridtext::ALIGN_DECIMAL};
//   gridtext::Table t = gridtext::NewWriter(out, o);
//
// Errors: NewWriter throws std::invalid_argument for a frame glyph holding
// a control character. Any call may throw std::bad_alloc, and one given a
// line of 2 GiB or more std::length_error; an Append or SetHeader that
// throws adds nothing, and a whole table's Render asks for its memory
// before it writes, so that one that throws has written nothing. A
// streamed table throws std::invalid_argument for a row wider than its
// columns and std::logic_error for a header once it has started or a row
// after its end, adding nothing. An exception from the sink passes through
// the call that wrote (Render, or a streamed table's SetHeader or Append),
// the sink keeping what it took: the table stays usable, a whole table
// renders again in full, and a streamed row that threw is not added. A
// failed write is the sink's to report (FdSink::Error,
// BufferedFdSink::Close, the stream's state for OstreamSink and FileSink);
// the table never learns of it and writes on.
//
// Threads: separate tables and sinks may be used on separate threads at
// once (the East Asian width mode is read once, by a function-local static,
// and the wrapper's scratch is per thread); one table or one sink is not to
// be used by two threads at once. A table's rows may be measured on
// several threads in batches (Table::NewBatch), handed back in order.
#ifndef GRIDTEXT_TABLE_H_
#define GRIDTEXT_TABLE_H_

// MSVC keeps __cplusplus at 199711L unless asked; _MSVC_LANG is its real value.
#if __cplusplus < 202002L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#error "gridtext needs C++20: compile with -std=c++20"
#endif

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "gridtext/cell_text.h"
#include "gridtext/sink.h"
#include "gridtext/style.h"

namespace gridtext {
inline constexpr int64_t MAX_ROW_WIDTH = 30;
inline constexpr int64_t headerRowIdx = -1;

class CellStore;   // the cells as kept; internal
class ColumnPlan;  // the columns' widths and alignments; internal
class RecordView;  // the rows as records; internal
struct OutputFormat;  // how a table is written; internal

// A row of text cells: any range whose elements convert to std::string_view
// (std::vector<std::string>, std::array<const char*, N>, a view, ...).
template <class R>
concept CellRange = std::ranges::input_range<R> &&
                    std::convertible_to<std::ranges::range_reference_t<R>, std::string_view>;
// A range of such rows.
template <class R>
concept RowRange = std::ranges::input_range<R> && CellRange<std::ranges::range_reference_t<R>>;

namespace internal {
// Whether a range's cells are the kinds the table's own overloads take, so
// that those, not the templates, serve them.
template <class R>
concept OwnCells = std::same_as<std::remove_cvref_t<R>, std::vector<std::string>> ||
                   std::same_as<std::remove_cvref_t<R>, std::span<const std::string_view>>;
template <class R>
concept OwnRows = std::same_as<std::remove_cvref_t<R>, std::vector<std::vector<std::string>>> ||
                  std::same_as<std::remove_cvref_t<R>, std::span<const std::vector<std::string_view>>>;

// Calls f with the cells of `row` as a span of views: views of the range's
// own texts where it keeps them, copies where it makes each as it is read.
template <class R, class F>
void WithCellViews(R&& row, F&& f) {
  using Ref = std::ranges::range_reference_t<R>;
  using Cell = std::remove_cvref_t<Ref>;
  auto view = [](const auto& c) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(c)>>) {
      if (c == nullptr) return std::string_view();
    }
    return std::string_view(c);
  };
  if constexpr (std::is_lvalue_reference_v<Ref> || std::same_as<Cell, std::string_view> || std::is_pointer_v<Cell>) {
    // Most rows are short: their views need no allocation.
    constexpr size_t kInline = 16;
    std::array<std::string_view, kInline> near;
    std::vector<std::string_view> far;
    size_t n = 0;
    for (auto&& c : row) {
      if (n < kInline) {
        near[n] = view(c);
      } else {
        if (n == kInline) far.assign(near.begin(), near.end());
        far.push_back(view(c));
      }
      ++n;
    }
    f(n <= kInline ? std::span<const std::string_view>(near.data(), n) : std::span<const std::string_view>(far));
  } else {
    std::vector<std::string> owned;
    for (auto&& c : row) owned.emplace_back(view(c));
    const std::vector<std::string_view> views(owned.begin(), owned.end());
    f(std::span<const std::string_view>(views));
  }
}
}  // namespace internal

// Whether rows are printed as a table or each as a block of its own, one
// line a column (Options::expanded).
enum class Expanded {
  kNever,   // a table
  kAlways,  // the record view
  kAuto,    // a table where it fits fitWidth with whole words, else the record view
};

// Presentation settings, fixed once the table exists.
struct Options {
  bool autoFmt = true;     // header lines printed through Title
  bool autoWrap = true;    // cells word-wrapped to mW; off: a cell's lines are its own line breaks
  bool reflowText = true;  // a cell's lines joined into one paragraph before wrapping;
                           // off: each of its lines wrapped on its own
  int64_t mW = MAX_ROW_WIDTH;  // wrapping width in columns; values below 1 count as 1
  std::string pCenter = "+";   // rule junctions and corners, unless `style` is set
  std::string pRow = "-";      // rule fill, unless `style` is set
  std::string pColumn = "|";   // vertical lines, unless `style` is set
  int64_t hAlign = ALIGN_DEFAULT;  // header alignment
  int64_t align = ALIGN_DEFAULT;   // data alignment
  std::string newLine = "\n";      // line terminator
  bool rowLine = false;            // a rule between data rows
  bool hdrLine = true;             // a rule under the header
  Border borders{true, true, true, true};  // which outer edges are drawn
  std::optional<Style> style = {};         // a frame other than pCenter/pRow/pColumn
  std::vector<int64_t> columnAlign = {};   // data alignment of columns 0, 1, ...; overrides `align`
  std::vector<int64_t> headerColumnAlign = {};  // header alignment of columns 0, 1, ...; overrides `hAlign`
  // The widest the whole table may be, in columns; 0 for no limit. A wider
  // table has its columns narrowed at Render, their cells wrapped again:
  // first with whole words; then, where that is not enough, with other
  // words broken where they bend (after "/", "-", "." and the like, before
  // "(" and the like), and between characters where a word has no such
  // place within its column. A header's words and values (numbers, dates,
  // times, versions, addresses, hashes, UUIDs: the README's rule) are never
  // broken, and no cell is laid out wider than mW but for them. A width is
  // a promise where the table may leave columns out (leaveOut) or turn to
  // the record view (expanded = kAuto): every line of the framed table or
  // record view is then within fitWidth, whole or streamed, taking the
  // first of these that fits: whole words; words broken; with leaveOut
  // (a whole table), its leading columns beside a "…" one while two or
  // more show; with kAuto, the record view. The one place a value breaks
  // is a value wider than all the room it can have, in the record view or
  // in a stream's row once it has started: broken at that room, its later
  // lines beginning with "↳". A caller with neither gets the first two;
  // where even words broken cannot bring the table within fitWidth, its
  // words stay whole, the table as narrow as whole words allow and wider
  // than fitWidth. A width below LeastFitWidth(options) counts as that least.
  // Ignored without autoWrap, unless cells are truncated, and by a Markdown
  // table, which is never fitted.
  int64_t fitWidth = 0;
  // Every cell, header included, as one line cut to its column's limit (mW,
  // or the limit fitting chose), ending in "…" where text was cut. Fitting
  // keeps each column as wide as its header's first word, or 8 columns of
  // it, whichever is less (with leaveOut, the columns that cannot be are
  // left out).
  bool truncate = false;
  // Streaming: with stream = N > 0 the table keeps at most N data rows. Once
  // it holds N (or at Render, if fewer come) the column widths are set from
  // the header and the kept rows, fitted and truncated as a whole table is,
  // and the top rule, the header and the kept rows are written; each later
  // Append writes its row at once and keeps nothing. A later cell wider than
  // its column widens it when the table so widened stays within fitWidth (no
  // limit when it is 0): the block written so far is closed with its bottom
  // rule, and a new one begins with the top rule, the header again and the
  // new widths. A widened column takes a quarter more than it needs, within
  // the limit (and no more than mW when it needs no more), so that it widens
  // a few times, not once a character; columns never narrow, a decimal
  // column's block of numbers widens with it, and alignments stay. A cell
  // that the limit leaves no room for is wrapped to its column, words broken
  // where they must be, in what room is left, each column first given the
  // least its cell needs with long words broken and values whole; a word
  // that nothing breaks (a value) widens its column into the room the limit
  // leaves, and where that is not enough is broken at it, its later lines
  // beginning with "↳" (without a limit the column takes what it needs,
  // and a character wider than the room still widens it). With
  // Expanded::kAuto and a limit, a row whose values cannot be held whole so
  // (with growColumns, its new columns at their headers) closes the table
  // instead, and the stream goes on as records, numbered on from the rows
  // written. A Markdown table's cells are never wrapped and its columns
  // never widen. 0 keeps the whole table until Render, unless streamAtOnce
  // or columnWidths asks for a stream.
  size_t stream = 0;
  // A stream that starts at once, as stream = 0 cannot ask: the header is
  // written as it is set (without one, the table starts with its first
  // row), its widths the header's and the declared ones, later rows
  // widening them as above. With stream = N > 0 too, N rows are kept first.
  bool streamAtOnce = false;
  // The least widths of columns 0, 1, ..., in columns of text (padding
  // aside): a declared column is as wide as its cells make it but no
  // narrower, and fitting does not narrow it below its width. Declaring
  // widths also makes the table stream, as streamAtOnce does: a table's
  // widths are only declared ahead of its rows when the rows are to be
  // written as they come.
  std::vector<int64_t> columnWidths = {};
  // A streamed table keeps the widths it starts with: declared widths are
  // exact (fitting narrows only the other columns), once rows may follow
  // each column is at least two wide so that any character fits, and no
  // column widens: a later cell wider than its column is wrapped to it,
  // words broken where they must be, and a line still wider (a value) is
  // broken at it, its later lines beginning with "↳".
  bool fixedWidths = false;
  // The sink flushed (Sink::Flush) after each call that may write: every
  // SetHeader and Append of a streamed table, and Render. A table streamed
  // into a BufferedFdSink then shows each row (or record) as it is
  // appended, in one write. Off, text reaches the sink's output when the
  // sink chooses (a BufferedFdSink: when 64 KiB have gathered).
  bool flush = false;
  // The record view: each data row printed as a block, first a rule that
  // names it by its number from 1 in the style's glyphs ("+-[ 3 ]--+---+",
  // or "-[ 3 ]" in a frame without rules), then a line for each of its
  // cells: the column's header as the table prints it (its title; the
  // alignment aside), the separator and the value, left-justified. Values
  // are wrapped to the room that fitWidth leaves beside the widest header
  // (which takes at most half of fitWidth, wrapped there itself), and at
  // most to mW: whole words where they fit, other words broken, and a value
  // wider than all the room fitWidth leaves it broken there, its later
  // lines beginning with "↳"; a cell's own lines stay lines, and with
  // truncate each value is cut to one line instead. Where half of fitWidth
  // cannot hold the headers' words whole, or a value that is never broken
  // cannot fit beside them (a stream's values, yet to come, counted 10
  // columns), each header stands on lines of its own, the whole width its
  // room, and its value under it, indented by two columns (an empty value
  // takes no line); truncate keeps the headers beside, cut. Without
  // autoWrap and truncate, values keep their lines as they are. Every
  // block is as wide as the widest value line, within fitWidth. Colours
  // close at the end of each line, as in the table. Cells past the header's
  // have no name; a table without header shows values alone (numberFields:
  // named by their columns' numbers).
  //
  // kAuto takes the first of these that fits fitWidth: the table with
  // whole words; with words broken where they must be; with leaveOut, its
  // leading columns while two or more show, the others named under it;
  // else the record view (truncated: the table unless it is wider than
  // fitWidth as it stands; without fitWidth it always prints the table).
  // A table without data rows prints as a table; a Markdown table ignores
  // this. Streamed, each record is written as it is appended: with kAlways
  // from the first, each block as wide as the room values have; with kAuto
  // from when the widths would be fixed, the kept rows first, blocks as
  // wide as their widest value, later values wrapped to it (a stream that
  // never starts prints as without streaming). Declared widths play no
  // part, and a row may have any number of cells.
  Expanded expanded = Expanded::kNever;
  // Every N lines: before a data row that would start N lines or more after
  // the table's top line (or a streamed block's), or after the header last
  // repeated, the header lines and the rule under them are printed again,
  // standing for the rule between rows; so a pager or a terminal of N lines
  // keeps a header in sight. 0: never. A table without header, the record
  // view and a Markdown table (where a header again would be a row) ignore
  // it.
  size_t repeatHeader = 0;
  // A streamed table that has started takes rows with more cells than its
  // columns, and SetHeader's cells past them: as a wider cell does, such a
  // row closes the block written so far with its bottom rule and begins a
  // new one, the top rule and the header again, with the new columns at
  // the end, their header cells those SetHeader added (empty without), as
  // wide as their header and cells within what fitWidth leaves (cells
  // wrapped in that room, but for what nothing breaks), aligned as their
  // cells read. In the record view those header cells name the new fields,
  // and a name wider than the names' column closes the block and begins one
  // whose names are a quarter wider (within fitWidth's half), or, where its
  // words could not have stood beside the values, one whose names stand
  // above their values (expanded). Off, such a
  // row throws std::invalid_argument, and so does SetHeader
  // (std::logic_error). A Markdown table never gains a column.
  bool growColumns = false;
  // A row with fewer cells than the table printed as if it had them all,
  // those it lacks empty: its lines run to the right edge, and in the record
  // view it names every column. Nothing is stored for them. Off, a short
  // row ends after its last cell, and a row without cells prints nothing.
  bool fillRows = false;
  // Every cell, header included, shown as gridtext::SafeCell (text.h) and
  // the gridtext command show it, for text from outside: controls as
  // `cat -v` shows them, invalid UTF-8 as \xhh, bidirectional and invisible
  // format characters as <U+XXXX>, only colours passing, and those closed
  // at each line's end. With autoFmt a header is titled first and its title
  // made safe (a column is then as wide as that safe title, not as the raw
  // text). A row costs a copy of the cells that change.
  bool safeText = false;
  // How many threads Render may use to write a whole (not streamed) table's
  // rows in the table layout; 1, the default, starts none. With more,
  // Render cuts the rows into chunks, renders them on up to `threads`
  // threads it starts and ends itself, each into a buffer of its own, and
  // writes the buffers in order from the calling thread: the sink is only
  // ever called there, the output is byte for byte one thread's, and the
  // threads have ended when Render returns or throws. The workers only read
  // the table, hold every signal blocked (signals reach the caller's
  // threads), and add at most two chunks of about 256 KiB each to memory.
  // The caller's thread waits in Render meanwhile. Streamed tables, the
  // record view and a repeated header print on the calling thread alone.
  size_t threads = 1;
  // With fitWidth, a table that words broken cannot fit shows the leading
  // columns that fit (a column's words are then whole where none is wider
  // than 12 columns, else broken in pieces of 8 at the least: a column that
  // would break them further is left out instead), each at least as
  // wide as its header's words and its values, then a narrow "…" column
  // (without a header, "…" on the first line of each row it stands for),
  // and under its bottom rule one line (wrapped to fitWidth) naming the
  // columns not shown, by their header cells as SafeCell shows them (a
  // colour a name sets ends with it, and with each line) or, without one,
  // by their numbers from 1, followed by leftOutHint in parentheses when it
  // is not empty: "2 columns not shown: eol, eol-esm (…)". Ignored by a
  // streamed table and a Markdown one.
  bool leaveOut = false;
  // A table without header printed as records names each value by its
  // column's number from 1, as a header would. Off, values stand alone.
  bool numberFields = false;
  std::string leftOutHint = {};
};

// A table may be moved, not copied; a table moved from may only be assigned
// to or destroyed.
class Table {
 public:
  Table(Table&&) noexcept;
  Table& operator=(Table&&) noexcept;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table();

  // Adds header cells, measured at once. A further call adds its cells after
  // the existing ones, in the columns where they will be printed. A header
  // cell is as wide as its raw text measures, or as its title when wider.
  void SetHeader(const std::vector<std::string>& keys);
  void SetHeader(std::span<const std::string_view> keys);
  void SetHeader(std::initializer_list<std::string_view> keys);
  template <CellRange R>
    requires(!internal::OwnCells<R>)
  void SetHeader(R&& keys) {
    internal::WithCellViews(std::forward<R>(keys), [this](std::span<const std::string_view> c) { SetHeader(c); });
  }

  // Measures and stores one data row (a streamed table may write it at
  // once instead, see Options::stream). Rows may have any number of cells: the
  // table has as many columns as its widest row or header. The text is copied;
  // views need to live only during the call. A line of 2 GiB or more throws
  // std::length_error, and a row that throws is not added. Any range of
  // text cells will do (CellRange); a null const char* is an empty cell.
  void Append(const std::vector<std::string>& row);
  void Append(std::span<const std::string_view> row);
  void Append(std::initializer_list<std::string_view> row);
  template <CellRange R>
    requires(!internal::OwnCells<R>)
  void Append(R&& row) {
    internal::WithCellViews(std::forward<R>(row), [this](std::span<const std::string_view> c) { Append(c); });
  }

  // One row of values of any of the kinds CellValue names, each made text
  // as CellText says: t.AppendRow("bash", pid, 0.5, true).
  //
  // How they align: under ALIGN_DEFAULT, whose numbers have no exponent,
  // integers and floating point in fixed notation ("-0", "0.25", "100")
  // are right-justified, and scientific ones ("1e+21"), "nan", "inf",
  // "-inf", "true" and "false" left-justified. Under ALIGN_DECIMAL and
  // ALIGN_AUTO both notations are numbers, lined up on their points, an
  // exponent after the digits; "nan", "inf" and the booleans are not, so
  // under ALIGN_AUTO a column holding one of them is left-justified whole.
  template <CellValue... Cells>
  void AppendRow(const Cells&... cells) {
    if constexpr (sizeof...(Cells) == 0) {
      Append(std::span<const std::string_view>());
    } else {
      const CellText texts[] = {CellText(cells)...};
      std::array<std::string_view, sizeof...(Cells)> views;
      for (size_t i = 0; i < views.size(); ++i) views[i] = texts[i].view();
      Append(std::span<const std::string_view>(views));
    }
  }

  // Append for each row, in order.
  void AppendBulk(const std::vector<std::vector<std::string>>& rows);
  void AppendBulk(std::span<const std::vector<std::string_view>> rows);
  template <RowRange R>
    requires(!internal::OwnRows<R>)
  void AppendBulk(R&& rows) {
    for (auto&& row : rows) Append(row);
  }

  // Rows measured away from the table, for a caller that appends many rows
  // on threads of its own: it takes batches here, fills each on one thread
  // (any thread, one at a time), and hands them back in order.
  //
  //   std::vector<gridtext::Table::Batch> parts;  // one per slice of the rows
  //   for (size_t i = 0; i < n; ++i) parts.push_back(t.NewBatch());
  //   // on thread i: parts[i].Append(row) for each row of slice i
  //   // back on t's thread, once each is filled:
  //   for (auto& b : parts) t.AppendBatch(std::move(b));
  //
  // NewBatch runs on the table's thread; the batch copies the table's
  // settings and shares nothing with it or with other batches, so that
  // while batches are filled the caller may go on using the table on its
  // own thread (Append, AppendBatch, Render), and other batches on theirs.
  // A batch measures its rows there and then, as Append would, so that the
  // work of a row is done on the thread that fills the batch; AppendBatch,
  // on the table's thread, then adds them after the rows the table holds,
  // in their order, copying their text and cells into the table: the
  // table is then byte for byte as if each row had been given to Append
  // in turn. The batch is left empty, keeping its memory for the rows it
  // is filled with next, until it is dropped. Nothing
  // here starts a thread, and a table used without batches costs what it
  // did. A streamed table (Options::stream, streamAtOnce, columnWidths)
  // writes rows as they come: NewBatch throws std::logic_error. A batch
  // goes back to the table that made it; an AppendBatch that throws
  // (std::bad_alloc) adds none of its rows.
  //
  // AppendBatches takes several, in order, as AppendBatch takes each; with
  // Options::threads above 1 it shares the copying, and the reading of
  // what the batches' columns hold, among up to that many threads, which
  // it starts and ends itself, as Render's.
  class Batch;
  Batch NewBatch() const;
  void AppendBatch(Batch&& batch);
  void AppendBatches(std::span<Batch> batches);

  // Writes the whole table to the sink, after telling it at least how many
  // bytes follow. A sink without room (Sink::Room), such as FdSink, gets
  // the default table in these pieces: a rule's left end, each column's run
  // with its junction, a line break; a header line's left edge, each
  // column's padded title with its edge, a line break; a data line's edge,
  // " ", padded text and " " per cell, then the closing edge and the line
  // break. Unless Options::fillRows, a row with fewer cells than the table
  // ends after its last cell, at a junction of the rules, and a row without
  // cells prints nothing; a table without header prints no header rule.
  // Lines of a cell shorter than its row are blank. Rendering again writes
  // the same text. The record view (Options::expanded) is written a line at
  // a time, after the same hint.
  //
  // A streamed table writes, once it has started, only what it still keeps
  // and the bottom rule; that ends it, and a later Render writes nothing.
  // Once it has started, a row with more cells than its columns throws
  // std::invalid_argument and is not added, unless Options::growColumns;
  // SetHeader then (without it), and Append after the end, throw
  // std::logic_error.
  void Render();

 private:
  void render();
  void flushIfAsked(bool wrote) {
    if (options_.flush && wrote) out->Flush();
  }
  friend Table NewWriter(Sink& out, Options options);

  Table(Sink& sink, Options options);
  template <class Rows>
  void appendBulk(const Rows& rows);
  // SetHeader and Append: the cells made safe where Options::safeText asks,
  // then stored.
  template <class Cells>
  void setHeader(const Cells& keys);
  template <class Cells>
  void append(const Cells& row);
  template <class Cells>
  void storeHeader(const Cells& keys);
  template <class Cells>
  void storeRow(const Cells& row);
  template <class Cells>
  void appendSafe(const Cells& row);
  struct Stream;        // a streamed table's state once it has started
  void startStream(bool rowsFollow);  // the widths set, and what is kept written
  void streamRow();     // the one row kept, made to fit the columns and written
  // The row kept, wider than the block's columns (or a header is): the
  // next block, with columns added, begun and the row written.
  void growBlock();
  // The cells SetHeader added past the first `from`, into the store.
  void storeKeysFrom(size_t from);
  // The rows kept written as records, and those to come once they arrive.
  void startRecords(bool rowsFollow, size_t first = 1);  // `first`: the first record's number
  // Whether a streamed table turns to records for a row it cannot hold
  // (kAuto, with a width), and the turn: the block closed, the row kept
  // and those to come written as records.
  bool turnsToRecords() const;
  void recordsFromHere();
  // Whether a table of these columns is drawn at all: a pipe table of none
  // is no table, with nothing to read back.
  bool drawsTable(size_t columns) const;
  // Options::repeatHeader, or 0 where a repeated header would be a row.
  size_t repeatHeader() const;

  struct Shape {  // how many rows and header cells the cells came in as
    size_t rows, headers;
    bool operator==(const Shape&) const = default;
  };

  Sink* out;                         // not owned; must outlive the table
  Options options_;                  // as given, but for the clamped limits below
  Style style_;                      // options_.style, or the frame of pCenter, pRow and pColumn
  const OutputFormat* format_;       // how it is written, as its style chooses
  bool titleFirst_ = false;          // safeText with autoFmt: headers titled as they come, then made safe
  int64_t fitWidth_;                 // 0 without autoWrap
  std::unique_ptr<CellStore> store_;  // the cells, as measured
  std::unique_ptr<ColumnPlan> plan_;  // the columns' widths and alignments, decided from the store
  std::optional<Shape> fitted_;      // the cells the last fit saw
  bool streams_ = false;             // Options::stream, streamAtOnce or columnWidths
  // Where the table is: collecting its cells (every table until Render, a
  // streamed one until it starts), streaming as a table or as records, or
  // ended (a streamed table's Render is done).
  enum class Phase : uint8_t { kCollecting, kStreamingTable, kStreamingRecords, kEnded };
  Phase phase_ = Phase::kCollecting;
  std::unique_ptr<Stream> stream_;   // streaming as a table
  std::vector<std::string> headerKeys_;  // the header, for columns added (growColumns) and records (turnsToRecords)
  Expanded expanded_;                // options_.expanded, kNever for Markdown
  bool asRecords_ = false;           // kAuto's choice at the last fit
  std::unique_ptr<RecordView> records_;  // streaming as records
};

// A table's rows measured on a thread of the caller's (Table::NewBatch).
// A batch may be moved, not copied.
class Table::Batch {
 public:
  Batch(Batch&&) noexcept;
  Batch& operator=(Batch&&) noexcept;
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  ~Batch();

  // As Table::Append: the text is copied, views need to live only during
  // the call, and a row that throws is not added.
  void Append(const std::vector<std::string>& row);
  void Append(std::span<const std::string_view> row);
  void Append(std::initializer_list<std::string_view> row);
  template <CellRange R>
    requires(!internal::OwnCells<R>)
  void Append(R&& row) {
    internal::WithCellViews(std::forward<R>(row), [this](std::span<const std::string_view> c) { Append(c); });
  }

  // The rows it holds.
  size_t Rows() const;

 private:
  friend class Table;
  explicit Batch(const Table& table);  // of the table's settings
  template <class Cells>
  void append(const Cells& row);

  std::unique_ptr<CellStore> store_;
  bool safeText_;
};

// The narrowest fitWidth that every way down keeps with these settings'
// frame: a column of 8 beside the narrow "…" column, and a record view
// whose values have 10 columns under their names (16 in the default frame,
// 12 in the plain one). A table given a narrower fitWidth takes this.
int64_t LeastFitWidth(const Options& options);

// Returns an empty table that renders to `out`, with the default settings or
// those given. The table keeps a pointer to the sink and never owns it: the
// sink must outlive the table's last Render.
Table NewWriter(Sink& out);
Table NewWriter(Sink& out, Options options);

}  // namespace gridtext

#endif  // GRIDTEXT_TABLE_H_
