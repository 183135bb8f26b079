// A sink for tests that offers room, when asked, in blocks of exactly the
// asked size, so that a line laid out past its room writes out of bounds (a
// sanitizer sees it); it counts what it gets against what it was told.
#ifndef GRIDTEXT_TESTING_COUNTING_SINK_H_
#define GRIDTEXT_TESTING_COUNTING_SINK_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "gridtext/sink.h"

namespace testing_support {

class CountingSink final : public gridtext::Sink {
 public:
  explicit CountingSink(bool offersRoom) : offersRoom_(offersRoom) {}
  void Write(std::string_view piece) override {
    Drain();
    text_ += piece;
  }
  void SizeHint(size_t bytes) override {
    Drain();
    hint_ += bytes;
  }
  const std::string& Text() {
    Drain();
    return text_;
  }
  size_t Hinted() const { return hint_; }

 protected:
  char* Grow(size_t n) override {
    Drain();
    if (!offersRoom_) return nullptr;
    block_ = std::make_unique<char[]>(n + 1);
    room_ = block_.get();
    roomEnd_ = block_.get() + n + 1;
    return room_;
  }

 private:
  void Drain() {
    if (block_) text_.append(block_.get(), static_cast<size_t>(room_ - block_.get()));
    block_.reset();
    room_ = roomEnd_ = nullptr;
  }
  bool offersRoom_;
  std::unique_ptr<char[]> block_;
  std::string text_;
  size_t hint_ = 0;
};

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_COUNTING_SINK_H_
