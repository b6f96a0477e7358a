/*
 * Manages the storage behind a drawing: seven parallel record arrays, the header tables and the
 * drawing orders that index them. Two ways of emptying exist, one keeping array capacity for the
 * next drawing and one giving it back. Header tables are left empty by both until they are sized.
 */
#include "jww/model.h"

#include "platform/memory_hints.h"

namespace quorrin {

std::size_t TEntityArrays::RecordCount() const {
  return lines.size() + arcs.size() + points.size() + texts.size() + dimensions.size() + solids.size() + blockInserts.size();
}

namespace {
// Spare room an array keeps whatever it holds: the room of drawings of the usual sizes, read one
// after another into one model, is allocated once.
constexpr std::size_t kSpareRoomKept = 4 << 20;

template <class T>
void TrimSpare(std::vector<T>& v) {
  const std::size_t spare = (v.capacity() - v.size()) * sizeof(T);
  // Both limits must be passed: 3 MiB held in 10 MiB leaves 7 spare and is trimmed, while 6 held
  // leaves 4 and stays.
  if (spare > v.size() * sizeof(T) && spare > kSpareRoomKept) v.shrink_to_fit();
}
}  // namespace

// Slot 0 of both counts is ignored, as removed entries have no array.
void TEntityArrays::ReserveMore(const std::array<std::size_t, 8>& n, const std::array<std::size_t, 8>& spare) {
  ReserveForFilling(lines, n[kLine], spare[kLine]);
  ReserveForFilling(arcs, n[kArc], spare[kArc]);
  ReserveForFilling(points, n[kPoint], spare[kPoint]);
  ReserveForFilling(texts, n[kText], spare[kText]);
  ReserveForFilling(dimensions, n[kDimension], spare[kDimension]);
  ReserveForFilling(solids, n[kSolid], spare[kSolid]);
  ReserveForFilling(blockInserts, n[kBlockInsert], spare[kBlockInsert]);
}

void TEntityArrays::EmptyKeepingRoom() {
  lines.clear();
  arcs.clear();
  points.clear();
  texts.clear();
  dimensions.clear();
  solids.clear();
  blockInserts.clear();
}

void TEntityArrays::TrimSpareRoom() {
  TrimSpare(lines);
  TrimSpare(arcs);
  TrimSpare(points);
  TrimSpare(texts);
  TrimSpare(dimensions);
  TrimSpare(solids);
  TrimSpare(blockInserts);
}

void TEntJwwBlockDef::Empty() {
  name = JwwString();
  // Assigning through the base replaces the seven arrays alone and frees their buffers, which
  // clear() would keep.
  static_cast<TEntityArrays&>(*this) = TEntityArrays();
  std::vector<TEntJwwRef>().swap(entities);
}

TJwwData::TJwwData() { Reset(); }

void TJwwData::Reset() {
  EmptyKeepingRoom();
  // This also turns row14Before300 off, so a reader must choose its layout after the reset.
  static_cast<THeaderTables&>(*this) = THeaderTables();
  entityIndex.clear();
  commons.clear();
  blockDefs.clear();
  boundImages.clear();
}

void TJwwData::Clear() {
  // Fresh arrays and swaps come first because Reset alone would keep the capacity.
  static_cast<TEntityArrays&>(*this) = TEntityArrays();
  std::vector<TEntJwwBlockDef>().swap(blockDefs);
  std::vector<TEntJwwRef>().swap(entityIndex);
  std::vector<TEntJwwCommon>().swap(commons);
  std::vector<TBindImageType>().swap(boundImages);
  Reset();
}

namespace {
template <class T>
void SizeTo(std::vector<T>& v, std::size_t n, bool keep) {
  // With `keep`, 16 layer groups stay untouched, but 15 are all replaced by 16 blank ones.
  if (!keep || v.size() != n) v.assign(n, T{});
}
}  // namespace

void SizeHeaderTables(THeaderTables& t, bool keep) {
  SizeTo(t.layerGroups, 16, keep);
  SizeTo(t.layers, 256, keep);
  SizeTo(t.penTable, 10, keep);
  SizeTo(t.wordTable8, 8, keep);
  SizeTo(t.wordTable5, 5, keep);
  SizeTo(t.wordTable4, 4, keep);
  SizeTo(t.sxfColors, 257, keep);
  SizeTo(t.sxfLineTypes, 33, keep);
  SizeTo(t.realTable10, 10, keep);
}

}  // namespace quorrin
