// Hashes of values by their bits, and inputs that are the same on every system: what the
// tests that compare the Linux and Windows builds (cross_system.h) and the benchmarks share.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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

}  // namespace quorrin::test
