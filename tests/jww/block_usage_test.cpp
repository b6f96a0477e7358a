// Which definitions the inserts reach, and the numbers the written file gives them.
#include <gtest/gtest.h>

#include "jww/block_usage.h"
#include "jww/jww_file.h"
#include "jww_test_util.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

// A definition of the block-usage cases: its number, name, and the block numbers it inserts
// (an entity-less definition when `empty`).
struct Def {
  // Need not be unique or in order: several cases below depend on repeated numbers.
  std::uint32_t number;
  std::string name;
  std::vector<std::uint32_t> inserts;
  bool empty = false;
};

std::string Drawing(const std::vector<std::uint32_t>& topInserts, const std::vector<Def>& defs) {
  JwwFile f(600);
  // One line comes before the inserts, which explains the + 1 in the count and puts the first
  // insert at entity index 1. The definitions that are not empty are built the same way.
  f.Entities(static_cast<std::uint32_t>(topInserts.size() + 1)).Line(0, 0, 1, 1);
  for (std::uint32_t n : topInserts) f.Insert(n, 0, 0);
  f.BlockDefs(static_cast<std::uint32_t>(defs.size()));
  for (const Def& d : defs) {
    f.BlockDef(d.number, d.name, d.empty ? 0 : static_cast<std::uint32_t>(d.inserts.size() + 1));
    if (d.empty) continue;
    f.Line(0, 0, 2, 2);
    for (std::uint32_t n : d.inserts) f.Insert(n, 1, 1);
  }
  return f.b.data;
}

TEST(BlockUsage, ReachedDefinitionsAreMarkedAndNumberedInListOrder) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> top;
    std::vector<Def> defs;
    std::vector<int> newNumbers;  // -1: not used
  };
  // In the second row the insert of 9 reaches Y, and Y reaches Z through 2. X is not reached, so Y
  // and Z get 0 and 1 by their place in the list, whatever their old numbers were. The fourth row
  // expects an insert without a definition to keep the unnamed one in use. The last two rows would
  // never end if reached definitions were walked again.
  const std::vector<Case> cases = {
      {"no inserts", {}, {{4, "X", {}}, {9, "Y", {}}}, {-1, -1}},
      {"a top-level insert reaching a nested one", {9}, {{4, "X", {}}, {9, "Y", {2}}, {2, "Z", {}}}, {-1, 0, 1}},
      {"three levels, numbered in list order", {7}, {{3, "C", {}}, {5, "B", {3}}, {7, "A", {5}}}, {0, 1, 2}},
      {"an insert of a number no definition has", {42}, {{1, "named", {}}, {2, "", {}}}, {-1, 0}},
      {"two definitions with one number: the first is found", {5}, {{5, "first", {}}, {5, "second", {}}}, {0, -1}},
      {"a definition sharing a reached one's name is kept", {5}, {{5, "same", {}}, {6, "same", {}}}, {0, 1}},
      {"an empty definition is never found by number", {5}, {{5, "gone", {}, true}, {5, "kept", {}}}, {-1, 0}},
      {"inserts inside an unreached definition reach nothing", {1}, {{1, "A", {}}, {2, "B", {3}}, {3, "C", {}}}, {0, -1, -1}},
      {"a definition inserting itself", {1}, {{1, "self", {1}}}, {0}},
      {"a cycle through two definitions", {1}, {{1, "A", {2}}, {2, "B", {1}}, {3, "C", {}}}, {0, 1, -1}},
  };
  for (const Case& c : cases) {
    TJwwData d;
    ASSERT_TRUE(Reads(d, Drawing(c.top, c.defs))) << c.what;
    const BlockUsage usage = ComputeBlockUsage(d);
    std::vector<int> numbers;
    int used = 0;
    for (std::size_t i = 0; i < d.blockDefs.size(); ++i) {
      numbers.push_back(usage.used[i] ? usage.newNumber[i] : -1);
      // A new number is 0 or more for used definitions and negative for the others, so the two
      // arrays must agree at each index.
      EXPECT_EQ(usage.used[i], usage.newNumber[i] >= 0) << c.what;
      used += usage.used[i];
    }
    EXPECT_EQ(numbers, c.newNumbers) << c.what;
    EXPECT_EQ(usage.usedCount, used) << c.what;
  }
}

