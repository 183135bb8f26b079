#include "cli/chunked_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/csv_reader.h"
#include "cli/tsv_reader.h"
#include "gtest/gtest.h"
#include "testing/temp_files.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// Keeps each chunk's records, and the chunks' in the order taken.
class Keeper final : public cli::ChunkTarget {
 public:
  struct Kept final : Chunk {
    void Add(const cli::Record& r) override { records.emplace_back(r.fields.begin(), r.fields.end()); }
    Records records;
  };
  bool TakesChunks() const override { return true; }
  std::unique_ptr<Chunk> NewChunk() override { return std::make_unique<Kept>(); }
  void TakeChunks(std::span<Chunk* const> chunks) override {
    for (Chunk* c : chunks) {
      const Records& r = static_cast<Kept*>(c)->records;
      records.insert(records.end(), r.begin(), r.end());
    }
  }
  Records records;
};

// The records of `text` read at once, as one thread reads them.
Records ReadWhole(cli::RecordReader& reader, std::string_view text) {
  Records out;
  reader.Read(text, true, 1, [&](const cli::Record& r) {
    out.emplace_back(r.fields.begin(), r.fields.end());
    return true;
  });
  return out;
}

// CSV whose quoted fields hold line breaks and quotes, with some quotes
// that are text (`strays`), and a record of `longLines` line breaks.
std::string Csv(uint32_t seed, size_t bytes, bool strays, size_t longLines = 0) {
  static const char* kFields[] = {"a", "\"b,\nc\"", "\"\"\"\"", "\"\r\n\"", "", "12", "\"x\ny\nz\""};
  std::mt19937 rng(seed);
  std::string out;
  for (size_t r = 0; out.size() < bytes; ++r) {
    out += std::to_string(r);
    for (size_t f = rng() % 4; f > 0; --f) out += std::string(",") + (strays && rng() % 9 == 0 ? "5\"" : kFields[rng() % 7]);
    if (r == 1000) out += ",\"" + std::string(longLines, '\n') + "\"";
    out += "\n";
  }
  return out;
}

struct Read {
  cli::ChunksRead result;
  Records records;
};

Read Chunked(const std::string& file, uint64_t end, bool quoted, size_t threads, uint64_t chunkBytes = 0) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  Keeper keeper;
  cli::Chunking c{&keeper, threads, quoted, [quoted]() -> std::unique_ptr<cli::RecordReader> {
                    if (quoted) return std::make_unique<cli::CsvReader>();
                    return std::make_unique<cli::TsvReader>();
                  },
                  chunkBytes};
  Read r{cli::ReadChunks(fd, "f", 0, end, 1, c), {}};
  close(fd);
  r.records = std::move(keeper.records);
  return r;
}

// Chunks read on threads hand over the records one reading of the whole
// text finds, in order, and end on its last line; where a record is longer
// than a chunk, they stop before it, at its line.
TEST(ReadChunks, SameRecordsAsOneReading) {
  testing_support::TempFiles files;
  struct Case {
    std::string text;
    bool quoted;
  };
  std::string tsv;
  for (int i = 0; tsv.size() < (5u << 20); ++i) tsv += std::to_string(i) + "\tv" + std::string(i % 13, 'w') + "\n\n";
  const Case cases[] = {{tsv, false}, {Csv(1, 5 << 20, false), true}, {Csv(2, 5 << 20, true), true},
                        {Csv(3, 5 << 20, false, 3 << 20), true}};
  for (const Case& c : cases) {
    const std::string file = files.Make(c.text);
    std::unique_ptr<cli::RecordReader> reader;
    if (c.quoted) {
      reader = std::make_unique<cli::CsvReader>();
    } else {
      reader = std::make_unique<cli::TsvReader>();
    }
    const Records whole = ReadWhole(*reader, c.text);
    // Rounds of a few large chunks, and many rounds of small ones.
    for (const auto& [threads, bytes] : {std::pair<size_t, uint64_t>{2, 0}, {7, 0}, {3, 64 << 10}, {5, 40009}}) {
      const Read r = Chunked(file, c.text.size(), c.quoted, threads, bytes);
      EXPECT_EQ(r.result.error, "");
      if (r.result.done) {
        EXPECT_EQ(r.result.line, 1 + static_cast<int64_t>(std::count(c.text.begin(), c.text.end(), '\n')));
        EXPECT_TRUE(r.records == whole) << threads << " " << bytes;
        continue;
      }
      // Stopped before a record: those before it read, its line counted.
      ASSERT_LE(r.records.size(), whole.size());
      EXPECT_TRUE(std::equal(r.records.begin(), r.records.end(), whole.begin())) << threads << " " << bytes;
      const std::string_view before(c.text.data(), r.result.pos);
      EXPECT_EQ(r.result.line, 1 + static_cast<int64_t>(std::count(before.begin(), before.end(), '\n')));
      EXPECT_EQ(ReadWhole(*reader, before).size(), r.records.size());
    }
  }
}

// A file shorter than it was when it was measured is an error, never a
// signal; a quote left open at its end is named at its line.
TEST(ReadChunks, ShrunkOrUnterminated) {
  testing_support::TempFiles files;
  const std::string text = Csv(4, 4 << 20, false);
  const std::string file = files.Make(text);
  EXPECT_EQ(Chunked(file, text.size() + (1 << 20), true, 4).result.error, "f: the file changed while it was read");
  const std::string open = text + "1,\"a\nb\n";
  const Read r = Chunked(files.Make(open), open.size(), true, 4);
  EXPECT_EQ(r.result.error,
            "f:" + std::to_string(1 + std::count(text.begin(), text.end(), '\n')) + ": unterminated quoted field");
}

}  // namespace
