// Two primitives for fixed byte buffers.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorrin {

// Copies the first min(|n|, text length) bytes of the text to the buffer; nothing else changes.
// The caller guarantees that the buffer holds them.
void CopyTextToBuffer(std::uint8_t* buffer, std::string_view text, std::int32_t n);

// Sets the first n bytes to value; nothing when n is 0 or negative.
void FillBuffer(std::uint8_t* buffer, std::uint8_t value, std::int32_t n);

}  // namespace quorrin
