#include "jww/model.h"

namespace quorrin {

std::size_t TEntityArrays::RecordCount() const {
  return lines.size() + arcs.size() + points.size() + texts.size() + dimensions.size() + solids.size() + blockInserts.size();
}

void TEntityArrays::ShrinkToFit() {
  lines.shrink_to_fit();
  arcs.shrink_to_fit();
  points.shrink_to_fit();
  texts.shrink_to_fit();
  dimensions.shrink_to_fit();
  solids.shrink_to_fit();
  blockInserts.shrink_to_fit();
}

void TEntJwwBlockDef::Empty() {
  name = JwwString();
  static_cast<TEntityArrays&>(*this) = TEntityArrays();
  std::vector<TEntJwwRef>().swap(entities);
}

TJwwData::TJwwData() { Reset(); }

void TJwwData::Reset() {
  static_cast<TEntityArrays&>(*this) = TEntityArrays();
  static_cast<THeaderTables&>(*this) = THeaderTables();
  entityIndex.clear();
  blockDefs.clear();
  boundImages.clear();
}

void TJwwData::Clear() {
  std::vector<TEntJwwBlockDef>().swap(blockDefs);
  std::vector<TEntJwwRef>().swap(entityIndex);
  std::vector<TBindImageType>().swap(boundImages);
  Reset();
}

namespace {
template <class T>
void SizeTo(std::vector<T>& v, std::size_t n, bool keep) {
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
