// The seven kinds of entity: one table of their names, and the one place that maps a
// drawing-order entry to its record. The reader, the writer, the expansion, the output check,
// the display list and `info` all go through here instead of switching on the kind themselves.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "jww/model.h"

namespace quorrin {

struct EntityKindName {
  const char* singular;   // "block insert": in messages
  const char* plural;     // "block inserts": in counts shown to people
  const char* key;        // "blockInserts": in JSON
  const char* className;  // "CDataBlock": the class that stores it in the object stream
};

// Indexed by EntityKind. Entry 0 is no entity: the removed entries of a drawing order.
inline constexpr std::array<EntityKindName, 8> kEntityKindNames = {{
    {"removed entry", "removed entries", "removed", ""},
    {"line", "lines", "lines", "CDataSen"},
    {"arc", "arcs", "arcs", "CDataEnko"},
    {"point", "points", "points", "CDataTen"},
    {"text", "texts", "texts", "CDataMoji"},
    {"dimension", "dimensions", "dimensions", "CDataSunpou"},
    {"solid", "solids", "solids", "CDataSolid"},
    {"block insert", "block inserts", "blockInserts", "CDataBlock"},
}};

constexpr bool IsEntityKind(std::uint32_t kind) { return kind >= kLine && kind <= kBlockInsert; }

// The name of a kind, for messages; kinds outside the table read as "entry of an unknown kind".
constexpr const char* KindName(std::uint32_t kind) { return kind < kEntityKindNames.size() ? kEntityKindNames[kind].singular : "entry of an unknown kind"; }

// The kind a record type stores, and the array of the seven that holds it.
template <class R>
struct RecordKind;
template <EntityKind K, auto Array>
struct RecordKindOf {
  static constexpr EntityKind kind = K;
  static auto& In(auto& arrays) { return arrays.*Array; }
};
template <> struct RecordKind<TEntJwwSen> : RecordKindOf<kLine, &TEntityArrays::lines> {};
template <> struct RecordKind<TEntJwwEnko> : RecordKindOf<kArc, &TEntityArrays::arcs> {};
template <> struct RecordKind<TEntJwwTen> : RecordKindOf<kPoint, &TEntityArrays::points> {};
template <> struct RecordKind<TEntJwwMoji> : RecordKindOf<kText, &TEntityArrays::texts> {};
template <> struct RecordKind<TEntJwwSunpou> : RecordKindOf<kDimension, &TEntityArrays::dimensions> {};
template <> struct RecordKind<TEntJwwSolid> : RecordKindOf<kSolid, &TEntityArrays::solids> {};
template <> struct RecordKind<TEntJwwBlock> : RecordKindOf<kBlockInsert, &TEntityArrays::blockInserts> {};

// The array of records of type R in `arrays` (a TEntityArrays, const or not).
template <class R, class Arrays>
auto& RecordsOf(Arrays& arrays) {
  return RecordKind<R>::In(arrays);
}

// Calls f(std::type_identity<R>{}) with the record type of `kind`; false, calling nothing, for a
// kind that is not one of the seven.
template <class F>
bool WithRecordType(std::uint32_t kind, F&& f) {
  switch (kind) {
    case kLine: f(std::type_identity<TEntJwwSen>{}); return true;
    case kArc: f(std::type_identity<TEntJwwEnko>{}); return true;
    case kPoint: f(std::type_identity<TEntJwwTen>{}); return true;
    case kText: f(std::type_identity<TEntJwwMoji>{}); return true;
    case kDimension: f(std::type_identity<TEntJwwSunpou>{}); return true;
    case kSolid: f(std::type_identity<TEntJwwSolid>{}); return true;
    case kBlockInsert: f(std::type_identity<TEntJwwBlock>{}); return true;
    default: return false;
  }
}

// The record of type R at `index` of `arrays`, or null when there is none.
template <class R, class Arrays>
auto* RecordAt(Arrays& arrays, std::int32_t index) {
  auto& records = RecordsOf<R>(arrays);
  using Pointer = decltype(records.data());
  if (index < 0 || static_cast<std::size_t>(index) >= records.size()) return Pointer{nullptr};
  return records.data() + index;
}

enum class RecordLookup {
  kFound,
  kNoEntity,  // the entry is removed, or of no kind the format knows
  kMissing,   // the entry names a record that is not there
};

// Calls f(record) with the record that the entry `e` names, typed by its kind, from `arrays` (a
// TEntityArrays: the drawing's or a block definition's; const or not).
template <class Arrays, class F>
RecordLookup VisitRecord(Arrays& arrays, const TEntJwwRef& e, F&& f) {
  RecordLookup found = RecordLookup::kNoEntity;
  WithRecordType(e.kind, [&]<class R>(std::type_identity<R>) {
    auto* record = RecordAt<R>(arrays, e.index);
    if (record == nullptr) {
      found = RecordLookup::kMissing;
      return;
    }
    f(*record);
    found = RecordLookup::kFound;
  });
  return found;
}

}  // namespace quorrin
