// Records made into tables: each file's first record its header, a header
// equal to the table's continuing it and any other starting a new table;
// the columns picked, cells made visible, each record handed to its table as
// it is read. The table fills short records out with empty cells and aligns
// each column by what its cells hold (Options::fillRows, ALIGN_AUTO).
//
// Without --stream nothing is written before Render, so that an input that
// fails later prints no partial table, and each column's alignment comes
// from all its cells. With --stream=N a table takes its widths and
// alignments from its header and first N records (with 0, the first), or
// those it has when the input pauses first (Settle), and is written from
// then on as its records arrive, its columns widening as the library's
// streamed tables do, and gaining columns at the end for a record with more
// fields or a new key (GrowsColumns); it is closed with its bottom rule
// when it ends, when a record is bad or when reading fails.
//
//   cli::Tables tables(settings, sink, layout);
//   tables.StartFile("a.tsv");
//   tables.Add(fields, line);  // for each record, until it returns false
//   tables.Finish();           // false: tables.Error() says why
//   tables.Render();
#ifndef GRIDTEXT_CLI_TABLES_H_
#define GRIDTEXT_CLI_TABLES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cli/column_picks.h"
#include "cli/keyed_header.h"
#include "cli/record_spool.h"
#include "cli/records.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"

namespace cli {

// Whether a streamed table takes a later record with more fields, or a new
// key, as new columns; the record is bad with --strict, and in a Markdown
// table, which cannot gain a column mid-document.
inline bool GrowsColumns(const Settings& s) { return !s.strict && !s.markdown; }

class Tables final : public ChunkTarget {
 public:
  // `layout` holds the settings every table shares (frame, wrapping, fitting,
  // truncation); the alignments and header forms are chosen here per table.
  // The settings and the sink must outlive the object.
  Tables(const Settings& settings, gridtext::Sink& out, gridtext::Options layout);

  // A file starts: unless -H, its first record is a header. `name` is kept
  // for messages.
  void StartFile(std::string_view name);

  // One record, which starts on `line` of its file. Returns false when it
  // stops the run, with Error() saying why: a header that ends a table whose
  // --columns it lacks, or with --stream and without GrowsColumns a record
  // wider than its table (unless --columns names the columns one by one),
  // after which the table is closed.
  // `plain`: the fields are all printable ASCII, as the reader may tell,
  // which then shows them as they are without reading them again.
  bool Add(Fields fields, int64_t line, bool plain = false);

  // Where the records of a file whose header is its keys (JSON objects)
  // go: see KeyedHeader.
  KeyedRecords& Keyed() { return keyed_; }

  // Chunks (ChunkTarget): without --stream, once the table being made is
  // made and its header read, the records that follow may be made into
  // rows on other threads, a chunk at a time, and taken in order.
  bool TakesChunks() const override;
  std::unique_ptr<Chunk> NewChunk() override;
  void TakeChunks(std::span<Chunk* const> chunks) override;

  // --stream: the input has paused. A table that has not started starts
  // with the records it has, its widths theirs. Returns false when that
  // stops the run, with Error() saying why.
  bool Settle();

  // Ends the table being made, and with --stream writes it
  // to its end. Returns false when --columns numbers a column that it lacks.
  // A table that has none of the columns --columns picks is left out, with
  // a note (Notes).
  bool Finish();

  // Once every table is finished: false when --columns names a column that
  // no table has, with Error() saying so.
  bool NamesFound();

  // Lines for standard error that do not stop the run: "FILE: none of the
  // columns --columns picks; its table is left out".
  const std::vector<std::string>& Notes() const { return notes_; }

  // Without --stream: writes every table in order, a blank line between two.
  void Render();

  // The first error, one line without the program's name: "NAME: no column
  // ..." or "NAME:LINE: ..." (NAME the file, shown as in messages), or "".
  const std::string& Error() const { return error_; }
  // The exit status that error calls for: 2 for a column, 1 for a record.
  int Status() const { return status_; }

