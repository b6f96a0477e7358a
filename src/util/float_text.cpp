// The decimal texts of doubles through <charconv>.
#include "util/float_text.h"

#include <charconv>
#include <system_error>

namespace quorrin {

namespace {

// Room for "%.*f" of the largest double with the decimals callers ask for (a few dozen).
constexpr std::size_t kRoom = 512;

std::string Chars(double v, std::chars_format format, int precision) {
  char buf[kRoom];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, format, precision);
  return r.ec == std::errc{} ? std::string(buf, r.ptr) : std::string();
}

}  // namespace

std::string FixedText(double v, int decimals) { return Chars(v, std::chars_format::fixed, decimals); }
std::string ScientificText(double v, int decimals) { return Chars(v, std::chars_format::scientific, decimals); }
std::string GeneralText(double v, int significant) { return Chars(v, std::chars_format::general, significant); }

std::string ShortestText(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool ReadDecimal(std::string_view text, double& value) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

}  // namespace quorrin
