// Checking that bytes are well-formed UTF-8, for outputs that must be (JSON).
#pragma once

#include <cstddef>
#include <string_view>

namespace quorrin {

// The length of the well-formed UTF-8 sequence that starts at s[i], or 0 when the byte there
// starts none (strict: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i);

bool IsUtf8(std::string_view s);

}  // namespace quorrin
