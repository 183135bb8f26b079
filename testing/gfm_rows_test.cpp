#include "testing/gfm_rows.h"

#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/markdown.h"
#include "gridtext/sink.h"
#include "gridtext/style.h"
#include "gridtext/table.h"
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

// What a browser shows of a cell's HTML as cmark-gfm writes it: the tags
// other than <br> taken out (any markup the cell was read as leaves a tag:
// <em>, <code>, <a>, <del>, raw HTML), the entities turned back.
std::string ShownText(std::string_view html) {
  std::string kept;
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<' && !html.substr(i).starts_with("<br>")) {
      i = html.find('>', i);
      continue;
    }
    kept += html[i];
  }
  // HtmlRows turns the entities back, tags included in what it is given.
  return HtmlRows("<tr><td>" + kept + "</td></tr>").front().front();
}

// A Markdown table of every character GFM reads as markup, in the places
// where it does and where it does not, and of random cells made of them,
// rendered by cmark-gfm with GitHub's extensions: each cell shows its text,
// line breaks as <br>, the white space at its ends trimmed. Cells where GFM
// reads nothing are written as they are.
TEST(MarkdownCell, RendersAsItsTextInCmarkGfm) {
  std::string cmark = FindOnPath("cmark-gfm");
  if (cmark.empty()) GTEST_SKIP() << "cmark-gfm is not installed (Debian: apt-get install cmark-gfm)";
  std::vector<std::string> cells = {
      "**bold**", "*a*", "_a_", "__a__", "a _b_ c", "*a*b", "a**b**c", "_a_b", "a_b_", "*a\nb*", "**a* b*",
      "`c`", "``c``", "`` ` ``", "a`b", "<b>x</b>", "</b>", "<!-- c -->", "<?p?>", "<!X>", "<http://a>",
      "<a@b.c>", "[l](u)", "![i](j)", "[x]", "[x][y]", "[^1]", "&amp;", "&#35;", "&#x41;", "&copy;",
      "~~s~~", "~x~", "\\*", "\\\\", "\\", "a\\", "\\a", "\\<br>", "a\\\nb", "a|b", "\\|",
      "http://a.com/_x_", "www.x.com/*a*", "\xe6\xbc\xa2*\xe5\xad\x97*", "*\xc3\xa9*", " *a* ", "<br>",
      // Where GFM reads nothing: written as they are, checked below.
      "orbit_years", "AT&T", "a*b", "x<3", "a < b > c", "a_b", "2*3 = 6", "it`s", "~", "a ~ b",
      "[", "]x[", "&", "& amp;", "a\\b", "!x",
  };
  const std::vector<std::string_view> pieces = {"*", "**", "_", "`", "[", "]", "(", ")", "<", ">", "&",
                                                "#", ";", "~", "~~", "\\", "!", "a", "b", " ", ":",
                                                "/", "@", "\xc3\xa9", "\n", "|", "amp", "http://", "www."};
  std::mt19937 rng(11);
  std::uniform_int_distribution<size_t> len(1, 8), piece(0, pieces.size() - 1);
  for (int i = 0; i < 3000; ++i) {
    std::string cell;
    for (size_t n = len(rng); n > 0; --n) cell += pieces[piece(rng)];
    cells.push_back(std::move(cell));
  }
  gridtext::StringSink out;
  gridtext::Options o;
  o.style = gridtext::StyleNamed("markdown");
  o.autoFmt = false;
  gridtext::Table t = gridtext::NewWriter(out, o);
  t.SetHeader({"cell"});
  for (const std::string& cell : cells) t.Append({cell});
  t.Render();
  Options options;
  options.in = out.Text();
  auto r = RunProgram({cmark, "-e", "table", "-e", "strikethrough", "-e", "autolink", "-e", "tagfilter", "--unsafe"},
                      options);
  ASSERT_TRUE(r.exited && r.code == 0) << r.err;
  std::vector<std::string> shown;
  for (size_t tr = r.out.find("<tr>"); tr != std::string::npos; tr = r.out.find("<tr>", tr + 1)) {
    const size_t open = r.out.find('>', r.out.find("<t", tr + 4)) + 1;
    shown.push_back(ShownText(std::string_view(r.out).substr(open, r.out.find("</t", open) - open)));
  }
  ASSERT_EQ(shown.size(), cells.size() + 1) << r.out;
  for (size_t i = 0; i < cells.size(); ++i) {
    std::string want;
    for (size_t at = 0; at < cells[i].size(); ++at) {
      const char c = cells[i][at];
      if (c == '\r' && at + 1 < cells[i].size() && cells[i][at + 1] == '\n') continue;
      want += c == '\n' || c == '\r' ? std::string("<br>") : std::string(1, c);
    }
    const size_t from = want.find_first_not_of(' ');
    want = from == std::string::npos ? "" : want.substr(from, want.find_last_not_of(' ') + 1 - from);
    EXPECT_EQ(shown[i + 1], want) << testing::PrintToString(cells[i]);
  }
  // Where GFM reads nothing, the cell is written as it is.
  for (std::string_view plain : {"orbit_years", "AT&T", "a*b", "x<3", "a < b > c", "a_b", "2*3 = 6", "it`s",
                                 "~", "a ~ b", "[", "]x[", "&", "& amp;", "a\\b", "!x"}) {
    std::string written;
    gridtext::internal::MarkdownCell(plain, written);
    EXPECT_EQ(written, plain);
  }
}

}  // namespace
}  // namespace testing_support
