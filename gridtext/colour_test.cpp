/*
 * Checks which colours ColourCarry puts before each line, and whether the line has to be closed,
 * when sequences run over line ends. Lines go to Next in order, as each prefix depends on the
 * lines before it, and Clear starts a new history. Fixed texts with written-out answers come
 * first; random ones are then compared with Terminal, a separate model that reads sequences with a
 * regex and keeps what they set in slots; last, a very long history must still give one short
 * prefix.
 */
#include "gridtext/colour.h"

#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "testing/random_cells.h"

namespace gridtext::internal {
namespace {

TEST(ColourCarry, CarriesColoursToTheNextLines) {
  struct Step {
    // The prefix comes from the earlier steps alone, so the first step of a case expects an empty
    // one.
    std::string_view line, prefix;
    // Counts the prefix too: "b" after an open red closes though it holds no sequence itself.
    bool closes;
  };
  struct Case {
    std::string_view name;
    std::vector<Step> steps;
  } cases[] = {
      {"plain", {{"a", "", false}, {"b", "", false}}},
      {"opened and closed on one line", {{"\x1b[31ma\x1b[0m", "", false}, {"b", "", false}}},
      {"opened, never closed", {{"\x1b[31ma", "", true}}},
      {"carried over lines as one sequence",
       {{"\x1b[1ma\x1b[31m", "", true}, {"b", "\x1b[1;31m", true}, {"c\x1b[m", "\x1b[1;31m", false},
        {"d", "", false}}},
      {"reset then reopened", {{"\x1b[31ma\x1b[0mb\x1b[32m", "", true}, {"c", "\x1b[32m", true}}},
      {"reset on a carried line",
       {{"\x1b[31ma", "", true}, {"\x1b[0m\x1b[4mb", "\x1b[31m", true}, {"c", "\x1b[4m", true}}},
      {"a reset inside a sequence, and 00", {{"\x1b[31m\x1b[0;32m", "", true}, {"x\x1b[00m", "\x1b[32m", true}}},
      {"a later colour replaces the earlier", {{"\x1b[31m\x1b[32m\x1b[44m\x1b[31m", "", true}, {"x", "\x1b[31;44m", true}}},
      {"attributes ended one by one", {{"\x1b[1;4;7m", "", true}, {"\x1b[22;24m", "\x1b[1;4;7m", true}, {"\x1b[27m", "\x1b[7m", true}, {"", "", false}}},
      {"indexed and direct colours",
       {{"\x1b[38;5;196;48;2;1;2;3m", "", true}, {"\x1b[39m", "\x1b[38;5;196;48;2;1;2;3m", true}, {"", "\x1b[48;2;1;2;3m", true}}},
      {"a malformed colour ends its sequence", {{"\x1b[1;38;9;4m", "", true}, {"", "\x1b[1m", true}}},
      {"an unknown parameter kept once", {{"\x1b[66m\x1b[66;1m", "", true}, {"", "\x1b[1;66m", true}}},
      {"erase-line and '|' are no colours", {{"\x1b[K\x1b[|a", "", false}, {"b", "", false}}},
      {"broken sequences are text", {{"\x1b[1234m\x1b[31\x1b[", "", false}}},
      {"a sequence inside a broken one", {{"\x1b[\x1b[31m", "", true}, {"", "\x1b[31m", true}}},
      {"empty lines carry too", {{"\x1b[31m", "", true}, {"", "\x1b[31m", true}, {"", "\x1b[31m", true}}},
  };
  ColourCarry carry;
  for (const auto& c : cases) {
    // One carry serves all cases, so colours a case leaves open must be gone here or they would
    // show up in the next prefix.
    carry.Clear();
    for (const auto& step : c.steps) {
      auto got = carry.Next(step.line);
      EXPECT_EQ(got.prefix, step.prefix) << c.name << ": " << step.line;
      EXPECT_EQ(got.closes, step.closes) << c.name << ": " << step.line;
    }
  }
}

// A plain model of a terminal's rendition: each parameter as a named slot,
// set and cleared by a table. What a line starts with must leave the
// terminal as every sequence before it did, and stay short.
struct Terminal {
  // Two renditions compare equal when the same slots hold the same values, in whatever order the
  // sequences set them.
  std::map<std::string, std::string> slots;
  void Apply(const std::string& params) {
    std::vector<int> v;
    std::stringstream in(params);
    for (std::string part; std::getline(in, part, ';');) v.push_back(std::stoi(part));
    // A sequence without parameters, "\x1b[m", is a reset like "\x1b[0m".
    if (v.empty()) v.push_back(0);
    static const std::map<int, std::vector<std::string>> kOff = {
        {22, {"1", "2"}}, {23, {"3", "20"}}, {24, {"4"}}, {25, {"5"}}, {27, {"7"}}, {28, {"8"}}, {29, {"9"}},
        {39, {"fg"}}, {49, {"bg"}}, {59, {"ul"}}, {10, {"font"}}, {50, {"26"}}, {54, {"51"}}, {55, {"53"}},
        {65, {"60", "61", "62", "63", "64"}}, {75, {"73"}}};
    for (size_t i = 0; i < v.size(); ++i) {
      const int p = v[i];
      if (p == 0) {
        slots.clear();
      } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
        slots["fg"] = std::to_string(p);
      } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
        slots["bg"] = std::to_string(p);
      } else if (p == 38 || p == 48 || p == 58) {
        // Mode 5 takes two more values and mode 2 four; anything else asks for 99, more than these
        // texts supply, and so ends the sequence. In "38;5" need is 2 and 0 + 2 >= 2 returns,
        // while parameters applied before the 38 stay set.
        const size_t need = i + 1 < v.size() && v[i + 1] == 5 ? 2 : i + 1 < v.size() && v[i + 1] == 2 ? 4 : 99;
        if (i + need >= v.size()) return;
        std::string c;
        for (size_t k = 1; k <= need; ++k) {
          c += ';';
          c += std::to_string(v[i + k]);
        }
        slots[p == 38 ? "fg" : p == 48 ? "bg" : "ul"] = c;
        i += need;
      } else if (p >= 11 && p <= 19) {
        slots["font"] = std::to_string(p);
      } else if (kOff.count(p)) {
        for (const auto& s : kOff.at(p)) slots.erase(s);
      } else {
        // Underline, blink, frame and script styles each replace the other.
        const std::map<int, std::string> kSame = {{21, "4"}, {6, "5"}, {52, "51"}, {74, "73"}};
        // After "4;21" slot "4" holds just "21", and a later 24 clears it. A parameter in neither
        // table, such as 66, gets a slot of its own that only a reset empties.
        const std::string slot = kSame.count(p) ? kSame.at(p) : std::to_string(p);
        slots[slot] = std::to_string(p);
      }
    }
  }
  void Run(const std::string& text) {
    // The last class also matches 'K' and a literal '|'; Run skips over those without applying
    // them.
    static const std::regex ansi("\x1b\\[((?:[0-9]{1,3}(?:;[0-9]{1,3})*)?)([m|K])");
    for (std::sregex_iterator it(text.begin(), text.end(), ansi), end; it != end; ++it) {
      if ((*it)[2] == "m") Apply((*it)[1]);
    }
  }
};

