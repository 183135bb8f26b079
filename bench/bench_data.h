// Inputs shared by the benchmarks: reproducible text of the kinds tables hold.
#ifndef GRIDTEXT_BENCH_BENCH_DATA_H_
#define GRIDTEXT_BENCH_BENCH_DATA_H_

#include <sys/resource.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gridtext::bench {

// Peak resident memory of this process so far, in MiB.
inline double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

inline std::string Word(std::mt19937& rng, int minLen, int maxLen) {
  std::string w;
  int n = std::uniform_int_distribution<int>(minLen, maxLen)(rng);
  for (int i = 0; i < n; ++i) w += static_cast<char>('a' + rng() % 26);
  return w;
}

inline std::string Ideographs(std::mt19937& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    char32_t cp = 0x4E00 + rng() % 0x5000;
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// `words` space-separated words of 1 to 10 letters.
inline std::string Paragraph(size_t words, uint32_t seed = 1) {
  std::mt19937 rng(seed);
  std::string s;
  for (size_t i = 0; i < words; ++i) {
    if (i > 0) s += ' ';
    s += Word(rng, 1, 10);
  }
  return s;
}

// Rows of name, speed, power, location: one name in ten CJK, one location in
// twenty a 12-word text.
inline std::vector<std::vector<std::string>> RosterRows(size_t rows, uint32_t seed = 2) {
  std::mt19937 rng(seed);
  std::vector<std::vector<std::string>> out;
  out.reserve(rows);
  for (size_t i = 0; i < rows; ++i) {
    std::string name = i % 10 == 0 ? Ideographs(rng, 3) : Word(rng, 4, 10);
    std::string speed = std::to_string(rng() % 100);
    std::string power = std::to_string(rng() % 50) + "/" + std::to_string(50 + rng() % 50);
    std::string location;
    if (i % 20 == 0) {
      for (int k = 0; k < 12; ++k) location += (k ? " " : "") + Word(rng, 2, 8);
    } else {
      location = "(" + std::to_string(rng() % 100) + ".32, " + std::to_string(rng() % 100) +
                 ".21, " + std::to_string(rng() % 100) + ".25)";
    }
    out.push_back({std::move(name), std::move(speed), std::move(power), std::move(location)});
  }
  return out;
}

// About `bytes` of table-like text: words, numbers and punctuation, with an
// accented letter or an ideograph now and then.
inline std::string AsciiHeavyText(size_t bytes, uint32_t seed = 3) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < bytes) {
    switch (rng() % 20) {
      case 0: s += "caf\xc3\xa9 "; break;
      case 1: s += Ideographs(rng, 1) + " "; break;
      case 2: s += std::to_string(rng() % 100000) + ", "; break;
      default: s += Word(rng, 2, 9) + " "; break;
    }
  }
  return s;
}

// About `bytes` of CJK text with a little punctuation.
inline std::string CjkText(size_t bytes, uint32_t seed = 4) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < bytes) s += Ideographs(rng, 8) + "\xe3\x80\x81";  // 、
  return s;
}

// About `bytes` of running CJK prose: runs of Han, Hiragana and Hangul with
// their punctuation, and now and then a number or a Latin word between spaces.
inline std::string MixedCjkText(size_t bytes, uint32_t seed = 5) {
  std::mt19937 rng(seed);
  std::string s;
  auto add = [&](char32_t lo, char32_t hi, int n) {
    for (int i = 0; i < n; ++i) {
      char32_t cp = lo + rng() % (hi - lo + 1);
      s += static_cast<char>(0xE0 | cp >> 12);
      s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  while (s.size() < bytes) {
    int n = 2 + static_cast<int>(rng() % 7);
    switch (rng() % 16) {
      case 0: case 1: case 2: case 3: case 4: case 5: add(0x4E00, 0x9FFF, n); break;
      case 6: case 7: case 8: case 9: add(0x3041, 0x3093, n); break;  // Hiragana
      case 10: case 11: case 12: add(0xAC00, 0xD7A3, n); break;       // Hangul syllables
      case 13: add(0x3001, 0x3002, 1); break;                          // 、。
      case 14: add(0x300C, 0x300D, 1); break;                          // 「」
      default: s += rng() % 2 ? " " + std::to_string(rng() % 10000) + " " : " " + Word(rng, 2, 7) + " ";
    }
  }
  return s;
}

}  // namespace gridtext::bench

#endif  // GRIDTEXT_BENCH_BENCH_DATA_H_
