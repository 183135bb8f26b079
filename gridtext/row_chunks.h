// A table's data rows printed on several threads (Options::threads): cut
// into chunks of about kChunkBytes of output, each rendered by a worker
// into a buffer of its own, and the buffers written to the table's sink in
// order, by the calling thread alone. The output is the same bytes as one
// printer's. Internal to gridtext.
//
// Also to a regular file the caller writes in order: workers writing their
// chunks at their offsets (pwrite) were no faster, as the kernel takes one
// file's writes one at a time, and spent eight times the system time
// waiting on each other (1M rows of bench/cli to a file on ext4).
#ifndef GRIDTEXT_ROW_CHUNKS_H_
#define GRIDTEXT_ROW_CHUNKS_H_

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/printer.h"
#include "gridtext/sink.h"

namespace gridtext {

class RowChunks {
 public:
  static constexpr size_t kChunkBytes = 256 * 1024;

  // Plans the chunks of `printer`'s rows and takes every buffer and
  // printer the workers use, so that running out of memory throws here,
  // before anything is written. Fewer than two chunks, or one thread: the
  // rows are printed as one printer prints them.
  RowChunks(Printer& printer, const CellStore& store, size_t threads);

  // Prints the rows to `out` (the printer's sink), as printer.printRows()
  // does. The workers start here and have ended when it returns, or
  // throws: an exception from the sink, or a worker's, passes through.
  // Workers hold every signal blocked, so that signals reach the caller's
  // threads only; they read the store and the layout and never touch `out`.
  void print(Sink& out);

 private:
  struct Chunk {
    size_t first, last;  // rows [first, last)
    const StoredCell* cells;   // row first's
    bool after;          // a data row is printed before it
  };
  // A chunk's text, laid out in a buffer taken once at its bound.
  class Buffer final : public Sink {
   public:
    explicit Buffer(size_t bound);
    void Write(std::string_view piece) override;
    std::string_view text() const { return {start_.get(), static_cast<size_t>(room_ - start_.get())}; }
    void clear() { room_ = start_.get(); }

   private:
    char* Grow(size_t n) override;
    void reserve(size_t bytes);
    std::unique_ptr<char[]> start_;
  };
  struct Slot {
    Slot(const Printer& model, size_t bound) : text(bound), printer(model, text) {}
    Buffer text;
    Printer printer;  // writes to text
    bool ready = false;  // text holds its chunk, not yet written
  };
  void render(Slot& slot, const Chunk& chunk) const;

  Printer& printer_;
  const CellStore& store_;
  size_t threads_;
  std::vector<Chunk> chunks_;
  bool printsAny_ = false;  // some chunk prints a row
  std::vector<std::unique_ptr<Slot>> slots_;  // chunk i goes through slot i % slots_.size()
};

}  // namespace gridtext

#endif  // GRIDTEXT_ROW_CHUNKS_H_
