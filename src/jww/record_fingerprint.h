// A 64-bit fingerprint of an entity record: of every value its layout (entity_records.h) writes in
// the given version, as the model holds it (the attribute block whole), with a value that is not a
// finite number taken as the 0 the writer puts in its place. Two records that differ in any such
// value have different fingerprints but for a chance of about one in 2^64, so the fingerprints
// taken of a drawing's records tell whether any of them changed later, in a small part of a copy's
// memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "jww/model.h"

namespace quorrin {

// The fingerprint of one record of kind `kind` (its type's): what the other two give of it.
template <class R>
std::uint64_t FingerprintOf(const R& record, std::uint32_t kind, std::int32_t version);

// The fingerprint of the record that `e` names in `arrays` (its kind included); 0, which no
// record's fingerprint is, when `e` names none.
std::uint64_t RecordFingerprint(const TEntityArrays& arrays, const TEntJwwRef& e, std::int32_t version);

// The fingerprints of all the records of `arrays`, by kind (indexed by EntityKind) and, within a
// kind, in the order of its array: what RecordFingerprint gives of each.
using RecordFingerprints = std::array<std::vector<std::uint64_t>, 8>;
RecordFingerprints FingerprintRecords(const TEntityArrays& arrays, std::int32_t version);

}  // namespace quorrin
