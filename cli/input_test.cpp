/*
 * Checks that records, line numbers and faults come out the same however input is cut into pieces,
 * and that reading a run of files stops where and as it should. The RecordStream tests feed byte
 * pieces by hand, in the order StartFile, Feed, EndFile, and collect what the record callback is
 * given. The ReadFiles tests go through real descriptors instead: a fixture writes temporary
 * files, and the returned message is compared whole or by its start. CSV and TSV readers are both
 * used, as a quoted line break is part of a record in one and ends it in the other.
 */
#include "cli/input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_reader.h"
#include "cli/tsv_reader.h"
#include "gtest/gtest.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// What one file yielded. The defaulted comparison covers all three members, so a cut that shifts a
// line number fails even when the fields agree.
struct Outcome {
  Records records;
  std::vector<int64_t> lines;  // where each record starts
  int64_t unterminated;
  bool operator==(const Outcome&) const = default;
};

// Feeds `pieces` as one file.
Outcome Stream(cli::RecordReader& reader, const std::vector<std::string_view>& pieces) {
  Outcome o;
  cli::RecordStream stream(reader, [&](const cli::Record& rec) {
    // Copies the fields into strings of their own, since the stream erases the bytes it has read
    // from its buffer after a reading.
    o.records.emplace_back(rec.fields.begin(), rec.fields.end());
    o.lines.push_back(rec.line);
    return true;
  });
  stream.StartFile();
  for (std::string_view p : pieces) stream.Feed(p);
  o.unterminated = stream.EndFile();
  return o;
}

// The stream must read the same records, and find the same open quote, however
// the bytes are cut: once at every point and byte by byte.
TEST(RecordStream, ReadsTheSameRecordsHoweverTheBytesArrive) {
  // Constructs that a cut can split: CRLF, doubled quotes, a line break within quotes, a
  // byte-order mark, a quote left open and a lone carriage return.
  const std::string_view csvTexts[] = {
      "h1,h2\r\n\"a,\"\"b\"\"\r\nc\",d\r\n\r\n\"x\"y,\n" "last,\"\"",
      "\xEF\xBB\xBFname,n\n\"\xEF\xBB\xBF\",1\n",
      "a\nb\n\"open\nnever closed\n",
      "\"\"\"\",\"\"\n\"a\rb\"\r",
  };
  const std::string_view tsvTexts[] = {
      "a\tb\r\n\n\tc\r\r\nlast",
      "\xEF\xBB\xBF" "a\n\xEF\xBB\xBF" "b\n",
  };
  auto check = [](cli::RecordReader& reader, std::string_view text) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    Outcome whole = Stream(reader, {text});
    // The bounds 0 and text.size() are included, so an empty first piece and an empty last piece
    // are tried too.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      EXPECT_EQ(Stream(reader, {text.substr(0, cut), text.substr(cut)}), whole) << "cut " << cut;
    }
    std::vector<std::string_view> bytes;
    for (size_t i = 0; i < text.size(); ++i) bytes.push_back(text.substr(i, 1));
    EXPECT_EQ(Stream(reader, bytes), whole);
  };
  cli::CsvReader csv;
  for (std::string_view t : csvTexts) check(csv, t);
  cli::TsvReader tsv;
  for (std::string_view t : tsvTexts) check(tsv, t);
}

TEST(RecordStream, DropsAByteOrderMarkAtTheStartOfEachFileOnly) {
  cli::CsvReader csv;
  EXPECT_EQ(Stream(csv, {"\xEF\xBB\xBF" "a,\xEF\xBB\xBF\n"}).records,
            (Records{{"a", "\xEF\xBB\xBF"}}));
  // Two bytes could still become a mark, so Feed holds them back; the end of the file settles it
  // and they are read as a field.
  EXPECT_EQ(Stream(csv, {"\xEF\xBB"}).records, (Records{{"\xEF\xBB"}}));
  EXPECT_EQ(Stream(csv, {"\xEF\xBB\xBF"}).records, Records{});
  cli::TsvReader tsv;
  EXPECT_EQ(Stream(tsv, {"\xEF\xBB\xBF", "\xEF\xBB\xBF" "b\n"}).records,
            (Records{{"\xEF\xBB\xBF" "b"}}));
}

