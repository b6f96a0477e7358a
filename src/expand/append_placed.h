// Appending a placed record and its drawing-order entry as one step that either happens
// whole or not at all.
#pragma once

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "jww/model.h"

namespace quorrin {

// For tests: after `appends` more successful appends, the next one fails once as if storage had
// run out; a negative value fails none. Not for use outside tests.
void FailPlacementStorageAfter(std::int64_t appends);

namespace detail {
// Throws std::bad_alloc when the failure set for tests is due.
void CheckPlacementStorageLimit();

// Runs `add`, which appends one record to `records`, then appends its drawing-order entry; on a
// failure to get storage, restores both counts and returns false.
template <class T, class Add>
bool AppendWithEntry(TJwwData& d, std::vector<T>& records, EntityKind kind, Add add) {
  const std::size_t count = records.size();
  const std::size_t entries = d.entityIndex.size();
  if (count >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  try {
    CheckPlacementStorageLimit();
    add();
    d.entityIndex.push_back({kind, static_cast<std::int32_t>(count)});
    return true;
  } catch (const std::bad_alloc&) {
    records.resize(count);
    d.entityIndex.resize(entries);
    return false;
  }
}
}  // namespace detail

// Appends the record and its entry; on a failure to get storage, restores both counts and
// returns false.
template <class T>
bool AppendPlaced(TJwwData& d, std::vector<T>& records, EntityKind kind, T&& record) {
  return detail::AppendWithEntry(d, records, kind, [&] { records.push_back(std::move(record)); });
}

// As AppendPlaced for records costly to copy twice: the source is copied once, into its place at
// the end of the array, and `place` turns that copy into the placed record there.
template <class T, class Place>
bool AppendPlacedFrom(TJwwData& d, std::vector<T>& records, EntityKind kind, const T& source, Place place) {
  const T* first = records.data();
  if (&source >= first && &source < first + records.size()) {
    // A source inside the array itself could move while the array grows.
    T r = source;
    place(r);
    return AppendPlaced(d, records, kind, std::move(r));
  }
  return detail::AppendWithEntry(d, records, kind, [&] {
    records.push_back(source);
    place(records.back());
  });
}

}  // namespace quorrin
