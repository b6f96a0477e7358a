/*
 * Moves the header tables between a drawing and a file. Both directions run through the one
 * SerializeHeader template, so the field order is kept in a single place. Number ranges are
 * corrected on writing only, in a copy, so the drawing itself stays unchanged and the values
 * written can differ from those read.
 */
#include "jww/header_io.h"

#include <algorithm>
#include <utility>
#include <string>

#include "jww/header_layout.h"
#include "jww/string_forms.h"
#include "util/sjis.h"

namespace quorrin {

namespace {

constexpr std::int32_t kWord8Floor = -101;
constexpr std::uint32_t kMaxColor = 0xFFFFFF;
constexpr std::uint32_t kDefaultLinePattern = 0xFFFFFFFF;
constexpr std::uint32_t kReplacementLinePattern = 0xC3C3C3C3;

std::uint32_t CheckedColor(std::uint32_t c) { return static_cast<std::int32_t>(c) >= 0 && c <= kMaxColor ? c : 0; }
// The comparison is signed, so a word with its top bit set counts as negative and rises to lo:
// 0xFFFFFFFF as a screen width becomes 1.
std::uint32_t Clamped(std::uint32_t w, std::int32_t lo, std::int32_t hi) {
  return static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(w), lo, hi));
}

bool IsBlank(const JwwString& s) { return RemoveBlanks(s.bytes).empty(); }

void NormalizeForWriting(THeaderTables& c, std::int32_t version) {
  SizeHeaderTables(c, /*keep=*/true);

  if (version <= kWord8UnclampedAbove && c.header.word8 < kWord8Floor) c.header.word8 = kWord8Floor;

  for (auto& layer : c.layers) SanitizeInPlace(layer.name);
  for (auto& group : c.layerGroups) SanitizeInPlace(group.name);

  for (std::size_t p = 0; p < c.penTable.size(); ++p) {
    TPenRow& pen = c.penTable[p];
    pen.screenColor = CheckedColor(pen.screenColor);
    pen.screenWidth = Clamped(pen.screenWidth, 1, 16);
    pen.printColor = p == 0 ? kMaxColor : CheckedColor(pen.printColor);
    pen.printWidth = Clamped(pen.printWidth, 1, 500);
    if (!(pen.printReal >= 0.1)) pen.printReal = 0.1;  // NaN becomes 0.1 as well
    if (pen.printReal > 10.0) pen.printReal = 10.0;
  }

  for (std::size_t k = 0; k < c.sxfColors.size(); ++k) {
    TEntJwwColorExNo& color = c.sxfColors[k];
    SanitizeInPlace(color.name);
    if (IsBlank(color.name)) color.name = "Color_" + std::to_string(k);
    if (k > 16) color.word3 = color.word1;
  }

  for (std::size_t k = 0; k < c.sxfLineTypes.size(); ++k) {
    TEntJwwLineTypeExNo& type = c.sxfLineTypes[k];
    const std::uint32_t n = type.segmentCount;
    // Entries 0 to 16 keep any segment count; a later one needs 2, 4, 6 or 8. Entry 20 with 3
    // segments becomes LType_20, with two pitches of 1.0 and zeros after them.
    const bool replaced = k > 16 && n != 2 && n != 4 && n != 6 && n != 8;
    if (type.pattern == 0) type.pattern = kDefaultLinePattern;
    SanitizeInPlace(type.name);
    if (replaced || IsBlank(type.name)) type.name = "LType_" + std::to_string(k);
    if (replaced) {
      type.pattern = kReplacementLinePattern;
      type.word2 = 8, type.word3 = 1, type.word4 = 8;
      type.segmentCount = 2;
      type.pitches = {1.0, 1.0};
    }
  }
}

}  // namespace

void ReadHeader(InArchive& in, TJwwData& d) {
  // SerializeHeader loops over the tables' own sizes, so these must be set before the first row is
  // read.
  SizeHeaderTables(d);
  SerializeHeader(in, d);
}

void WriteHeader(OutArchive& out, const TJwwData& d, std::int32_t version) {
  THeaderTables c = d;
  NormalizeForWriting(c, version);
  c.header.signature = kJwwSignature;
  c.header.version = version;
  SerializeHeader(out, std::as_const(c));
}

}  // namespace quorrin
