// The full-width form of a text, as Japanese dimension labels show numbers.
#pragma once

#include <string>
#include <string_view>

namespace quorrin {

// Maps, in pieces of at most 126 bytes that never split a double-byte character, every
// character that has a full-width form to it (ASCII, the space, half-width katakana, a
// half-width katakana with a following voiced or semi-voiced sound mark composed into one
// character) and hiragana to katakana; other characters stay. A pair split between two pieces
// is not composed.
std::string ToFullWidth(std::string_view text);

}  // namespace quorrin
