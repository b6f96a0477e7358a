// Memory running out while the leftovers of a cut-off write are looked for: the caller is told
// (std::bad_alloc, which the writers report as "not enough memory"), and the program goes on. Every
// allocation of the search is made to fail in turn, through this program's own operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "platform/atomic_file.h"
#include "run_fixtures.h"

namespace {

// Allocations that succeed before the next one fails; negative: none fails.
thread_local long allocationsLeft = -1;

}  // namespace

void* operator new(std::size_t size) {
  if (allocationsLeft == 0) throw std::bad_alloc();
  if (allocationsLeft > 0) --allocationsLeft;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

TEST(OutOfMemory, LookingForLeftoversTellsTheCallerAndEndsNothing) {
  TempFolder dir;
  for (int i = 0; i < 40; ++i) WriteFileBytes(dir / (".b" + std::to_string(i) + ".jww.Ab12Z9"), "another target's");
  WriteFileBytes(dir / ".a.jww.Zz0099", "left by a killed run");
  const fs::path target = dir / "a.jww";
  int failed = 0;
  bool done = false;
  for (long allowed = 0; !done && allowed < 100000; ++allowed) {
    try {
      allocationsLeft = allowed;
      RemoveLeftoverTemporaries(target);
      done = true;
    } catch (const std::bad_alloc&) {
      ++failed;
    }
    allocationsLeft = -1;
  }
  EXPECT_TRUE(done);
  EXPECT_GT(failed, 40) << "the listing's allocations failed one after another";
  EXPECT_FALSE(fs::exists(dir / ".a.jww.Zz0099"));
  EXPECT_TRUE(fs::exists(dir / ".b0.jww.Ab12Z9"));
}

}  // namespace
}  // namespace quorrin::test
