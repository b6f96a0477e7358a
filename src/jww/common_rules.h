// What the writer puts in an attribute block: codes of later versions mapped for older ones,
// and values that the kind does not allow replaced.
#pragma once

#include <cstdint>

#include "jww/model.h"

namespace quorrin {

// The attribute block of a block definition, for NormalizeCommon.
constexpr std::uint32_t kBlockDefinitionKind = 8;

// A normalised copy of the attribute block of an entity of `kind` (1..7, or 8 for a block
// definition) written at `version`.
TEntJwwCommon NormalizeCommon(const TEntJwwCommon& c, std::int32_t version, std::uint32_t kind);

}  // namespace quorrin
