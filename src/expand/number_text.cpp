#include "expand/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "util/float_text.h"

namespace quorrin {

namespace {

constexpr int kMaxDecimals = 30;
// Digits printed beyond the last kept one. FixedText rounds these correctly from the exact
// binary value, and a value that is not exactly half way differs from it long before the 40th
// digit, so the first of them tells a half exactly.
constexpr int kGuardDigits = 40;

struct FixedDigits {
  bool negative = false;
  std::string whole;     // at least one digit
  std::string fraction;  // exactly n digits
};

// |x| rounded half away from zero to n decimals, as digits.
FixedDigits RoundedDigits(int n, double x) {
  FixedDigits r;
  if (!std::isfinite(x)) x = 0;
  const std::string s = FixedText(std::fabs(x), n + kGuardDigits);
  const std::size_t point = s.find('.');
  r.whole = s.substr(0, point);
  std::string guard = s.substr(point + 1);
  const bool up = guard[static_cast<std::size_t>(n)] >= '5';
  r.fraction = guard.substr(0, static_cast<std::size_t>(n));
  if (up) {
    std::string all = r.whole + r.fraction;
    std::size_t i = all.size();
    while (i > 0) {
      --i;
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
      if (i == 0) all.insert(all.begin(), '1');
    }
    r.whole = all.substr(0, all.size() - r.fraction.size());
    r.fraction = all.substr(r.whole.size());
  }
  const bool zero = std::all_of(r.whole.begin(), r.whole.end(), [](char c) { return c == '0'; }) &&
                    std::all_of(r.fraction.begin(), r.fraction.end(), [](char c) { return c == '0'; });
  r.negative = x < 0 && !zero;
  return r;
}

std::string Join(const FixedDigits& d, const std::string& whole) {
  std::string out = d.negative ? "-" : "";
  out += whole;
  if (!d.fraction.empty()) out += "." + d.fraction;
  return out;
}

int ClampDecimals(int n) { return std::clamp(n, 0, kMaxDecimals); }

}  // namespace

std::string FormatFixed(int n, double x) {
  const FixedDigits d = RoundedDigits(ClampDecimals(n), x);
  return Join(d, d.whole);
}

std::string FormatGrouped(int n, double x) {
  const FixedDigits d = RoundedDigits(ClampDecimals(n), x);
  std::string grouped;
  const std::size_t len = d.whole.size();
  for (std::size_t i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(d.whole[i]);
  }
  return Join(d, grouped);
}

std::string FormatGeneral(double x) {
  if (!std::isfinite(x) || x == 0) return "0";
  constexpr int kSignificant = 15;
  const std::string s = ScientificText(std::fabs(x), kSignificant - 1);  // d.ddddddddddddddde±XX
  const std::size_t e = s.find('e');
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  const int exponent = std::atoi(s.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = x < 0 ? "-" : "";
  if (exponent >= kSignificant || exponent < -5) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent >= 0) {
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= wholeDigits) {
      out += digits + std::string(wholeDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
    }
  } else {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

}  // namespace quorrin
