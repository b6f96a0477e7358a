// The header's single values and the settings tables that travel with it.
//
// The numbered words and reals have no meaning for this program: they are carried from the
// file read to the file written. Reset values other than 0 are given inline.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "jww/jww_string.h"

namespace quorrin {

struct TEntJwwHeader {
  std::string signature;  // the first 8 bytes, as read
  std::int32_t version = 0;
  JwwString memo;  // may hold CR LF line breaks
  std::uint32_t word1 = 0, word2 = 0;
  std::uint32_t word3 = 0, word4 = 0, word5 = 0, word6 = 0, word7 = 0;
  std::int32_t word8 = 0;
  double real1 = 0, real2 = 0, real3 = 1.0;
  std::uint32_t word9 = 0, word10 = 0;
  double real4 = 1.0, real5 = 1.0, real6 = 1.0, real7 = 0, real8 = 0;
  double real9 = 0, real10 = 0;
  std::uint32_t word11 = 0;
  double real11 = 0;
  double real12 = 0, real13 = 0;
  std::uint32_t word12 = 0;
  double real14 = 1.0, real15 = 0, real16 = 0, real17 = 1.0, real18 = 0;
  // The nine-row table: row 0 of realsA sits in the row before the others; rows 1..8 of all four.
  std::array<double, 9> realsA = {0, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<double, 9> realsB = {};    // rows 1..8; entry 0 unused
  std::array<double, 9> realsC = {};    // rows 1..8; entry 0 unused
  std::array<std::int32_t, 9> wordsD = {0, -1, -1, -1, -1, -1, -1, -1, -1};  // rows 1..8; entry 0 unused
  double real19 = 0, real20 = 0, real21 = 0;
  std::uint32_t word13 = 0;
  double real22 = 0, real23 = 0, real24 = 0;
  std::uint32_t word14 = 0;
  std::array<double, 10> realsE = {};
  double real25 = 0;
  std::uint32_t word15 = 0, word16 = 0, word17 = 0, word18 = 0, word19 = 0;
  std::uint32_t word20 = 0, word21 = 0, word22 = 0, word23 = 0, word24 = 0;
  std::int32_t word25Units = 0, word25Tens = 0;  // one stored word, split as value mod 10 and div 10
  std::uint32_t word26 = 0;  // a duration in seconds
  std::uint32_t word27 = 0, word28 = 0, word29 = 0, word30 = 0;
  double real26 = 0, real27 = 0, real28 = 0, real29 = 0, real30 = 0;
  double real31 = 0, real32 = 0, real33 = 0, real34 = 0;
  std::uint32_t word31 = 0, word32 = 0;
  double real35 = 0, real36 = 0, real37 = 0;
  std::uint32_t word33 = 0, word34 = 0;
  double real38 = 0, real39 = 0;
  std::uint32_t word35 = 0;
  double real40 = 0, real41 = 0, real42 = 0, real43 = 0, real44 = 0, real45 = 0;

  bool operator==(const TEntJwwHeader&) const = default;
};

struct TEntJwwLayerGroup {
  std::uint32_t state = 0;
  std::uint32_t writeLayer = 0;
  double scale = 0;  // the group's drawing scale
  std::uint32_t protect = 0;
  JwwString name;
  bool operator==(const TEntJwwLayerGroup&) const = default;
};

struct TEntJwwLayer {
  std::uint32_t state = 0;
  std::uint32_t protect = 0;
  JwwString name;
  bool operator==(const TEntJwwLayer&) const = default;
};

struct TPenRow {
  std::uint32_t screenColor = 0, screenWidth = 0;
  std::uint32_t printColor = 0, printWidth = 0;
  double printReal = 0;
  bool operator==(const TPenRow&) const = default;
};

struct TWordRow4 {
  std::uint32_t word1 = 0, word2 = 0, word3 = 0, word4 = 0;
  bool operator==(const TWordRow4&) const = default;
};

struct TWordRow5 {
  std::uint32_t word1 = 0, word2 = 0, word3 = 0, word4 = 0, word5 = 0;
  bool operator==(const TWordRow5&) const = default;
};

struct TRealRow {
  double real1 = 0, real2 = 0, real3 = 0;
  std::uint32_t word1 = 0;
  bool operator==(const TRealRow&) const = default;
};

// One SXF colour entry (index 0..256).
struct TEntJwwColorExNo {
  std::uint32_t word1 = 0, word2 = 0;
  JwwString name;
  std::uint32_t word3 = 0, word4 = 0;
  double real1 = 0;
  bool operator==(const TEntJwwColorExNo&) const = default;
};

// One SXF line type entry (index 0..32).
struct TEntJwwLineTypeExNo {
  std::uint32_t pattern = 0, word2 = 0, word3 = 0, word4 = 0;
  JwwString name;
  std::uint32_t segmentCount = 0;
  std::array<double, 10> pitches = {};
  bool operator==(const TEntJwwLineTypeExNo&) const = default;
};

}  // namespace quorrin
