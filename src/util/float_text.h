// Doubles as decimal text and back, correctly rounded and with "." whatever the locale.
//
// Every build gives the same digits: the standard library's <charconv> where it converts
// floating-point numbers, and otherwise (the browser's C++ library has no floating-point
// to_chars/from_chars) the C library's printf and strtod, which are correctly rounded too
// (float_text_stdio.h). The build picks one; nothing else knows which.
#pragma once

#include <string>
#include <string_view>

namespace quorrin {

// As printf's "%.*f", "%.*e" and "%.*g" in the "C" locale.
std::string FixedText(double v, int decimals);
std::string ScientificText(double v, int decimals);
std::string GeneralText(double v, int significant);

// The shortest text that reads back as exactly v, in plain or scientific notation, whichever is
// shorter (plain when both are as long): std::to_chars(first, last, v).
std::string ShortestText(double v);

// A decimal number whose syntax the caller has checked ([-], digits with at most one "." among
// them, then at most an exponent (e|E)[+|-]digits), rounded to the nearest double. False when the
// number is beyond a double's range: an infinity, or a non-zero number that would read as 0.
bool ReadDecimal(std::string_view text, double& value);

}  // namespace quorrin
