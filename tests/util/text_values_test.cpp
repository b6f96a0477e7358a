/*
 * Pins down how text turns into booleans, integers and floating-point numbers, and how a boolean
 * turns back into text. The text is Shift-JIS bytes, so full-width characters stand as two escaped
 * bytes. Apart from the boolean round trip, a test runs a table of inputs and wanted results
 * through one conversion. Rejected text gives false or 0 and no error, so a result of 0 does not
 * tell a real zero from a refusal. TextToBool drops blanks throughout, while the number readers
 * skip half-width spaces in front only.
 */
#include "util/text_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quorrin {
namespace {

// The first ten rows are the spellings themselves; the next five reach them by folding case and
// dropping blanks, so "t r\tue" becomes TRUE. Folding stops at half-width letters: full-width "１"
// is a spelling of its own, but full-width "ＯＮ" is not.
TEST(TextValues, TextToBoolAcceptsExactlyTenSpellings) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"T", true},
      {"TR", true},
      {"TRU", true},
      {"TRUE", true},
      {"1", true},
      {"\x82\x50", true},  // full-width "１"
      {"\x81\x9B", true},  // "○"
      {"ON", true},
      {"\x90\x5E", true},  // "真"
      {"\x90\xB3", true},  // "正"
      {"  true  ", true},
      {"On", true},
      {"t", true},
      {"t r\tue", true},                           // blanks inside go too
      {"\x81\x40\x82\x50\x81\x40", true},          // "１" between two full-width spaces
      {"", false},
      {" \x81\x40", false},
      {"0", false},
      {"FALSE", false},
      {"YES", false},
      {"2", false},
      {"TRUEE", false},
      {"TRUE1", false},
      {"\x82\x6E\x82\x6D", false},                 // full-width "ＯＮ"
      {"\x82\x73", false},                         // full-width "Ｔ"
      {"\x90", false},                             // a lone lead byte of "真"
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(TextToBool(text), want) << '"' << text << '"';
}

// "0" reads back as false simply because it is none of the accepted spellings, just as "FALSE" or
// "2" would.
TEST(TextValues, BoolToTextRoundTrips) {
  EXPECT_EQ(BoolToText(true), "1");
  EXPECT_EQ(BoolToText(false), "0");
  EXPECT_TRUE(TextToBool(BoolToText(true)));
  EXPECT_FALSE(TextToBool(BoolToText(false)));
}

// The range applies to the signed value: the magnitude 2147483648 is refused as "$80000000" but
// fits as "-$80000000". Leading zeros do not count towards a length limit, hence the 22-digit text
// that gives 42.
TEST(TextValues, TextToIntReadsWholeDecimalOrHexText) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"12", 12},
      {" 12", 12},
      {"   -12", -12},
      {"+12", 12},
      {"007", 7},
      {"0", 0},
      {"$1F", 31},
      {"$1f", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1F", 31},
      {"0X1F", 31},
      {"-$10", -16},
      {"+0x10", 16},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"$7FFFFFFF", 2147483647},
      {"-$80000000", std::numeric_limits<std::int32_t>::min()},
      {"0000000000000000000042", 42},
      // Everything below is rejected and gives 0.
      {"2147483648", 0},
      {"-2147483649", 0},
      {"$80000000", 0},
      {"99999999999999999999999", 0},
      {"", 0},
      {"12 ", 0},
      {"1 2", 0},
      {"- 12", 0},
      {"-", 0},
      {"+", 0},
      {"--1", 0},
      {"+-1", 0},
      {"$", 0},
      {"0x", 0},
      {"-0x", 0},
      {"$G", 0},
      {"1F", 0},    // hex digits need a prefix
      {"0x$1", 0},
      {"$0x1", 0},
      {"\t12", 0},  // only half-width spaces lead
      {"1.0", 0},
      {"\x82\x50", 0},  // full-width "１"
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(TextToInt(text), want) << '"' << text << '"';
}

TEST(TextValues, TextToFloatReadsWholeNumbersWithAPoint) {
  const double maxDouble = std::numeric_limits<double>::max();
  const double minDenormal = std::numeric_limits<double>::denorm_min();
  const std::vector<std::pair<std::string, double>> cases = {
      {"1.5e3", 1500.0},
      {"1.5", 1.5},
      {"  -2.25", -2.25},
      {"+7", 7.0},
      {"0.1", 0.1},  // correctly rounded, not accumulated digit by digit
      {"1E+2", 100.0},
      {"25e-1", 2.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"-0", 0.0},
      {"1.7976931348623157e308", maxDouble},
      {"4.9e-324", minDenormal},  // too small for a normal double: a denormal, not an error
      {"1e-400", 0.0},            // too small for any double
      {"1e400", 0.0},             // too large: 0, never an infinity
      {"-1e400", 0.0},
      {"1e99999999999999999999", 0.0},
      // Everything below is rejected and gives 0.
      {"", 0.0},
      {" ", 0.0},
      {"1,5", 0.0},
      {"1.5 ", 0.0},
      {"1.5x", 0.0},
      {".", 0.0},
      {"-", 0.0},
      {"+-1", 0.0},
      {"--1", 0.0},
      {"- 1", 0.0},
      {"e5", 0.0},
      {"1e", 0.0},
      {"1e+", 0.0},
      {"1e 5", 0.0},
      {"1.2.3", 0.0},
      {"inf", 0.0},
      {"nan", 0.0},
      {"0x10", 0.0},
      {"\t1", 0.0},
  };
  for (const auto& [text, want] : cases) {
    const double got = TextToFloat(text);
    EXPECT_TRUE(std::isfinite(got)) << '"' << text << '"';
    // Compared exactly, without a tolerance, so a result one bit off fails. Negative zero equals
    // 0.0 here, so the "-0" row does not check the sign.
    EXPECT_EQ(got, want) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace quorrin
