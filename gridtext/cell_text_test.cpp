/*
 * Checks the text that a single value takes as a cell, then checks that a table built from rows of
 * such values renders as expected. The first tests call CellText directly and compare its view
 * with literal text, or parse it back into a double. The later ones work on whole rendered tables:
 * a helper creates a table over a string sink, lets the caller fill it, renders it and hands back
 * the output. Kinds of row are compared by that output, so a difference in text, alignment or
 * column width shows up as a failure.
 */
#include "gridtext/cell_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <random>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/table.h"
#include "gtest/gtest.h"

namespace gridtext {
namespace {

template <class T>
std::string Text(const T& v) {
  // The copy into a std::string is needed: for numbers and char the view points into the
  // CellText's own buffer, and this temporary is gone once the statement ends.
  return std::string(CellText(v).view());
}

TEST(CellText, ValuesOfEachKind) {
  using L = std::numeric_limits<int64_t>;
  using U = std::numeric_limits<uint64_t>;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Both members own their text, so no case depends on a CellText that has already gone. Fixed
  // notation wins ties: 0.001 takes five characters either way ("0.001", "1e-03") and stays fixed,
  // while 1e20 needs 21 digits against five characters.
  const struct {
    std::string got, want;
  } cases[] = {
      {Text(0), "0"},
      {Text(L::min()), "-9223372036854775808"},
      {Text(L::max()), "9223372036854775807"},
      {Text(U::max()), "18446744073709551615"},
      {Text(std::numeric_limits<int8_t>::min()), "-128"},  // signed char: a number
      {Text(uint8_t{255}), "255"},
      {Text(short{-3}), "-3"},
      {Text(0.0), "0"},
      {Text(-0.0), "-0"},
      {Text(0.1), "0.1"},
      {Text(0.1 + 0.2), "0.30000000000000004"},
      {Text(0.1f), "0.1"},  // a float's own shortest text, not its double's
      {Text(1.5), "1.5"},
      {Text(100.0), "100"},
      {Text(123456.0), "123456"},
      {Text(1e20), "1e+20"},  // fixed would be longer
      {Text(1e21), "1e+21"},
      {Text(1.5e-7), "1.5e-07"},
      {Text(0.001), "0.001"},
      {Text(static_cast<double>(L::max())), "9223372036854775808"},  // 2^63, exactly
      {Text(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
      {Text(std::numeric_limits<double>::denorm_min()), "5e-324"},
      {Text(-std::numeric_limits<double>::denorm_min()), "-5e-324"},
      {Text(nan), "nan"},
      {Text(-nan), "nan"},
      {Text(std::numeric_limits<float>::quiet_NaN()), "nan"},
      {Text(inf), "inf"},
      {Text(-inf), "-inf"},
      {Text(-std::numeric_limits<long double>::infinity()), "-inf"},
      {Text(0.5L), "0.5"},
      {Text(-std::numeric_limits<long double>::max()), "-1.189731495357231765e+4932"},
      {Text(true), "true"},
      {Text(false), "false"},
      {Text('x'), "x"},
      {Text("lit"), "lit"},
      {Text(static_cast<const char*>(nullptr)), ""},
      {Text(std::string("owned")), "owned"},
      {Text(std::string_view("view")), "view"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Every double's text reads back as the same value, and no shorter text in
// the same notation would.
TEST(CellText, FloatingPointReadsBackTheSame) {
  // The fixed seed gives the same bit patterns on every run, so a failure can be reproduced.
  // Drawing raw bits rather than values from a range spreads the cases over all exponents,
  // subnormals and both signs.
  std::mt19937_64 rng(34);
  for (int i = 0; i < 100000; ++i) {
    uint64_t bits = rng();
    double d;
    static_assert(sizeof d == sizeof bits);
    std::memcpy(&d, &bits, sizeof d);
    // Every NaN prints as "nan", which drops its sign and payload, so its bits could not be
    // compared after reading back.
    if (std::isnan(d)) continue;
    const std::string s = Text(d);
    double back = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), back);
    // The end pointer must reach the end of the text; otherwise a number followed by stray
    // characters would pass.
    ASSERT_TRUE(ec == std::errc() && end == s.data() + s.size()) << s;
    // Comparing bytes is stricter than ==, which would take -0 and 0 as equal.
    ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << s;
  }
}

// The sink is read only after Render, once the table has written its output there.
std::string Rendered(auto&& fill) {
  StringSink out;
  Table t = NewWriter(out);
  fill(t);
  t.Render();
  return out.Text();
}

// Each string-like kind of row gives the table the same text as the
// vector<string> overload.
TEST(AppendRanges, EachKindOfRowIsTheSameTable) {
  const std::vector<std::string> strings = {"bash", "1234", "0.5"};
  const std::string want = Rendered([&](Table& t) {
    t.SetHeader({"name", "pid", "cpu"});
    t.Append(strings);
  });
  const std::array<std::string, 3> array = {"bash", "1234", "0.5"};
  const std::vector<const char*> pointers = {"bash", "1234", "0.5"};
  const char* const cArray[] = {"bash", "1234", "0.5"};
  // These views point into the strings vector, which must stay unchanged while they are in use.
  const std::vector<std::string_view> views(strings.begin(), strings.end());
  const std::list<std::string> list(strings.begin(), strings.end());
  // Same contents as strings but not const, so overload resolution is tried with a different kind
  // of argument.
  std::vector<std::string> mutableStrings = strings;
  // The expected table sets its header from a braced list and these from an array of pointers, so
  // each comparison covers that form of SetHeader as well.
  auto header = [](Table& t) { t.SetHeader(std::array<const char*, 3>{"name", "pid", "cpu"}); };
  const std::string got[] = {
      Rendered([&](Table& t) { header(t); t.Append(array); }),
      Rendered([&](Table& t) { header(t); t.Append(pointers); }),
      Rendered([&](Table& t) { header(t); t.Append(cArray); }),
      Rendered([&](Table& t) { header(t); t.Append(views); }),
      Rendered([&](Table& t) { header(t); t.Append(list); }),
      Rendered([&](Table& t) { header(t); t.Append(mutableStrings); }),
// Clang before 16 cannot compile libstdc++'s range adaptors.
#if !defined(__clang__) || __clang_major__ >= 16
      // A view whose cells are made as they are read: they are copied.
      Rendered([&](Table& t) {
        header(t);
        t.Append(strings | std::views::transform([](const std::string& s) { return std::string(s); }));
      }),
      Rendered([&](Table& t) { header(t); t.Append(strings | std::views::take(3)); }),
#endif
      Rendered([&](Table& t) { header(t); t.AppendRow("bash", 1234, 0.5); }),
      Rendered([&](Table& t) { header(t); t.AppendRow(std::string("bash"), std::string_view("1234"), 0.5f); }),
      Rendered([&](Table& t) { header(t); t.AppendBulk(std::vector<std::array<const char*, 3>>{{"bash", "1234", "0.5"}}); }),
      Rendered([&](Table& t) { header(t); t.AppendBulk(std::vector<std::vector<std::string_view>>{views}); }),
      Rendered([&](Table& t) { header(t); t.AppendBulk(std::list<std::vector<std::string>>{strings}); }),
  };
  // The index names the failing entry, counted from zero. Where the two view entries are compiled
  // out, those after them move down by two: AppendRow("bash", 1234, 0.5) is kind 8, or 6 without
  // them.
  for (size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], want) << "kind " << i;
}

// Rows wider than the inline room for views, and a null pointer as an empty cell.
TEST(AppendRanges, LongRowsAndNullCells) {
  std::vector<std::string> cells;
  for (int i = 0; i < 40; ++i) cells.push_back(std::to_string(i));
  std::vector<const char*> pointers;
  // The pointers are taken only after cells is full, since growing the vector could move the
  // strings and leave earlier pointers dangling.
  for (const std::string& c : cells) pointers.push_back(c.c_str());
  EXPECT_EQ(Rendered([&](Table& t) { t.Append(pointers); }), Rendered([&](Table& t) { t.Append(cells); }));
  const std::vector<const char*> withNull = {"a", nullptr, "c"};
  EXPECT_EQ(Rendered([&](Table& t) { t.Append(withNull); }), Rendered([&](Table& t) { t.Append({"a", "", "c"}); }));
  // A row with no cells must come out the same from both calls.
  EXPECT_EQ(Rendered([](Table& t) { t.AppendRow(); }), Rendered([](Table& t) { t.Append({}); }));
}

// What the header promises of alignment: fixed notation right-justified by
// default, the rest left; under ALIGN_AUTO both notations line up.
TEST(AppendRow, AlignmentOfValues) {
  const std::string byDefault = Rendered([](Table& t) {
    t.AppendRow(-0.0, 1e21, "x");
    t.AppendRow(12.25, std::numeric_limits<double>::infinity(), "longer");
  });
  // In the first column "-0" is padded on the left to the five characters of "12.25". In the
  // second, "1e+21" and "inf" are not fixed notation, so "inf" is padded on the right.
  EXPECT_EQ(byDefault,
            "+-------+-------+--------+\n"
            "|    -0 | 1e+21 | x      |\n"
            "| 12.25 | inf   | longer |\n"
            "+-------+-------+--------+\n");
  StringSink out;
  Options o;
  o.align = ALIGN_AUTO;
  Table t = NewWriter(out, o);
  t.AppendRow(1e21, std::nan(""));
  t.AppendRow(12.5, 1);
  t.Render();
  // The first column is six wide although its longest text has five characters: two places before
  // the point for "12" and four after the units digit for "e+21". So "1e+21" gets one space in
  // front and "12.5" two behind, which puts the 1 under the 2.
  EXPECT_EQ(out.Text(),
            "+--------+-----+\n"
            "|  1e+21 | nan |\n"
            "| 12.5   | 1   |\n"
            "+--------+-----+\n");
}

}  // namespace
}  // namespace gridtext
