// Files for the tests of the programs: each holds the text it is made with
// and is removed when the set is destroyed.
//
//   testing_support::TempFiles files;
//   std::string name = files.Make("a\tb\n");
#ifndef GRIDTEXT_TESTING_TEMP_FILES_H_
#define GRIDTEXT_TESTING_TEMP_FILES_H_

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace testing_support {

class TempFiles {
 public:
  TempFiles() = default;
  TempFiles(const TempFiles&) = delete;
  TempFiles& operator=(const TempFiles&) = delete;
  ~TempFiles() {
    for (const auto& f : names_) unlink(f.c_str());
  }

  // `suffix` ends the name: ".csv" for a file read as its name says.
  std::string Make(std::string_view text, std::string_view suffix = "") {
    std::string name = "/tmp/gridtext-file-XXXXXX" + std::string(suffix);
    const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    names_.push_back(name);
    return name;
  }

 private:
  std::vector<std::string> names_;
};

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_TEMP_FILES_H_
