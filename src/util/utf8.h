// Checking that bytes are well-formed UTF-8, for outputs that must be (JSON) and texts read as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorrin {

// The length of the well-formed UTF-8 sequence that starts at s[i], or 0 when the byte there
// starts none (strict: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i);

bool IsUtf8(std::string_view s);

// The text with every byte that starts no well-formed sequence replaced by U+FFFD: a damaged text
// stays visibly damaged, never silently different.
std::string ValidUtf8(std::string_view s);

}  // namespace quorrin
