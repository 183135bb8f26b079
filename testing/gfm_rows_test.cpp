/*
 * Checks the pipe-table reader twice over: on hand-written rows whose cells are known, and against
 * the cmark-gfm program. For the second, one Markdown document is built, each row is read by
 * GfmRowCells, and the results are compared with the cells HtmlRows takes from the program's HTML.
 * Its random cells pass through MarkdownCell first, so the writer's escaping is tested along with
 * the reader. Without cmark-gfm on the PATH that test is skipped.
 */
#include "testing/gfm_rows.h"

#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/markdown.h"
#include "gtest/gtest.h"
#include "testing/subprocess.h"

namespace testing_support {
namespace {

using Cells = std::vector<std::string>;

TEST(GfmRowCells, SplitsAndUnescapes) {
  struct Case {
    std::string_view in;
    std::optional<Cells> want;
  } cases[] = {
      {"| a | b |", Cells{"a", "b"}},
      {"|a|b|", Cells{"a", "b"}},
      {"   | a |  \t", Cells{"a"}},
      {"|  |", Cells{""}},
      {"| a \\| b | c\\\\ |", Cells{"a | b", "c\\"}},
      {"| r\\\\| |", Cells{"r|"}},  // a '\' before a pipe makes it text, whatever stands before
      {"| \\\\\\| |", Cells{"\\|"}},
      {"| \\* \\a <br> `x` |", Cells{"* \\a <br> `x`"}},
      {"    | a |", std::nullopt},  // indented code
      {"a | b", std::nullopt},
      {"| a | b", std::nullopt},
      {"| a \\|", std::nullopt},
      {"|", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GfmRowCells(c.in), c.want) << c.in;
}

TEST(ReadGfmTable, ReadsHeaderAlignmentAndRows) {
  auto t = ReadGfmTable("| a | b | c | d |\n|---|:--|--:|:-:|\n| 1 | 2 |\n");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->header, (Cells{"a", "b", "c", "d"}));
  EXPECT_EQ(t->align, "-lrc");
  // Two cells under four columns come back as two: the reader does not pad a short row.
  EXPECT_EQ(t->rows, (std::vector<Cells>{{"1", "2"}}));
  // In turn: no delimiter row, too few delimiter cells, a delimiter without dashes, a colon alone,
  // and a body row without pipes.
  for (std::string_view bad : {"| a |\n", "| a | b |\n|---|\n", "| a |\n| x |\n", "| a |\n|:|\n",
                               "| a |\n|---|\nrow\n"}) {
    EXPECT_FALSE(ReadGfmTable(bad)) << bad;
  }
}

std::string FindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  // The last directory has no ':' after it, so end is held to the size and from then passes it,
  // ending the loop: "/a:/b" gives from 0, 3 and 6. An unset PATH makes one round with an empty
  // entry, which is passed over.
  for (size_t from = 0; from <= dirs.size();) {
    size_t end = std::min(dirs.find(':', from), dirs.size());
    std::string candidate = std::string(dirs.substr(from, end - from)) + "/" + std::string(name);
    if (end > from && access(candidate.c_str(), X_OK) == 0) return candidate;
    from = end + 1;
  }
  return "";
}

// The text of each <th> and <td> of cmark-gfm's HTML, row by row, with the
// entities it writes for text turned back.
std::vector<Cells> HtmlRows(std::string_view html) {
  std::vector<Cells> rows;
  for (size_t tr = html.find("<tr>"); tr != std::string_view::npos; tr = html.find("<tr>", tr + 1)) {
    size_t trEnd = html.find("</tr>", tr);
    Cells row;
    // "<t" finds both <th and <td but no closing tag, which has a '/' after the '<'. The search
    // starts past the "<tr>" itself.
    for (size_t at = html.find("<t", tr + 4); at < trEnd; at = html.find("<t", at + 1)) {
      // Looks for the '>' because an aligned column's tag carries an attribute and so has no fixed
      // length.
      size_t open = html.find('>', at) + 1;
      size_t close = html.find("</t", open);
      std::string_view raw = html.substr(open, close - open);
      std::string text;
      for (size_t i = 0; i < raw.size(); ++i) {
        bool matched = false;
        // A single pass, so that no result is decoded again: "&amp;lt;" gives "&lt;", not "<".
        for (auto [entity, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
          if (raw.substr(i).starts_with(entity)) {
            text += c;
            i += std::string_view(entity).size() - 1;
            matched = true;
            break;
          }
        }
        if (!matched) text += raw[i];
      }
      row.push_back(std::move(text));
      at = close;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The reader against cmark-gfm itself, on hand-made rows and on rows of
// random cells written by MarkdownCell.
TEST(GfmRowCells, AgreesWithCmarkGfm) {
  std::string cmark = FindOnPath("cmark-gfm");
  if (cmark.empty()) GTEST_SKIP() << "cmark-gfm is not installed (Debian: apt-get install cmark-gfm)";
  // The first line is the header and the second the delimiter row. The later lines have three
  // cells too, so cmark-gfm has none to pad or drop.
  std::vector<std::string> lines = {"| a | b | c |", "|---|:-:|--:|", "| \\\\\\| | r\\\\| | x\\\\ |",
                                    "| p<br>q |  | \\* \\a |", "|x|y|z|", "   | 1 | 2 | 3 |"};
  const std::vector<std::string_view> pieces = {"a", "b", " ", "\t", "\\", "|", "\n", "\r\n", "\r",
                                                "\xc3\xa9", "-", ":", "!", "#", "<", ">"};
  // The fixed seed gives the same rows on each run, so a failure can be repeated.
  std::mt19937 rng(4);
  std::uniform_int_distribution<size_t> len(0, 6), piece(0, pieces.size() - 1);
  for (int i = 0; i < 2000; ++i) {
    std::string line = "|";
    for (int k = 0; k < 3; ++k) {
      std::string cell;
      for (size_t n = len(rng); n > 0; --n) cell += pieces[piece(rng)];
      line += ' ';
      gridtext::internal::MarkdownCell(cell, line);
      // The space keeps a '\' at the end of a cell from touching the pipe, which would then be
      // read as text.
      line += " |";
    }
    lines.push_back(std::move(line));
  }
  std::string doc;
  std::vector<Cells> want;
  for (const auto& line : lines) {
    doc += line + "\n";
    if (&line == &lines[1]) continue;  // the delimiter row is no row of the HTML
    auto cells = GfmRowCells(line);
    ASSERT_TRUE(cells) << line;
    want.push_back(std::move(*cells));
  }
  Options options;
  options.in = doc;
  // With --unsafe, raw HTML such as the "<br>" above stays in the output, as the reader leaves it
  // in the cell.
  auto r = RunProgram({cmark, "-e", "table", "--unsafe"}, options);
  ASSERT_TRUE(r.exited && r.code == 0) << r.err;
  auto got = HtmlRows(r.out);
  ASSERT_EQ(got.size(), want.size()) << r.out;
  for (size_t i = 0; i < want.size(); ++i) {
    // want has no entry for the delimiter row, so from index 1 on it lags lines by one: want[1]
    // was read from lines[2].
    EXPECT_EQ(got[i], want[i]) << lines[i < 1 ? i : i + 1];
  }
}

}  // namespace
}  // namespace testing_support
