// Which block definitions the inserts reach, and the numbers they are written under. Both are
// worked out from the drawing whenever they are needed; nothing of them is kept on the model.
#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "jww/model.h"

namespace quorrin {

// The block usage pass: the definitions that the drawing's inserts reach (directly, or through
// inserts inside reached definitions), those that share the name of a reached one, and their
// new numbers 0, 1, 2, ... in list order.
struct BlockUsage {
  std::vector<bool> used;              // per definition
  std::vector<std::int32_t> newNumber;  // per definition; -1 when not used
  std::int32_t usedCount = 0;
};

BlockUsage ComputeBlockUsage(const TJwwData& d);

// The number every written (non-empty) definition carries in the written file, and the
// number to write for an insert's block number.
//
// Used definitions take their new number (0, 1, 2, ... in list order). An unused definition
// keeps its own number unless a used definition, or an earlier unused one, already has it;
// those take, in list order, the smallest numbers that no written definition has. So written
// numbers are unique and as few as possible change.
// An insert's number maps like the first non-empty definition that has it; an insert whose
// number no non-empty definition has keeps a number that no written definition has, so that it
// never comes to show another block.
class BlockWriteNumbers {
 public:
  explicit BlockWriteNumbers(const TJwwData& d);

  std::size_t WrittenCount() const { return written_; }
  std::uint32_t DefinitionNumber(std::size_t defIndex) const { return numbers_[defIndex]; }
  std::uint32_t MapBlockNumber(std::uint32_t blockNumber) const;

 private:
  std::unordered_map<std::uint32_t, std::size_t> firstWithNumber_;
  std::vector<std::uint32_t> numbers_;  // per definition; meaningful for non-empty ones
  std::set<std::uint32_t> taken_;       // numbers of the written definitions
  std::uint32_t spare_ = 0;  // a number no written definition has
  std::size_t written_ = 0;
};

// For each block number, the first non-empty definition that has it: the definition an
// insert of that number shows.
std::unordered_map<std::uint32_t, std::size_t> IndexDefinitionsByNumber(const std::vector<TEntJwwBlockDef>& defs);

}  // namespace quorrin
