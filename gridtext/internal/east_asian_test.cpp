/*
 * Checks the decision on given values, then the mode a whole process settles on. The first test
 * passes a table straight to the deciding function. The second plays two roles: as the parent it
 * runs its own binary again for each environment, with the expected answer in GRIDTEXT_TEST_WANT;
 * as the child, where that variable is set, it checks the mode and returns. The child's exit code
 * carries the result back.
 */
#include "gridtext/internal/east_asian.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "gridtext/util.h"
#include "gtest/gtest.h"
#include "testing/subprocess.h"

namespace gridtext {
namespace {

TEST(EastAsianFromEnvironment, ReadsOverrideThenLocale) {
  // Null and "" both stand for an unset variable. With LC_ALL "" and LC_CTYPE "ko_KR.utf8" the
  // empty one is passed over and LC_CTYPE decides, though LANG is "C".
  struct Case {
    const char* override;
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool want;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, false},
      {"1", nullptr, nullptr, "C", true},
      {"0", "ja_JP.UTF-8", nullptr, nullptr, false},
      {"yes", "ja_JP.UTF-8", nullptr, nullptr, false},
      {"", "ja_JP.UTF-8", nullptr, nullptr, true},
      {nullptr, "ja_JP.UTF-8", nullptr, nullptr, true},
      {nullptr, "", "ko_KR.utf8", "C", true},
      {nullptr, nullptr, "", "zh_TW.Big5", true},
      {nullptr, nullptr, nullptr, "ja_JP.eucJP", true},
      {nullptr, nullptr, nullptr, "ja_JP.EUC-JP", true},  // glibc's spellings of the same names
      {nullptr, nullptr, nullptr, "ko_KR.EUC-KR", true},
      {nullptr, nullptr, nullptr, "ja_JP.Shift_JIS", true},
      {nullptr, nullptr, nullptr, "zh_CN.GB18030", true},
      {nullptr, nullptr, nullptr, "zh_TW.EUC-TW", true},
      {nullptr, nullptr, nullptr, "zh_HK.BIG5-HKSCS", true},
      {nullptr, nullptr, nullptr, "ja_JP.SJIS", true},
      {nullptr, nullptr, nullptr, "ja_JP.EUC-JP@cjk_narrow", false},
      {nullptr, nullptr, nullptr, "ko_KR.UTF_8", true},
      {nullptr, nullptr, nullptr, "en_US.EUC-KR", true},   // the encoding decides
      {nullptr, nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, nullptr, "ja_JP.EUC", false},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", false},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8@cjk_narrow", false},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8@euro", true},
      {nullptr, nullptr, nullptr, "C.UTF-8", false},
      {nullptr, nullptr, nullptr, "POSIX", false},
      {nullptr, "C", "ja_JP.UTF-8", nullptr, false},
      {nullptr, nullptr, nullptr, "zh_CN.GB2312", true},
      {nullptr, nullptr, nullptr, "gbk", true},        // no language: the whole name
      {nullptr, nullptr, nullptr, "ja.SJIS", true},
      {nullptr, nullptr, nullptr, "jpn_JP.UTF-8", false},  // starts "jp", not "ja"
      {nullptr, nullptr, nullptr, "ja_jp.UTF-8", false},   // "_jp" is not a region
  };
  for (const auto& c : cases) {
    // A null char pointer must not be streamed, so null values print as "-".
    EXPECT_EQ(internal::EastAsianFromEnvironment(c.override, c.lcAll, c.lcCtype, c.lang), c.want)
        << (c.override ? c.override : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcCtype ? c.lcCtype : "-") << " " << (c.lang ? c.lang : "-");
  }
}

// The mode is read once per process, so each case runs this test again in a
// child with its own environment; the child checks what it was told to.
TEST(EastAsianMode, IsReadOnceFromTheEnvironment) {
  // The child's branch has to return before the table below, or every child would start children
  // of its own.
  if (const char* want = std::getenv("GRIDTEXT_TEST_WANT")) {
    bool on = *want == '1';
    EXPECT_EQ(internal::EastAsianMode(), on);
    // The variables are read as getenv reads them: the first entry of a name wins.
    EXPECT_EQ(internal::EastAsianMode(),
              internal::EastAsianFromEnvironment(std::getenv("GRIDTEXT_EAST_ASIAN"),
                                                 std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                                 std::getenv("LANG")));
    EXPECT_EQ(DisplayWidth("\xc3\xa9"), on ? 2 : 1);  // é is ambiguous
    // The override is set to the opposite of the current answer, so a second read of the
    // environment would change the mode and fail the next check.
    setenv("GRIDTEXT_EAST_ASIAN", on ? "0" : "1", 1);
    EXPECT_EQ(internal::EastAsianMode(), on);  // settled already
    return;
  }
  struct Case {
    // The order of entries matters: the rows that give a name twice expect the first one to count.
    std::vector<std::string> env;
    bool want;
  } cases[] = {
      {{}, false},
      {{"LANG=ja_JP.UTF-8"}, true},
      {{"LANG=ja_JP.UTF-8", "LC_ALL=C"}, false},
      {{"LC_CTYPE=ko_KR.EUC-KR", "LANG=C"}, true},
      {{"LC_CTYPE=en_US.UTF-8", "LANG=C"}, false},
      {{"LANG=ja_JP.UTF-8", "LANG=C"}, true},  // a name given twice: the first counts
      {{"LANG=C", "LANG=ja_JP.UTF-8"}, false},
      {{"GRIDTEXT_EAST_ASIAN=0", "GRIDTEXT_EAST_ASIAN=1"}, false},
      {{"LC_CTYPE=zh_CN.gbk"}, true},
      {{"LC_ALLX=ja_JP.UTF-8", "LANGUAGE=ja"}, false},
      {{"GRIDTEXT_EAST_ASIAN=1", "LC_ALL=C"}, true},
      {{"GRIDTEXT_EAST_ASIAN=0", "LC_ALL=ja_JP.UTF-8"}, false},
  };
  for (const auto& c : cases) {
    // The case with no variables expects false, so a LANG taken over from the parent's environment
    // could break it.
    testing_support::Options options{.replaceEnv = true, .env = c.env};
    options.env.push_back(std::string("GRIDTEXT_TEST_WANT=") + (c.want ? "1" : "0"));
    // The filter spells out this test's own name and must change with it: by default gtest exits
    // with 0 when a filter matches no test, and the cases would pass unchecked.
    auto r = testing_support::RunProgram(
        {"/proc/self/exe", "--gtest_filter=EastAsianMode.IsReadOnceFromTheEnvironment"}, options);
    // A failed check in the child makes gtest exit with a non-zero code; the child's output is
    // printed to show which one it was.
    EXPECT_TRUE(r.exited && r.code == 0) << (c.env.empty() ? "-" : c.env[0]) << "\n" << r.out;
  }
}

}  // namespace
}  // namespace gridtext
