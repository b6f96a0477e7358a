#include "util/text_values.h"

#include <array>
#include <limits>

#include "util/float_text.h"
#include "util/sjis.h"

namespace quorrin {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view SkipLeadingSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

}  // namespace

bool TextToBool(std::string_view text) {
  // Settings files written by hand say "true" in many ways, Japanese ones included.
  static constexpr std::array<std::string_view, 10> kTrueTexts = {
      "T", "TR", "TRU", "TRUE", "1",
      "\x82\x50",  // full-width one
      "\x81\x9B",  // circle
      "ON",
      "\x90\x5E",  // kanji "true"
      "\x90\xB3",  // kanji "right"
  };
  const std::string key = SjisUpperLatin(RemoveBlanks(text));
  for (std::string_view accepted : kTrueTexts)
    if (key == accepted) return true;
  return false;
}

std::string BoolToText(bool b) { return b ? "1" : "0"; }

std::int32_t TextToInt(std::string_view text) {
  std::string_view rest = SkipLeadingSpaces(text);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  int base = 10;
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16;
    rest.remove_prefix(2);
  } else if (!rest.empty() && (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X')) {
    base = 16;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return 0;

  // The magnitude of the most negative value is one more than the largest positive one.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (char c : rest) {
    const int digit = base == 16 ? HexValue(c) : (IsDigit(c) ? c - '0' : -1);
    if (digit < 0) return 0;
    magnitude = magnitude * base + digit;
    // Checked on every digit so that a long run of digits cannot overflow the accumulator.
    if (magnitude > limit) return 0;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

double TextToFloat(std::string_view text) {
  std::string_view number = SkipLeadingSpaces(text);
  if (number.empty()) return 0.0;
  // The syntax is checked here; ReadDecimal only does the rounding.
  if (number.front() == '+') {
    number.remove_prefix(1);
    if (number.starts_with('-')) return 0.0;
  }
  std::size_t i = number.starts_with('-') ? 1 : 0;
  std::size_t mantissaDigits = 0;
  for (; i < number.size() && IsDigit(number[i]); ++i) ++mantissaDigits;
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]); ++i) ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0.0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    std::size_t exponentDigits = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return 0.0;
  }
  if (i != number.size()) return 0.0;

  double value = 0.0;
  // Out of range covers both ends: too large must not become an infinity or raise, and too
  // small rounds to zero.
  if (!ReadDecimal(number, value)) return 0.0;
  return value;
}

}  // namespace quorrin
