// Conversions between code page 932 and Unicode (iconv).
//
// Characters that the target cannot hold are never dropped silently: they become a visible
// substitute (U+FFFD in Unicode, "？" in code page 932) and the caller is told.
#pragma once

#include <string>
#include <string_view>

namespace quorrin {

// Code page 932 to UTF-8, for showing names and texts. Bytes that are not code page 932 become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 to code page 932. Sets *lossless to false when a character had to be substituted.
std::string Utf8ToCp932(std::string_view utf8, bool* lossless = nullptr);

// Code page 932 to UTF-16. Bytes that are not code page 932 become U+FFFD.
std::u16string Cp932ToUtf16(std::string_view cp932, bool* lossless = nullptr);

// UTF-16 to code page 932. Characters outside code page 932 become "？" (0x81 0x48).
std::string Utf16ToCp932(std::u16string_view utf16, bool* lossless = nullptr);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// The length of the well-formed UTF-8 sequence that starts at s[i], or 0 when the byte there
// starts none (strict: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i);
bool IsUtf8(std::string_view s);

}  // namespace quorrin