TEST(BlockUsage, RemovedInsertsReachNothing) {
  TJwwData d;
  ASSERT_TRUE(Reads(d, Drawing({1}, {{1, "A", {}}})));
  // Index 0 is the line that Drawing() writes first, so 1 is the insert. Its record stays in
  // blockInserts; the entry in the index alone takes it out of the drawing.
  d.entityIndex[1] = {kRemoved, 0};
  const BlockUsage usage = ComputeBlockUsage(d);
  EXPECT_FALSE(usage.used[0]);
  EXPECT_EQ(usage.usedCount, 0);
}

// Written numbers stay unique among the written definitions, every insert still shows the
// definition it showed, and the written count is the number of definitions written.
TEST(BlockUsage, WrittenNumbersAreUniqueAndInsertsKeepTheirDefinitions) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> top;
    std::vector<Def> defs;
    std::vector<std::uint32_t> written;  // the numbers of the written definitions, in order
  };
  // Used definitions are numbered from 0, and an unused one keeps its number if that is still
  // free. In the second row the used 5 becomes 0, so the unused 0 has to move. It gets 2, not 1,
  // because 1 is kept by the definition after it. In the third row the second 3 moves to 0, the
  // lowest free number.
  const std::vector<Case> cases = {
      {"used ones renumbered, an unused one keeps its own", {7, 9}, {{5, "a", {}}, {7, "b", {}}, {9, "c", {}}}, {5, 0, 1}},
      {"an unused definition whose number a used one takes", {5}, {{0, "unused", {1}}, {1, "unused too", {}}, {5, "used", {}}}, {2, 1, 0}},
      {"unused definitions sharing a number", {}, {{3, "x", {}}, {3, "y", {}}}, {3, 0}},
      {"an empty definition is not written", {5}, {{5, "a", {}}, {6, "gone", {}, true}, {7, "b", {}}}, {0, 7}},
  };
  for (const Case& c : cases) {
    TJwwData d;
    ASSERT_TRUE(Reads(d, Drawing(c.top, c.defs))) << c.what;
    TJwwData back;
    ASSERT_TRUE(Reads(back, Written(d, 600))) << c.what;
    std::vector<std::uint32_t> written;
    for (const TEntJwwBlockDef& def : back.blockDefs) written.push_back(def.number);
    EXPECT_EQ(written, c.written) << c.what;
    EXPECT_EQ(back.blockDefs.size(), c.written.size()) << c.what << ": the written count";

    // Every insert, at top level or nested, names the same definition (by name) as before.
    const auto shown = [](const TJwwData& x, std::uint32_t n) -> std::string {
      for (const TEntJwwBlockDef& def : x.blockDefs)
        if (!def.IsEmpty() && def.number == n) return def.name.bytes;
      return "(none)";
    };
    for (std::size_t i = 0; i < d.blockInserts.size(); ++i)
      EXPECT_EQ(shown(back, back.blockInserts[i].blockNumber), shown(d, d.blockInserts[i].blockNumber)) << c.what;
    std::size_t k = 0;
    for (std::size_t i = 0; i < d.blockDefs.size(); ++i) {
      // Empty definitions are not written, so k advances past the others alone and keeps both
      // lists in step.
      if (d.blockDefs[i].IsEmpty()) continue;
      const TEntJwwBlockDef& was = d.blockDefs[i];
      const TEntJwwBlockDef& now = back.blockDefs[k++];
      // Stops the test before the loop below, which uses one index for both lists of inserts.
      ASSERT_EQ(was.blockInserts.size(), now.blockInserts.size());
      for (std::size_t j = 0; j < was.blockInserts.size(); ++j)
        EXPECT_EQ(shown(back, now.blockInserts[j].blockNumber), shown(d, was.blockInserts[j].blockNumber)) << c.what;
    }
  }
}

TEST(BlockUsage, AnInsertOfAMissingDefinitionShowsNoOtherBlock) {
  TJwwData d;
  // The definition numbered 0 is used and keeps 0, while no definition has the number 9. That
  // insert must go out with its 9 unchanged.
  ASSERT_TRUE(Reads(d, Drawing({0, 9}, {{0, "zero", {}}})));
  TJwwData back;
  ASSERT_TRUE(Reads(back, Written(d, 600)));
  ASSERT_EQ(back.blockInserts.size(), 2u);
  EXPECT_EQ(back.blockInserts[0].blockNumber, 0u);
  EXPECT_EQ(back.blockInserts[1].blockNumber, 9u) << "not 0, which would show the block named zero";
}

}  // namespace
}  // namespace quorrin::test
