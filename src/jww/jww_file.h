// Reading a drawing from bytes and writing one to bytes; the file drivers of TJwwData
// (CheckSignature, LoadFromFile, SaveToFile) are built on these.
#pragma once

#include <cstdint>
#include <string>

#include "jww/model.h"

namespace quorrin {

constexpr std::size_t kSignatureSize = 8;
bool HasSignature(const std::uint8_t* data, std::size_t size);

// Resets the drawing and reads it from the bytes. On failure returns false and sets
// d.lastError; what was read before the failure stays in the drawing.
bool ReadDrawing(TJwwData& d, const std::uint8_t* data, std::size_t size);

// Writes the whole drawing in the form of `version`. Throws on failure. A value that is not a
// finite number is written as 0; `valuesWrittenAsZero`, when given, receives how many were.
std::string WriteDrawing(TJwwData& d, std::int32_t version, std::size_t* valuesWrittenAsZero = nullptr);

}  // namespace quorrin
