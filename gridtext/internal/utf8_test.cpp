/*
 * Encodes code points with AppendUtf8 and expects DecodeAt to give them back.
 */
#include "gridtext/internal/utf8.h"

#include <string>

#include "gtest/gtest.h"

namespace gridtext {
namespace {

TEST(DecodeAt, RoundTripsEveryScalarValue) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are not scalar values; DecodeAt yields U+FFFD for their bytes.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string s;
    internal::AppendUtf8(s, c);
    size_t pos = 0;
    ASSERT_EQ(internal::DecodeAt(s, &pos), c);
    ASSERT_EQ(pos, s.size());
  }
}

}  // namespace
}  // namespace gridtext
