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
  header = TEntJwwHeader();
  layerGroups.clear();
  layers.clear();
  penTable.clear();
  wordTable8.clear();
  wordTable5.clear();
  wordTable4.clear();
  sxfColors.clear();
  sxfLineTypes.clear();
  realTable10.clear();
  entityIndex.clear();
  blockDefs.clear();
  blockDefWriteCount = 0;
  // The images of the drawing held before go with it, work files included, so that none of them
  // can reach the next drawing.
  boundImages.Release();
  lastError.clear();
}

void TJwwData::Clear() {
  std::vector<TEntJwwBlockDef>().swap(blockDefs);
  std::vector<TEntJwwRef>().swap(entityIndex);
  Reset();
}

void SizeHeaderTables(TJwwData& d) {
  d.layerGroups.assign(16, {});
  d.layers.assign(256, {});
  d.penTable.assign(10, {});
  d.wordTable8.assign(8, {});
  d.wordTable5.assign(5, {});
  d.wordTable4.assign(4, {});
  d.sxfColors.assign(257, {});
  d.sxfLineTypes.assign(33, {});
  d.realTable10.assign(10, {});
}

void CopyCommon(const TEntJwwCommon& source, TEntJwwCommon& dest) { dest = source; }

}  // namespace quorrin
