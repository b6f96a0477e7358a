#include "util/float_text_stdio.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorrin::stdio_text {

namespace {

std::string Printed(const char* format, int precision, double v) {
  char small[64];
  const int n = std::snprintf(small, sizeof small, format, precision, v);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, precision, v);
  big.pop_back();
  return big;
}

double Read(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The significant digits and the decimal exponent of "d.ddde±XX" (the sign left off).
struct Scientific {
  std::string digits;
  int exponent = 0;
};

Scientific Split(const std::string& s) {
  Scientific r;
  const std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') r.digits += s[i];
  r.exponent = std::atoi(s.c_str() + e + 1);
  return r;
}

// The digits d1 d2 ... dn with exponent E as "d1.d2...dne±XX".
std::string Join(const Scientific& s) {
  std::string out = s.digits.substr(0, 1);
  if (s.digits.size() > 1) out += "." + s.digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", s.exponent < 0 ? '-' : '+', std::abs(s.exponent));
  return out + exponent;
}

// The n-digit neighbour of `s` one unit of its last digit up (+1) or down (-1).
void Step(Scientific& s, int by) {
  std::string& d = s.digits;
  std::size_t i = d.size();
  while (i > 0) {
    --i;
    if (by > 0 ? d[i] != '9' : d[i] != '0') {
      d[i] = static_cast<char>(d[i] + by);
      break;
    }
    d[i] = by > 0 ? '0' : '9';
  }
  if (by > 0 && d.find_first_not_of('0') == std::string::npos) {  // 99.9 -> 100.0: one decade up
    d.front() = '1';
    ++s.exponent;
  } else if (by < 0 && d.front() == '0') {  // 100.0 -> 099.9: one decade down
    d.erase(0, 1);
    d.push_back('9');
    --s.exponent;
  }
}

// The shortest digits of a finite, positive v that read back as v; of several, the nearest to v.
// printf rounds v correctly to each number of digits; the nearest n-digit number may still read as
// a neighbour of v where v's two neighbours are not equally far (at a power of two) while the next
// n-digit number up or down does read as v, so those are tried too.
Scientific ShortestDigits(double v) {
  for (int n = 1; n <= 17; ++n) {
    const Scientific nearest = Split(Printed("%.*e", n - 1, v));
    if (Read(Join(nearest)) == v) return nearest;
    for (const int by : {-1, 1}) {
      Scientific other = nearest;
      Step(other, by);
      if (Read(Join(other)) == v) return other;
    }
  }
  return Split(Printed("%.*e", 16, v));
}

}  // namespace

std::string FixedText(double v, int decimals) { return Printed("%.*f", decimals, v); }
std::string ScientificText(double v, int decimals) { return Printed("%.*e", decimals, v); }
std::string GeneralText(double v, int significant) { return Printed("%.*g", significant, v); }

std::string ShortestText(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0) return sign + "0";
  const Scientific s = ShortestDigits(std::fabs(v));
  const auto n = static_cast<int>(s.digits.size());
  const int e = s.exponent;

  // Plain notation: a whole number with all its digits (as long as the shortest digits padded with
  // zeros), else the shortest digits around a point.
  std::string plain;
  if (e >= n - 1) {
    plain = Printed("%.*f", 0, std::fabs(v));
  } else if (e >= 0) {
    plain = s.digits.substr(0, static_cast<std::size_t>(e + 1)) + "." + s.digits.substr(static_cast<std::size_t>(e + 1));
  } else {
    plain = "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + s.digits;
  }
  const std::string scientific = Join(s);
  return sign + (plain.size() <= scientific.size() ? plain : scientific);
}

bool ReadDecimal(std::string_view text, double& value) {
  const std::string copy(text);
  errno = 0;
  const double v = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(v)) return false;
  if (v == 0 && errno == ERANGE) {
    // Underflow: a number with a non-zero digit that reads as 0 is out of range; "0e-999" is 0.
    const std::size_t e = copy.find_first_of("eE");
    if (copy.substr(0, e).find_first_of("123456789") != std::string::npos) return false;
  }
  value = v;
  return true;
}

}  // namespace quorrin::stdio_text
