// Results that Linux and Windows must compute alike, to the last bit. The Linux build writes
// them into its build folder; the Windows build, run after it by the test command, compares its
// own with those, line by line (tests/CMakeLists.txt, quorrin_cross_system).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/system_fixtures.h"

namespace quorrin::test {

// FNV-1a over bytes, as 16 hexadecimal digits.
class Fnv1a {
 public:
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
  }
  void Text(std::string_view s) {
    U64(s.size());
    Bytes(s.data(), s.size());
  }
  // A double by its bit pattern: -0 and 0 differ, as they do in a written file.
  void F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
  }
  void U64(std::uint64_t v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    Bytes(b, 8);
  }
  std::string Hex() const {
    static const char kHex[] = "0123456789abcdef";
    std::string s(16, '0');
    std::uint64_t h = h_;
    for (int i = 15; i >= 0; --i, h >>= 4) s[static_cast<std::size_t>(i)] = kHex[h & 15];
    return s;
  }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Inputs that are the same on every system: SplitMix64, and plain arithmetic on its bits
// instead of the standard library's distributions, whose sequences differ between libraries.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // In [0, 1), from the top 53 bits: exact.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Pick(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  double Sign() { return Pick(2) ? 1.0 : -1.0; }
  // From 1/64 to 64, evenly on a logarithmic scale, by exact powers of two and a fraction.
  double Magnitude() { return std::ldexp(1.0 + Unit(), Pick(12) - 6); }

 private:
  std::uint64_t state_;
};

inline std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Linux: writes the lines as `name`; Windows: expects the lines the Linux build wrote.
inline void SameOnEverySystem(const std::string& name, const std::vector<std::string>& lines) {
  ASSERT_FALSE(lines.empty()) << name << ": nothing to compare";
#ifdef QUORRIN_CROSS_SYSTEM_EXPECTED
  const std::filesystem::path file = U8Path(QUORRIN_CROSS_SYSTEM_EXPECTED) / (name + ".txt");
  ASSERT_TRUE(std::filesystem::is_regular_file(file))
      << "no results from the Linux build at " << Utf8(file) << ": the test command runs the Linux tests first, which write them";
  std::ifstream in(file, std::ios::binary);
  std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(JoinedLines(lines), expected) << name << ": this build computes otherwise than the Linux build";
#else
  const std::filesystem::path folder = U8Path(QUORRIN_CROSS_SYSTEM_DIR);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (name + ".txt");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << JoinedLines(lines);
  }
  std::ifstream in(file, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, JoinedLines(lines)) << "the results for the Windows build were not written to " << Utf8(file);
#endif
}

}  // namespace quorrin::test
