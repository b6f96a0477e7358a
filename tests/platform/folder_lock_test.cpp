// The lock that runs of the program take on a folder while they replace files in it: one holder
// at a time, in this process or another, and none left once a holder's process has ended,
// however it ended.
#include "platform/folder_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "run_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

TEST(FolderLock, OneHolderAtATimeInThisProcess) {
  TempFolder dir;
  FolderLock first, second;
  ASSERT_TRUE(first.Acquire(dir.path(), milliseconds(0)));
  EXPECT_TRUE(first.held());

  const auto started = std::chrono::steady_clock::now();
  const SystemResult refused = second.Acquire(dir.path(), milliseconds(150));
  EXPECT_FALSE(refused);
  EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(150)) << "it waited";
  EXPECT_EQ(refused.kind, SystemErrorKind::kInUse);
  EXPECT_FALSE(second.held());

  // Let go while the other waits: the waiting one has it then.
  std::thread release([&] {
    std::this_thread::sleep_for(milliseconds(100));
    first.Release();
  });
  const SystemResult taken = second.Acquire(dir.path(), std::chrono::seconds(10));
  EXPECT_TRUE(taken) << taken.message;
  release.join();
  EXPECT_TRUE(second.held());
  second.Release();
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{}) << "the lock leaves nothing in the folder";
}

// While it waits, the waiter is asked between the tries whether to go on (a window processes its
// messages there): no gives up at once, long before the wait allowed; a free lock asks nothing.
TEST(FolderLock, AWaiterThatStopsWaitingGivesUpAtOnce) {
  TempFolder dir;
  FolderLock held, waiter;
  int asked = 0;
  const auto keepWaiting = [&] { return ++asked < 3; };
  ASSERT_TRUE(waiter.Acquire(dir.path(), std::chrono::seconds(60), keepWaiting));
  EXPECT_EQ(asked, 0) << "nothing to wait for";
  waiter.Release();

  ASSERT_TRUE(held.Acquire(dir.path(), milliseconds(0)));
  const auto started = std::chrono::steady_clock::now();
  const SystemResult refused = waiter.Acquire(dir.path(), std::chrono::seconds(60), keepWaiting);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "not the minute allowed";
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(refused.kind, SystemErrorKind::kInUse);
  EXPECT_FALSE(waiter.held());
}

// Another process holds the lock: this one cannot have it until that process lets it go or ends,
// killed, without letting it go.
TEST(FolderLock, AnotherProcessHoldsItUntilItLetsGoOrEnds) {
  const struct {
    const char* what;
    const char* mode;
  } cases[] = {{"let go", "release"}, {"killed while it holds the lock", "die"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const fs::path folder = dir / "folder", signals = dir / "signals";
    fs::create_directory(folder);
    fs::create_directory(signals);
    int code = -2;
    std::thread probe([&] { code = RunProgram(QUORRIN_FOLDER_LOCK_PROBE, {Utf8(folder), Utf8(signals), c.mode}, dir / "stdout"); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(signals / "held") && code == -2 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(milliseconds(5));
    ASSERT_TRUE(fs::exists(signals / "held")) << "the probe did not take the lock (exit code " << code << ")";

    FolderLock mine;
    const SystemResult refused = mine.Acquire(folder, milliseconds(100));
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.kind, SystemErrorKind::kInUse);
    WriteFileBytes(signals / "go", "");
    probe.join();
    if (std::string(c.mode) == "release") {
      EXPECT_EQ(code, 0);
    }
    const SystemResult taken = mine.Acquire(folder, std::chrono::seconds(10));
    EXPECT_TRUE(taken) << taken.message;
    mine.Release();
    EXPECT_EQ(Names(folder), std::vector<std::string>{}) << "nothing of the lock stays in the folder";
  }
}

}  // namespace
}  // namespace quorrin::test
