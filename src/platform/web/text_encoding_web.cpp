// Code page 932 in the browser: the C library there has no CP932 converter (its SHIFT_JIS differs
// in the NEC and IBM extensions and several mappings), so the tables made from the build machine's
// iconv do the converting, giving what the Linux build gives.
#include "platform/text_encoding.h"
#include "platform/web/cp932_generated.h"

namespace quorrin {

std::string Cp932ToUtf8(std::string_view text) { return cp932::ToUtf8(cp932::GeneratedTables(), text); }
std::u16string Cp932ToUtf16(std::string_view text, bool* lossless) { return cp932::ToUtf16(cp932::GeneratedTables(), text, lossless); }
std::string Utf8ToCp932(std::string_view utf8, bool* lossless) { return cp932::FromUtf8(cp932::GeneratedTables(), utf8, lossless); }
std::string Utf16ToCp932(std::u16string_view utf16, bool* lossless) { return cp932::FromUtf16(cp932::GeneratedTables(), utf16, lossless); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return cp932::Utf16ToUtf8(utf16); }

}  // namespace quorrin