  // For KeyedHeader: the file being read; the next record is a header;
  // with --stream, the table written so far closed and the run stopped by
  // a bad record, `message` saying why.
  const std::string& File() const { return file_; }
  void HeaderNext() { headerNext_ = true; }
  bool StopStream(std::string message);
  // With --stream, keys first seen after the header was settled: the
  // header's columns after its own, shown as --columns shows them.
  void AddKeys(Fields keys);

 private:
  // The table being made: its header, how wide its records have been, and
  // the gridtext table that holds them, made at its first record.
  struct Current {
    Header header;
    bool hasHeader = false;
    size_t widest = 0;        // fields of its widest record, header included
    size_t rows = 0;          // data records handed to it (or kept, see RecordSpool)
    std::string file;
    std::optional<gridtext::Table> table;
    bool started = false;     // --stream: written from here on
    bool leftOut = false;     // none of its columns picked: its records dropped
    size_t headerCells = 0;   // header cells the gridtext table has
    RecordSpool kept;         // records of a table not yet made (see keeps)
  };

  // Scratch for making a record's cells (shown), and the cells of the
  // widest row made with it so far, as the table has them.
  struct Making {
    std::vector<std::string_view> row;
    std::vector<std::string> made;  // the text it made
    size_t width = 0;
  };
  class RowChunk;

  bool sameHeader(Fields fields) const;
  // Checks the picks against the table's widest record; with `fix` they are
  // then those of that width. False with the error kept.
  bool checkPicks(bool fix);
  // Whether records are kept and the table made only once they are handed
  // on: with --stream until it starts, or while the picks depend on the
  // table's width beyond a last range to its last column.
  bool keeps() const;
  // Whether the file being read is the last (standard input alone counts
  // as one).
  bool lastFile() const { return filesStarted_ >= std::max<size_t>(settings_.files.size(), 1); }
  // The table made, with the picks fixed, of the header and the records
  // kept; streamed from its streamAt'th row (0: a whole table).
  void madeOfKept(size_t streamAt);
  gridtext::Table makeTable(size_t streamAt);
  // The cells of `fields` as the table takes them: picked, made visible, a
  // header titled, a row's empty cells at its end left to the table to fill
  // where it is as wide already (as `m` has made it); the views last until
  // the next call. Reads nothing but the settings and the picks, so that
  // chunks call it on their threads.
  template <class Cells>
  std::span<const std::string_view> shown(const Cells& fields, bool header, Making& m) const;
  template <class Cells>
  void put(const Cells& fields, bool header);
  // Whether a record's fields are its cells as they are: all its columns,
  // nothing to show otherwise.
  bool asIs(bool plain) const { return (plain || settings_.raw) && picks_.All(); }
  // A data record into `into` (the table made, or a chunk's batch): as it
  // is, or as shown makes it.
  template <class Into>
  void putRecord(Fields fields, bool plain, Making& m, Into& into) const;
  // Makes the table, unless it is made, for the header or record that comes
  // first; its columns are picked here unless they wait.
  void ensureTable();
  // --stream: the picks checked against the records so far and the table
  // made of them, written from here on when rows follow, else whole at its
  // end; false with the error kept.
  bool start(bool rowsFollow);
  bool streamRecord(Fields fields, int64_t line, bool plain);
  // --stream: writes the table being made or written to its end.
  bool endStreamed();
  bool fail(std::string message, int status);
  // The table being made has none of the columns picked: it is not shown.
  void leaveOut();

  const Settings& settings_;
  gridtext::Sink& out_;
  gridtext::Options layout_;
  ColumnPicks picks_;
  bool headerNext_ = false;
  std::string file_;   // the file being read
  size_t filesStarted_ = 0;
  std::string error_;  // the first error, which stops the run
  int status_ = 0;
  Current t_;
  Making making_;  // the table being made's
  std::vector<gridtext::Table> tables_;  // without --stream, made and not yet written
  // The table being made's batches that chunks have been taken from: their
  // memory kept for the next chunks, rather than its pages asked for anew.
  std::vector<gridtext::Table::Batch> spare_;
  size_t tablesWritten_ = 0;
  size_t tablesEnded_ = 0;   // left out or not
  std::string lastFile_;     // the last ended table's
  std::vector<std::string> notes_;
  KeyedHeader keyed_;
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_TABLES_H_
