#include "platform/web/cp932_generated.h"

#include <cstddef>
#include <cstdint>

namespace quorrin::cp932 {

namespace {

#include "cp932_table.inc"

Tables Build() {
  Tables t;
  for (std::size_t b = 0; b < 256; ++b) t.single[b] = kSingle[b];
  for (const auto& [code, unit] : kPairs) {
    t.pair[code] = unit;
    t.lead[code >> 8] = true;
  }
  // The decoding table turned round, the first code of a unit winning, then the exceptions.
  for (std::size_t b = 0; b < 256; ++b)
    if (t.single[b] != kNone && t.encode[t.single[b]] == kNone) t.encode[t.single[b]] = static_cast<std::uint16_t>(b);
  for (const auto& [code, unit] : kPairs)
    if (t.encode[unit] == kNone) t.encode[unit] = code;
  for (std::size_t i = 0; i < kEncodeExceptionCount; ++i) t.encode[kEncodeExceptions[i][0]] = kEncodeExceptions[i][1];
  return t;
}

}  // namespace

const Tables& GeneratedTables() {
  static const Tables tables = Build();
  return tables;
}

}  // namespace quorrin::cp932