TEST(ColourCarry, StartsEachLineAsTheLinesBeforeLeftTheTerminal) {
  // Whole sequences are mixed with fragments that may join: "\x1b[", "3" and "m" in a row make
  // "\x1b[3m", while other orders leave broken text.
  const std::vector<std::string_view> pieces = {
      "a", "\x1b[31m", "\x1b[0m", "\x1b[m", "\x1b[0;31m", "\x1b[1m", "\x1b[22m", "\x1b[4;21m", "\x1b[24m",
      "\x1b[38;5;82m", "\x1b[48;2;10;20;30m", "\x1b[39;49m", "\x1b[38;5m", "\x1b[12m", "\x1b[10m", "\x1b[66m",
      "\x1b[K", "\x1b[", "\x1b", "3", "m", ";", "\x1b[6;5m", "\x1b[25m", "\x1b[73;74m", "\x1b[58;5;1m"};
  std::mt19937 rng(3);
  std::uniform_int_distribution<size_t> lines(1, 6), len(0, 8), piece(0, pieces.size() - 1);
  ColourCarry carry;
  for (int i = 0; i < 20000; ++i) {
    carry.Clear();
    Terminal history;
    for (size_t k = lines(rng); k > 0; --k) {
      std::string line;
      for (size_t n = len(rng); n > 0; --n) line += pieces[piece(rng)];
      auto got = carry.Next(line);
      Terminal fresh;
      fresh.Run(std::string(got.prefix));
      // Compared before history takes in this line, since the prefix stands for the earlier lines
      // only.
      ASSERT_EQ(fresh.slots, history.slots) << "prefix " << got.prefix.substr(1);
      ASSERT_LE(got.prefix.size(), 80u);
      history.Run(line);
      // Closed wherever a colour is left set, and exactly where the printed
      // line ends with a sequence other than a reset after its last reset.
      if (!history.slots.empty()) {
        ASSERT_TRUE(got.closes) << line.substr(1);
      }
      ASSERT_EQ(got.closes, testing_support::EndsColoured(std::string(got.prefix) + line)) << line.substr(1);
      // Open can be false where closes is true: "\x1b[1m\x1b[22m" leaves no slot set, yet ends
      // with a sequence that is no reset.
      ASSERT_EQ(carry.Open(), !history.slots.empty()) << line.substr(1);
    }
  }
}

// However many sequences a cell holds, each line starts with one short one.
TEST(ColourCarry, StaysShortOverAnyHistory) {
  ColourCarry carry;
  std::string line;
  for (int k = 0; k < 100000; ++k) line += "\x1b[" + std::to_string(30 + k % 8) + ";1m";
  carry.Next(line);
  // The last k is 99999, and 99999 % 8 is 7, hence 37. The 1 is written first although each
  // sequence sets it after the colour.
  EXPECT_EQ(carry.Next("x").prefix, "\x1b[1;37m");
}

}  // namespace
}  // namespace gridtext::internal
