// The copy that keeps a file aside before it is replaced.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include "platform/file_copy.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 2048) & 0xFF);
  return s;
}

#ifndef _WIN32
// Lowers the largest file this process may write, for the life of the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};
#endif

TEST(CopyFileKeepDate, CopiesEveryByteAcrossBlockBoundaries) {
  TempFolder dir;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kCopyBlockBytes - 1, kCopyBlockBytes, kCopyBlockBytes + 1,
                           5 * kCopyBlockBytes + 17}) {
    SCOPED_TRACE(size);
    WriteFileBytes(dir / "a.jww", Pattern(size));
    const SystemResult copied = CopyFileKeepDate(dir / "a.jww", dir / "a._JWW");
    ASSERT_TRUE(copied) << copied.message;
    EXPECT_EQ(ReadFileBytes(dir / "a._JWW"), Pattern(size));
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a._JWW", "a.jww"})) << "no temporary file stays behind";
}

TEST(CopyFileKeepDate, KeepsTheLastWriteTimeAndEndsWritable) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", "drawing");
  ASSERT_TRUE(SetWriteTime(dir / "a.jww", 946684801, 123456789));  // 2000-01-01 00:00:01.123456789 UTC: an odd second
  MakeReadOnly(dir / "a.jww");
  // An older backup that was made read-only is replaced all the same.
  WriteFileBytes(dir / "a._JWW", "an older backup, longer than the new one");
  MakeReadOnly(dir / "a._JWW");

  ASSERT_TRUE(CopyFileKeepDate(dir / "a.jww", dir / "a._JWW"));
  EXPECT_EQ(ReadFileBytes(dir / "a._JWW"), "drawing");
  const FileTime kept = WriteTimeOf(dir / "a._JWW");
  EXPECT_EQ(kept.seconds, 946684801) << "kept exactly, not rounded to even seconds";
  // To the nanosecond on Linux; Windows file systems keep 100 ns.
#ifdef _WIN32
  EXPECT_EQ(kept.nanoseconds, 123456700u);
#else
  EXPECT_EQ(kept.nanoseconds, 123456789u);
#endif
  EXPECT_TRUE(IsOwnerWritable(dir / "a._JWW")) << "a backup is never read-only";

  // CopyFileBlocks keeps the content only: the copy is dated now.
  ASSERT_TRUE(CopyFileBlocks(dir / "a.jww", dir / "b.jww"));
  EXPECT_NE(WriteTimeOf(dir / "b.jww").seconds, 946684801);
  EXPECT_TRUE(IsOwnerWritable(dir / "b.jww"));
}

// A copy keeps the permission bits of the file it copies, and is writable by its owner: never
// readable by more people than the file, never read-only, whatever the umask.
TEST(CopyFileKeepDate, KeepsThePermissionBitsWritableByItsOwner) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no mode bits: a copy takes the permissions its folder passes on, as every file there has";
#else
  const struct {
    mode_t source, copy;
  } cases[] = {{0600, 0600}, {0640, 0640}, {0604, 0604}, {0444, 0644}, {0400, 0600}, {0755, 0755}};
  const mode_t old = ::umask(022);
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    WriteFileBytes(dir / "a.jww", "drawing");
    ::chmod((dir / "a.jww").c_str(), c.source);
    EXPECT_TRUE(CopyFileKeepDate(dir / "a.jww", dir / "a._JWW"));
    EXPECT_EQ(StatOf(dir / "a._JWW").st_mode & 07777, c.copy);
    std::filesystem::remove(dir / "a.jww");
  }
  ::umask(old);
#endif
}

TEST(CopyFileKeepDate, AFailedCopyLeavesTheDestinationAsItWas) {
  TempFolder dir;
  WriteFileBytes(dir / "a._JWW", "the backup before");
  struct Case {
    const char* what;
    std::filesystem::path source;
  } cases[] = {{"missing source", dir / "missing.jww"}, {"source is a folder", dir.path()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SystemResult copied = CopyFileKeepDate(c.source, dir / "a._JWW");
    EXPECT_FALSE(copied);
    EXPECT_FALSE(copied.message.empty());
    EXPECT_EQ(ReadFileBytes(dir / "a._JWW"), "the backup before");
  }

#ifndef _WIN32
  // A write that fails half way (the file system refuses more bytes); Windows has no limit on
  // the size of a process's files to make that happen.
  WriteFileBytes(dir / "big.jww", Pattern(40000));
  {
    struct sigaction old {};
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &sa, &old);
    FileSizeLimit limit(10000);
    const SystemResult copied = CopyFileKeepDate(dir / "big.jww", dir / "a._JWW");
    EXPECT_FALSE(copied);
    EXPECT_NE(copied.message.find("cannot write"), std::string::npos) << copied.message;
    sigaction(SIGXFSZ, &old, nullptr);
  }
  EXPECT_EQ(ReadFileBytes(dir / "a._JWW"), "the backup before");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a._JWW", "big.jww"})) << "the half-written copy is removed";
#endif
}

TEST(CopyFileKeepDateDeathTest, ACopyKilledHalfWayLeavesTheDestinationAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit that kills a process half-way through a write";
#else
  TempFolder dir;
  WriteFileBytes(dir / "big.jww", Pattern(40000));
  WriteFileBytes(dir / "a._JWW", "the backup before");
  // The file size limit kills the process (SIGXFSZ) in the middle of the copy.
  const auto copyWithLowLimit = [&] {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit low{10000, 10000};
    setrlimit(RLIMIT_FSIZE, &low);
    CopyFileKeepDate(dir / "big.jww", dir / "a._JWW");
    _exit(0);
  };
  EXPECT_EXIT(copyWithLowLimit(), ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ReadFileBytes(dir / "a._JWW"), "the backup before");
#endif
}

}  // namespace
}  // namespace quorrin::test
