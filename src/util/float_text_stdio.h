// The decimal texts of float_text.h through the C library's printf and strtod, for a standard
// library without floating-point <charconv>. Both are correctly rounded in the C libraries this
// program is built with (glibc, musl), so the digits are the same; the build for the browser uses
// these, and the tests of every other build compare them with <charconv>. Needs the "C" locale,
// which is the only one a program has until it sets another (this one never does).
#pragma once

#include <string>
#include <string_view>

namespace quorrin::stdio_text {

std::string FixedText(double v, int decimals);
std::string ScientificText(double v, int decimals);
std::string GeneralText(double v, int significant);
std::string ShortestText(double v);
bool ReadDecimal(std::string_view text, double& value);

}  // namespace quorrin::stdio_text
