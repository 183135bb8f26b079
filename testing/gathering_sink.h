// A sink for tests that offers room as a buffering sink does, `capacity`
// bytes of it, so that a table lays out in it what fits; it collects all it
// is given.
#ifndef GRIDTEXT_TESTING_GATHERING_SINK_H_
#define GRIDTEXT_TESTING_GATHERING_SINK_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/sink.h"

namespace testing_support {

class GatheringSink final : public gridtext::Sink {
 public:
  explicit GatheringSink(size_t capacity) : buffer_(capacity) { Reset(); }
  void Write(std::string_view piece) override {
    Drain();
    text_ += piece;
  }
  const std::string& Text() {
    Drain();
    return text_;
  }

 private:
  void Drain() {
    text_.append(buffer_.data(), static_cast<size_t>(room_ - buffer_.data()));
    Reset();
  }
  void Reset() {
    room_ = buffer_.data();
    roomEnd_ = buffer_.data() + buffer_.size();
  }
  std::vector<char> buffer_;
  std::string text_;
};

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_GATHERING_SINK_H_
