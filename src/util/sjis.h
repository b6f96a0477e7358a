// Byte strings in code page 932 (Shift-JIS), walked by characters.
//
// Every text, name and path of a drawing is such a byte string. A walk that must not split a
// double-byte character starts at the first byte and takes a lead byte together with the byte
// after it; a lead byte at the very end forms a character of one byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorrin {

constexpr bool IsSjisLeadByte(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD); }

// Size in bytes (1 or 2) of the character that starts at `pos`.
inline std::size_t SjisCharSize(std::string_view text, std::size_t pos) {
  return IsSjisLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// Calls f(pos, size) for each character of the text in order.
template <class F>
void ForEachSjisChar(std::string_view text, F&& f) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SjisCharSize(text, i);
    f(i, n);
    i += n;
  }
}

// The whole characters inside the 1-based byte range start .. start + count - 1.
struct SjisPiece {
  std::string text;
  std::int32_t bytesTaken = 0;
};
SjisPiece SjisCopy(std::string_view text, std::int32_t start, std::int32_t count);

// Removes control characters (single bytes below 0x20) and a lead byte left alone at the end.
std::string DropControlChars(std::string_view text);
// True when DropControlChars would remove anything.
bool HoldsControlChars(std::string_view text);

// Removes half-width spaces, full-width spaces and control characters, wherever they stand.
std::string RemoveBlanks(std::string_view text);

// Removes control characters and "^m" pairs; a text left with nothing becomes " ".
std::string SanitizeText(std::string_view text);
// True for a text that SanitizeText returns as it is, told without making the copy: one that is
// not empty and holds no byte below 0x20 and no '^' (a text with a '^' is left to SanitizeText,
// which alone tells a "^m" from a trail byte).
bool IsSanitized(std::string_view text);

// Upper-cases the Latin letters a..z that are single-byte characters.
std::string SjisUpperLatin(std::string_view text);

// Position of the first occurrence of `needle` that starts on a character boundary, or npos.
std::size_t SjisFind(std::string_view text, std::string_view needle);

}  // namespace quorrin
