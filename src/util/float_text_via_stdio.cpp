// The decimal texts of doubles through printf and strtod, for a standard library without
// floating-point <charconv> (the browser's).
#include "util/float_text.h"
#include "util/float_text_stdio.h"

namespace quorrin {

std::string FixedText(double v, int decimals) { return stdio_text::FixedText(v, decimals); }
std::string ScientificText(double v, int decimals) { return stdio_text::ScientificText(v, decimals); }
std::string GeneralText(double v, int significant) { return stdio_text::GeneralText(v, significant); }
std::string ShortestText(double v) { return stdio_text::ShortestText(v); }
bool ReadDecimal(std::string_view text, double& value) { return stdio_text::ReadDecimal(text, value); }

}  // namespace quorrin