TEST(RecordStream, CountsLinesFromOneInEachFile) {
  cli::CsvReader csv;
  Outcome o = Stream(csv, {"a\n\"b\nc\"\n", "\r\n\nd,\"e\n"});
  EXPECT_EQ(o.lines, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(o.unterminated, 6);
  EXPECT_EQ(Stream(csv, {"\"", "x"}).unterminated, 1);
  EXPECT_EQ(Stream(csv, {"a\n"}).unterminated, 0);
  EXPECT_EQ(Stream(csv, {"\xEF\xBB\xBF\na\n\"\n\"\nb"}).lines, (std::vector<int64_t>{2, 3, 5}));
  cli::TsvReader tsv;
  EXPECT_EQ(Stream(tsv, {"a\n\n", "\r\nb\tc\r\nd"}).lines, (std::vector<int64_t>{1, 4, 5}));
}

// A record that the caller answers false is the last one read: the readers
// stop after it, the stream takes nothing more, and no other file is opened.
TEST(RecordStream, StopsAfterTheRecordThatSaysSo) {
  const std::string_view text = "a\n\nb,\"x\ny\"\nc\nd\n";
  cli::CsvReader csv;
  cli::TsvReader tsv;
  for (cli::RecordReader* reader : {static_cast<cli::RecordReader*>(&csv), static_cast<cli::RecordReader*>(&tsv)}) {
    Records got;
    auto untilB = [&](const cli::Record& rec) {
      got.emplace_back(rec.fields.begin(), rec.fields.end());
      return !rec.fields[0].starts_with("b");
    };
    cli::ReadResult r = reader->Read(text, /*last=*/true, 0, untilB);
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(got.size(), 2u);
    // Past b's record: its line breaks counted, c not begun.
    EXPECT_EQ(text.substr(r.consumed).substr(0, 2), reader == &csv ? "c\n" : "y\"");
    // CSV passes four line breaks: after a, the blank line, the one in quotes and the record's
    // own. TSV stops one earlier.
    EXPECT_EQ(r.lines, reader == &csv ? 4 : 3);

    got.clear();
    cli::RecordStream stream(*reader, untilB);
    stream.StartFile();
    // The first five bytes end inside b's record, so the stop comes in a later Feed than the one
    // that began the record.
    stream.Feed(text.substr(0, 5));
    stream.Feed(text.substr(5));
    stream.Feed("e\n");
    EXPECT_TRUE(stream.Stopped());
    EXPECT_EQ(stream.EndFile(), 0);
    EXPECT_EQ(got.size(), 2u);
  }
}

// A record whose end comes in a small piece waits for more bytes unless the
// reader, about to wait, catches up.
TEST(RecordStream, CatchesUpWithWhatThePiecesSoFarComplete) {
  cli::TsvReader tsv;
  Records got;
  cli::RecordStream stream(tsv, [&](const cli::Record& rec) {
    got.emplace_back(rec.fields.begin(), rec.fields.end());
    return true;
  });
  stream.StartFile();
  stream.Feed("abc\tdef");
  // Seven bytes were kept, so Feed reads again only above 14; with this one there are 8. CatchUp
  // may read them, as its budget is the 8 bytes fed so far.
  stream.Feed("\n");
  EXPECT_TRUE(got.empty());
  stream.CatchUp();
  EXPECT_EQ(got, (Records{{"abc", "def"}}));
  stream.CatchUp();  // nothing new
  stream.Feed("g");
  stream.CatchUp();
  EXPECT_EQ(stream.EndFile(), 0);
  EXPECT_EQ(got, (Records{{"abc", "def"}, {"g"}}));
}

// Owns the temporary files: Write records each path, and TearDown unlinks them even when an
// assertion has ended the test early.
class ReadFilesTest : public testing::Test {
 protected:
  std::string Write(std::string_view text) {
    // A writable array, because mkstemp replaces the X's in place with the name it picked.
    char name[] = "/tmp/gridtext-input-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    names_.push_back(name);
    return name;
  }
  void TearDown() override {
    for (const auto& n : names_) unlink(n.c_str());
  }
  std::vector<std::string> names_;
};

TEST_F(ReadFilesTest, ReadsFilesInOrderEachEndingItsLastRecord) {
  // The first file has no final line break, so "last" would run into the second file's "2" if the
  // end of a file did not end its record.
  std::string a = Write("h1,h2\n1,\"x\ny\"\nlast"), b = Write("\xEF\xBB\xBF" "2,z\n");
  Records got;
  cli::CsvReader csv;
  std::vector<int64_t> lines;
  auto keep = [&](const cli::Record& rec) {
    got.emplace_back(rec.fields.begin(), rec.fields.end());
    lines.push_back(rec.line);
    return true;
  };
  EXPECT_EQ(cli::ReadFiles({a, b}, csv, keep), "");
  EXPECT_EQ(got, (Records{{"h1", "h2"}, {"1", "x\ny"}, {"last"}, {"2", "z"}}));
  EXPECT_EQ(lines, (std::vector<int64_t>{1, 2, 4, 1}));
  // Told to stop, it reads no further, and no other file.
  got.clear();
  // The second record stops the reading, so the missing file is never opened and the result is no
  // error.
  EXPECT_EQ(cli::ReadFiles({a, "/nonexistent/x.csv", b}, csv,
                           [&](const cli::Record& rec) {
                             got.emplace_back(rec.fields.begin(), rec.fields.end());
                             return got.size() < 2;
                           }),
            "");
  EXPECT_EQ(got.size(), 2u);
}

// A NUL among a file's first 32 KiB, or a UTF-16 byte-order mark, stops the
// reading before the file's first record; past them, or with kAny, bytes are
// read as they are.
TEST_F(ReadFilesTest, RefusesBinaryDataAndUtf16UnlessAskedNotTo) {
  const std::string nul = Write(std::string("a\n\0\n", 4));
  // 2 + 32764 + 1 bytes come first, which puts the NUL at byte 32768, the last one checked.
  const std::string late = Write("a\n" + std::string(cli::kTextCheckBytes - 4, 'x') + "\n" + std::string("\0\n", 2));
  // The literals are split so that the hex escape does not take in the "a". Both files also hold a
  // NUL, but the mark is tested first and decides the message.
  const std::string le = Write(std::string("\xFF\xFE" "a\0", 4)), be = Write(std::string("\xFE\xFF" "\0a", 4));
  const std::string good = Write("g\n");
  cli::TsvReader tsv;
  int records = 0;
  auto count = [&](const cli::Record&) { return ++records > 0; };
  EXPECT_EQ(cli::ReadFiles({good, nul, good}, tsv, count), nul + ": binary data (a NUL byte at byte 3); -a reads it as text");
  EXPECT_EQ(records, 1);
  records = 0;
  EXPECT_EQ(cli::ReadFiles({late}, tsv, count), late + ": binary data (a NUL byte at byte 32768); -a reads it as text");
  EXPECT_EQ(records, 0);
  records = 0;
  // One x more than in the late file moves the NUL to byte 32769, just past the check, so it is
  // read as a record of its own.
  const std::string past = Write("a\n" + std::string(cli::kTextCheckBytes - 3, 'x') + "\n" + std::string("\0\n", 2));
  EXPECT_EQ(cli::ReadFiles({past}, tsv, count), "");
  EXPECT_EQ(records, 3);
  EXPECT_EQ(cli::ReadFiles({le}, tsv, count),
            le + ": UTF-16 text (byte-order mark FF FE); convert it to UTF-8 first: iconv -f UTF-16 -t UTF-8 " + le +
                " | gridtext");
  // 37 is the length of the expected text after the name, which leaves the conversion advice
  // uncompared.
  EXPECT_EQ(cli::ReadFiles({be}, tsv, count).substr(0, be.size() + 37), be + ": UTF-16 text (byte-order mark FE FF)");
  records = 0;
  EXPECT_EQ(cli::ReadFiles({nul, le, be}, tsv, count, {}, cli::Bytes::kAny), "");
  EXPECT_EQ(records, 4);
}

TEST_F(ReadFilesTest, NamesTheFileThatFailed) {
  std::string good = Write("a\n"), open = Write("a\n\"b\n");
  cli::CsvReader csv;
  int records = 0;
  auto count = [&](const cli::Record&) { return ++records > 0; };
  struct Case {
    std::vector<std::string> files;
    std::string want;
  } cases[] = {
      {{good, "/nonexistent/x.csv", good}, "/nonexistent/x.csv: No such file or directory"},
      {{"/tmp"}, "/tmp: Is a directory"},
      {{good, open}, open + ":2: unterminated quoted field"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::ReadFiles(c.files, csv, count), c.want);
  }
}

}  // namespace
