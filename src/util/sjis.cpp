/*
 * Filters, cuts and searches code page 932 text without mistaking the second byte of a double-byte
 * character for a character of its own. The walks start at byte 0, since only the bytes before a
 * position tell whether it begins a character. Nothing is shared between calls, and results are
 * new strings, positions or flags.
 */
#include "util/sjis.h"

#include <algorithm>

namespace quorrin {

namespace {
constexpr unsigned char kFullWidthSpace[2] = {0x81, 0x40};

bool IsControl(unsigned char b) { return b < 0x20; }

// A character that DropControlChars leaves out: a control character, or a lead byte alone.
bool IsDropped(unsigned char first, std::size_t size) { return size == 1 && (IsControl(first) || IsSjisLeadByte(first)); }
}  // namespace

// Walks from the start of the text even for a late range, and leaves out a character that lies
// only partly inside. For the bytes 82 A0 41 with start 2 and count 2, the pair begins before the
// range, so only 41 is taken and bytesTaken is 1.
SjisPiece SjisCopy(std::string_view text, std::int32_t start, std::int32_t count) {
  SjisPiece piece;
  if (text.empty() || start < 1 || static_cast<std::size_t>(start) > text.size() || count < 1) return piece;
  // 1-based, inclusive range; computed in 64 bits so that a huge count cannot wrap.
  const std::int64_t first = start;
  const std::int64_t last = static_cast<std::int64_t>(start) + count - 1;
  ForEachSjisChar(text, [&](std::size_t pos, std::size_t size) {
    const std::int64_t i = static_cast<std::int64_t>(pos) + 1;
    if (i >= first && i + static_cast<std::int64_t>(size) - 1 <= last) {
      piece.text.append(text.substr(pos, size));
      piece.bytesTaken += static_cast<std::int32_t>(size);
    }
  });
  return piece;
}

std::string DropControlChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachSjisChar(text, [&](std::size_t pos, std::size_t size) {
    if (!IsDropped(static_cast<unsigned char>(text[pos]), size)) out.append(text.substr(pos, size));
  });
  return out;
}

bool HoldsControlChars(std::string_view text) {
  // A hand-written loop, because ForEachSjisChar cannot stop at the first hit.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SjisCharSize(text, i);
    if (IsDropped(static_cast<unsigned char>(text[i]), n)) return true;
    i += n;
  }
  return false;
}

// Unlike DropControlChars, this keeps a lead byte left alone at the end.
std::string RemoveBlanks(std::string_view text) {
  std::string out;
  ForEachSjisChar(text, [&](std::size_t pos, std::size_t size) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (size == 2) {
      if (!(b == kFullWidthSpace[0] && static_cast<unsigned char>(text[pos + 1]) == kFullWidthSpace[1]))
        out.append(text.substr(pos, 2));
    } else if (b != 0x20 && !IsControl(b)) {
      out.push_back(text[pos]);
    }
  });
  return out;
}

std::string SanitizeText(std::string_view text) {
  if (text.empty()) return {};
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = SjisCharSize(text, i);
    const auto b = static_cast<unsigned char>(text[i]);
    // Whole pairs are copied before the test for '^', which is 0x5E and can also be a trail byte.
    if (n == 2 || IsSjisLeadByte(b)) {
      out.append(text.substr(i, n));
      i += n;
    } else if (b == '^' && i + 1 < text.size() && text[i + 1] == 'm') {
      i += 2;
    } else {
      if (!IsControl(b)) out.push_back(text[i]);
      ++i;
    }
  }
  if (out.empty()) out.push_back(' ');
  return out;
}

bool IsSanitized(std::string_view text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)) || c == '^'; });
}

std::string SjisUpperLatin(std::string_view text) {
  std::string out(text);
  ForEachSjisChar(text, [&](std::size_t pos, std::size_t size) {
    // The size test spares trail bytes in the range a..z.
    if (size == 1 && out[pos] >= 'a' && out[pos] <= 'z') out[pos] = static_cast<char>(out[pos] - 'a' + 'A');
  });
  return out;
}

// Searching for 41 in 83 41 41 gives 2, because the first 41 is a trail byte. An empty needle
// gives 0, even in an empty text.
std::size_t SjisFind(std::string_view text, std::string_view needle) {
  std::size_t found = std::string_view::npos;
  if (needle.empty()) return 0;
  for (std::size_t i = 0; i < text.size(); i += SjisCharSize(text, i)) {
    if (text.substr(i, needle.size()) == needle) {
      found = i;
      break;
    }
  }
  return found;
}

}  // namespace quorrin
