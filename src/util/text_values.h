// Texts read as booleans and numbers, for the settings file and the numbers inside image texts.
// Parsers return their default (false, 0, 0.0) for text that does not fit their syntax.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorrin {

// True for T, TR, TRU, TRUE, 1, full-width 1, a circle, ON, and the kanji for true and right,
// after blanks are removed and Latin letters upper-cased.
bool TextToBool(std::string_view text);
std::string BoolToText(bool b);

// A whole-text signed 32-bit integer: leading spaces, one sign, decimal digits or hexadecimal
// digits after "$", "x", "X", "0x" or "0X"; 0 for anything else or out of range.
std::int32_t TextToInt(std::string_view text);

// A whole-text real number with "." as separator, whatever the locale; 0 for anything else.
// A number beyond the range of a double gives 0 as well (no error, no infinity).
double TextToFloat(std::string_view text);

}  // namespace quorrin
