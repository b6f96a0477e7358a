// Appending a placed record and its drawing-order entry as one step that either happens
// whole or not at all.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "jww/model.h"

namespace quorrin {

// Asked before each placed record is stored. The expansion takes none; a test gives one that
// refuses, and the append then fails as if storage had run out.
class StorageGate {
 public:
  virtual ~StorageGate() = default;
  virtual bool Admit() = 0;
};

namespace detail {
// Runs `add`, which appends one record to `records`, then appends its drawing-order entry; on a
// failure to get storage, restores both counts and returns false.
template <class T, class Add>
bool AppendWithEntry(TJwwData& d, std::vector<T>& records, EntityKind kind, StorageGate* gate, Add add) {
  const std::size_t count = records.size();
  const std::size_t entries = d.entityIndex.size();
  if (count >= kMaxRecordsOfAKind) return false;
  try {
    if (gate && !gate->Admit()) throw std::bad_alloc();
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
bool AppendPlaced(TJwwData& d, std::vector<T>& records, EntityKind kind, StorageGate* gate, T&& record) {
  return detail::AppendWithEntry(d, records, kind, gate, [&] { records.push_back(std::move(record)); });
}

// As AppendPlaced for records costly to copy twice: the source is copied once, into its place at
// the end of the array, and `place` turns that copy into the placed record there.
template <class T, class Place>
bool AppendPlacedFrom(TJwwData& d, std::vector<T>& records, EntityKind kind, StorageGate* gate, const T& source, Place place) {
  const T* first = records.data();
  if (&source >= first && &source < first + records.size()) {
    // A source inside the array itself could move while the array grows.
    T r = source;
    place(r);
    return AppendPlaced(d, records, kind, gate, std::move(r));
  }
  return detail::AppendWithEntry(d, records, kind, gate, [&] {
    records.push_back(source);
    place(records.back());
  });
}

}  // namespace quorrin
