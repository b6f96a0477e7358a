#include "jww/block_usage.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_set>

#include "jww/entity_kinds.h"

namespace quorrin {

std::unordered_map<std::uint32_t, std::size_t> IndexDefinitionsByNumber(const std::vector<TEntJwwBlockDef>& defs) {
  std::unordered_map<std::uint32_t, std::size_t> first;
  for (std::size_t i = 0; i < defs.size(); ++i)
    if (!defs[i].IsEmpty()) first.emplace(defs[i].number, i);  // emplace keeps the first
  return first;
}

BlockUsage ComputeBlockUsage(const TJwwData& d) {
  const std::vector<TEntJwwBlockDef>& blockDefs = d.blockDefs;
  BlockUsage usage;
  usage.used.assign(blockDefs.size(), false);
  usage.newNumber.assign(blockDefs.size(), -1);

  const auto byNumber = IndexDefinitionsByNumber(blockDefs);
  // The names of the definitions that the reached inserts name (an insert that finds no
  // definition names the empty name).
  std::unordered_set<std::string_view> reachedNames;
  bool reachedMissing = false;
  // Breadth-first over the inserts: top-level ones first, then those inside each reached
  // definition. A definition's inserts are walked once, so a definition that holds an insert
  // of itself, directly or through others, ends the walk instead of repeating it.
  std::vector<bool> walked(blockDefs.size(), false);
  std::deque<std::size_t> toWalk;
  const auto reach = [&](const TEntJwwBlock& insert) {
    const auto it = byNumber.find(insert.blockNumber);
    if (it == byNumber.end()) {
      reachedMissing = true;
      return;
    }
    const TEntJwwBlockDef& def = blockDefs[it->second];
    usage.used[it->second] = true;
    reachedNames.insert(def.name.bytes);
    if (!walked[it->second]) {
      walked[it->second] = true;
      toWalk.push_back(it->second);
    }
  };

  // An entry that names no record reaches nothing; the writer reports it.
  for (const TEntJwwRef& e : d.entityIndex)
    if (e.kind == kBlockInsert)
      if (const TEntJwwBlock* insert = RecordAt<TEntJwwBlock>(d, e.index)) reach(*insert);
  while (!toWalk.empty()) {
    const TEntJwwBlockDef& def = blockDefs[toWalk.front()];
    toWalk.pop_front();
    for (const TEntJwwBlock& insert : def.blockInserts) reach(insert);
  }

  // A definition that shares its name with a reached one is kept as well.
  for (std::size_t i = 0; i < blockDefs.size(); ++i) {
    if (usage.used[i]) continue;
    const std::string& name = blockDefs[i].name.bytes;
    if ((reachedMissing && name.empty()) || reachedNames.contains(name)) usage.used[i] = true;
  }

  for (std::size_t i = 0; i < blockDefs.size(); ++i)
    if (usage.used[i]) usage.newNumber[i] = usage.usedCount++;
  return usage;
}

BlockWriteNumbers::BlockWriteNumbers(const TJwwData& d)
    : firstWithNumber_(IndexDefinitionsByNumber(d.blockDefs)), numbers_(d.blockDefs.size(), 0) {
  const auto& defs = d.blockDefs;
  const BlockUsage usage = ComputeBlockUsage(d);
  const auto numbered = [&](std::size_t i) { return usage.used[i] && usage.newNumber[i] >= 0; };
  for (std::size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].IsEmpty()) continue;
    ++written_;
    if (numbered(i)) {
      numbers_[i] = static_cast<std::uint32_t>(usage.newNumber[i]);
      taken_.insert(numbers_[i]);
    }
  }
  const auto isTaken = [&](std::uint32_t n) { return taken_.contains(n); };
  // Unused definitions keep their own numbers where they can; only those whose number is
  // taken are renumbered, after all the others have kept theirs.
  std::vector<std::size_t> renumber;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].IsEmpty() || numbered(i)) continue;
    if (isTaken(defs[i].number)) {
      renumber.push_back(i);
    } else {
      numbers_[i] = defs[i].number;
      taken_.insert(defs[i].number);
    }
  }
  std::uint32_t nextFree = 0;
  for (std::size_t i : renumber) {
    while (isTaken(nextFree)) ++nextFree;
    numbers_[i] = nextFree;
    taken_.insert(nextFree);
  }
  while (isTaken(nextFree)) ++nextFree;
  spare_ = nextFree;
}

std::uint32_t BlockWriteNumbers::MapBlockNumber(std::uint32_t blockNumber) const {
  const auto it = firstWithNumber_.find(blockNumber);
  if (it != firstWithNumber_.end()) return numbers_[it->second];
  return taken_.contains(blockNumber) ? spare_ : blockNumber;
}

}  // namespace quorrin
