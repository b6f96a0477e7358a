// Numbers written into texts (dimension values, image-text sizes). Always "." as the decimal
// point and "," between groups of thousands: the texts go into drawings, whose readers expect
// exactly these, whatever the locale of the machine that converts them.
#pragma once

#include <string>

namespace quorrin {

// x with exactly n decimals (no point when n is 0), rounded half away from zero, a leading "-"
// for negatives. n below 0 counts as 0, above 30 as 30. A value that is not finite gives 0.
std::string FormatFixed(int n, double x);

// As FormatFixed, with "," between groups of three digits of the whole part.
std::string FormatGrouped(int n, double x);

// The general decimal form: at most 15 significant digits, no trailing zeros or point, no
// grouping. Magnitudes below 0.00001 and numbers with more than 15 digits before the point
// take the scientific form (mantissa, "E", the exponent with "-" when negative).
std::string FormatGeneral(double x);

}  // namespace quorrin
