#include "gridtext/row_chunks.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

namespace gridtext {

RowChunks::RowChunks(Printer& printer, const CellStore& store, size_t threads)
    : printer_(printer), store_(store), threads_(threads) {
  if (threads < 2) return;
  const auto& rows = store.rows();
  const StoredCell* cells = store.cellsFrom(0);
  size_t widest = 0;
  bool after = false;
  for (size_t first = 0; first < rows.size();) {
    const StoredCell* from = cells;
    size_t bytes = 0, last = first;
    bool prints = false;
    while (last < rows.size() && bytes < kChunkBytes) {
      bool printsRow;
      bytes += printer.rowsBound({rows.data() + last, 1}, cells, after || prints, printsRow);
      prints = prints || printsRow;
      cells += rows.data()[last].count;
      ++last;
    }
    chunks_.push_back({first, last, from, after});
    after = after || prints;
    widest = std::max(widest, bytes);
    first = last;
  }
  printsAny_ = after;
  if (chunks_.size() < 2) {
    chunks_.clear();
    return;
  }
  threads_ = std::min(threads, chunks_.size());
  // Two chunks a worker in flight keep the workers busy while the caller
  // writes; their buffers are all the memory the threads add.
  const size_t slots = std::min(2 * threads_, chunks_.size());
  slots_.reserve(slots);
  for (size_t i = 0; i < slots; ++i) {
    slots_.push_back(std::make_unique<Slot>(printer, widest));
  }
}

// Room for a line is asked with slack past its bound.
constexpr size_t kRoomSlack = 4096;

RowChunks::Buffer::Buffer(size_t bound) { reserve(bound + kRoomSlack); }

void RowChunks::Buffer::reserve(size_t bytes) {
  const size_t used = static_cast<size_t>(room_ - start_.get());
  std::unique_ptr<char[]> more = std::make_unique_for_overwrite<char[]>(bytes);
  if (used > 0) std::memcpy(more.get(), start_.get(), used);
  start_ = std::move(more);
  room_ = start_.get() + used;
  roomEnd_ = start_.get() + bytes;
}

// Only where a bound fell short: bounds hold, so a chunk fits its buffer.
char* RowChunks::Buffer::Grow(size_t n) {
  const size_t size = static_cast<size_t>(roomEnd_ - start_.get());
  reserve(size + std::max(size, n + 1));
  return room_;
}

void RowChunks::Buffer::Write(std::string_view piece) {
  if (piece.empty()) return;
  Room(piece.size());
  std::memcpy(room_, piece.data(), piece.size());
  room_ += piece.size();
}

void RowChunks::render(Slot& slot, const Chunk& chunk) const {
  slot.text.clear();
  slot.printer.followRows(chunk.after);
  slot.printer.printRows({store_.rows().data() + chunk.first, chunk.last - chunk.first}, chunk.cells);
}

namespace {

// Threads started with every signal blocked, the caller's mask kept.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &was_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &was_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t was_;
};

}  // namespace

void RowChunks::print(Sink& out) {
  if (chunks_.empty()) {
    printer_.printRows();
    return;
  }
  const size_t n = chunks_.size(), window = slots_.size();
  std::mutex m;
  // Workers wait for a free slot, the caller for its next chunk: each is
  // woken only for what it waits for.
  std::condition_variable slotFree, chunkReady;
  size_t next = 0;     // the next chunk a worker takes
  size_t written = 0;  // chunks written to out
  bool stop = false;
  std::exception_ptr failed;

  auto work = [&] {
    std::unique_lock lock(m);
    for (;;) {
      // Chunk i takes the slot chunk i - window left, once it is written.
      slotFree.wait(lock, [&] { return stop || next >= n || next < written + window; });
      if (stop || next >= n) return;
      const size_t i = next++;
      Slot& slot = *slots_[i % window];
      lock.unlock();
      try {
        render(slot, chunks_[i]);
      } catch (...) {
        lock.lock();
        if (!failed) failed = std::current_exception();
        stop = true;
        slotFree.notify_all();
        chunkReady.notify_one();
        return;
      }
      lock.lock();
      slot.ready = true;
      chunkReady.notify_one();
    }
  };

  std::vector<std::jthread> workers;
  // Whatever ends this call, the workers are told to stop and joined first.
  struct Joined {
    std::vector<std::jthread>& workers;
    std::mutex& m;
    std::condition_variable& slotFree;
    bool& stop;
    ~Joined() {
      {
        std::lock_guard lock(m);
        stop = true;
      }
      slotFree.notify_all();
      workers.clear();
    }
  } joined{workers, m, slotFree, stop};
  {
    const SignalsHeld held;
    workers.reserve(threads_);
    try {
      for (size_t t = 0; t < threads_; ++t) workers.emplace_back(work);
    } catch (const std::system_error&) {
      // Too few threads to be had (a memory limit holds their stacks): those
      // that started do the work, or this one.
    }
  }
  if (workers.empty()) {
    printer_.printRows();
    return;
  }

  for (size_t i = 0; i < n; ++i) {
    Slot& slot = *slots_[i % window];
    {
      std::unique_lock lock(m);
      chunkReady.wait(lock, [&] { return slot.ready || failed; });
      if (failed) std::rethrow_exception(failed);
    }
    out.Write(slot.text.text());
    std::lock_guard lock(m);
    slot.ready = false;
    written = i + 1;
    slotFree.notify_one();
  }
  printer_.followRows(printsAny_);
}

}  // namespace gridtext
