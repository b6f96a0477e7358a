// The run on a real disk that ignores letter case: an exFAT file system (a USB stick's), made in a
// file of the test's own, attached to a loop device and mounted through FUSE. It needs root, a
// loop device, /dev/fuse, mkfs.exfat (exfatprogs) and mount.exfat-fuse (exfat-fuse), and is
// skipped, saying which, where any of them is missing. On Windows every disk of the tests ignores
// case: the run's other tests are run on such disks there.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <fstream>

#include "app/conversion_run.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// The program of this name in the system's folders, or nothing.
std::optional<fs::path> SystemProgram(const char* name) {
  for (const char* folder : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"})
    if (const fs::path p = fs::path(folder) / name; ::access(p.c_str(), X_OK) == 0) return p;
  return std::nullopt;
}

// An exFAT disk mounted below a folder of the test's own for the life of the object.
class ExfatDisk {
 public:
  explicit ExfatDisk(const fs::path& dir) : dir_(dir) {}
  ~ExfatDisk() {
    if (mounted_) {
      // A file system still busy for a moment after the last file closed is asked again.
      for (int i = 0; i < 20 && RunProgram(*fusermount_, {"-u", Utf8(root())}, dir_ / "out.txt") != 0; ++i) ::usleep(50'000);
    }
    if (!loop_.empty()) RunProgram(*losetup_, {"-d", loop_}, dir_ / "out.txt");
  }
  ExfatDisk(const ExfatDisk&) = delete;
  ExfatDisk& operator=(const ExfatDisk&) = delete;

  fs::path root() const { return dir_ / "disk"; }

  // Why the disk cannot be had here, or nothing once it is mounted and ignores case.
  std::optional<std::string> Mount() {
    if (::geteuid() != 0) return "attaching a loop device needs root";
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "there is no /dev/fuse";
    const auto mkfs = SystemProgram("mkfs.exfat"), mount = SystemProgram("mount.exfat-fuse");
    losetup_ = SystemProgram("losetup");
    fusermount_ = SystemProgram("fusermount3") ? SystemProgram("fusermount3") : SystemProgram("fusermount");
    if (!mkfs || !mount) return "mkfs.exfat and mount.exfat-fuse are needed (Debian's exfatprogs and exfat-fuse)";
    if (!losetup_ || !fusermount_) return "losetup and fusermount are needed";
    const fs::path image = dir_ / "exfat.img", out = dir_ / "out.txt";
    std::ofstream(image, std::ios::binary).close();
    fs::resize_file(image, 8 << 20);
    if (RunProgram(*mkfs, {Utf8(image)}, out) != 0) return "mkfs.exfat failed";
    if (RunProgram(*losetup_, {"-f", "--show", Utf8(image)}, out) != 0) return "no loop device could be attached (losetup -f)";
    loop_ = ReadFileBytes(out);
    while (!loop_.empty() && (loop_.back() == '\n' || loop_.back() == '\r')) loop_.pop_back();
    fs::create_directory(root());
    if (RunProgram(*mount, {loop_, Utf8(root())}, out) != 0) return "mount.exfat-fuse failed";
    mounted_ = true;
    WriteFileBytes(root() / "probe.jww", "x");
    const bool ignoresCase = fs::exists(root() / "PROBE.JWW");
    fs::remove(root() / "probe.jww");
    if (!ignoresCase) return "the mounted disk tells case apart";
    return std::nullopt;
  }

 private:
  fs::path dir_;
  std::optional<fs::path> losetup_, fusermount_;
  std::string loop_;
  bool mounted_ = false;
};

double FirstLineX(const fs::path& p) {
  TJwwData d;
  EXPECT_TRUE(d.LoadFromFile(Utf8(p)).ok()) << p;
  return d.lines.empty() ? -1 : d.lines[0].startX;
}
#endif

// plan.jww and PLAN.JWW are one file on such a disk: converted into a folder there that holds the
// user's plan.jww, the first is written and the user's drawing kept in plan._JWW; the second is
// not converted over it (once that copied the first's output over the user's drawing). Converted in
// place by both spellings, the drawing is converted and backed up once.
TEST(CaseInsensitiveDisk, TwoSpellingsOfOneNameAreOneTargetAndOneBackup) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows' own disks ignore case: the run's other tests run on them there";
#else
  TempFolder dir;
  ExfatDisk disk(dir.path());
  if (const auto why = disk.Mount()) GTEST_SKIP() << "no disk that ignores case can be made here: " << *why;
  for (const char* folder : {"x", "y"}) fs::create_directory(dir / folder);
  WriteFileBytes(dir / "x" / "plan.jww", PartFigureDrawing(600, 1));
  WriteFileBytes(dir / "y" / "PLAN.JWW", PartFigureDrawing(600, 2));
  for (const unsigned jobs : {1u, 2u}) {
    SCOPED_TRACE("into a folder of the disk, jobs " + std::to_string(jobs));
    const fs::path d = disk.root() / ("dest" + std::to_string(jobs));
    fs::create_directory(d);
    WriteFileBytes(d / "plan.jww", "the user's own plan.jww");
    RecordingObserver observer;
    RunOptions options;
    options.jobs = jobs;
    const RunResult r = RunConversion({Utf8(dir / "x" / "plan.jww"), Utf8(dir / "y" / "PLAN.JWW")},
                                      Destination{DestinationKind::kNamedFolder, Utf8(d)}, observer, options);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].outcome, EntryOutcome::kConverted) << r.entries[0].reason;
    EXPECT_EQ(r.entries[1].failure, EntryFailure::kTargetWrittenInRun) << r.entries[1].reason;
    EXPECT_EQ(ReadFileBytes(d / "plan._JWW"), "the user's own plan.jww") << "the user's drawing is kept";
    EXPECT_EQ(FirstLineX(d / "plan.jww"), 1);
    EXPECT_EQ(Names(d), (std::vector<std::string>{"plan._JWW", "plan.jww"}));
  }
  {
    SCOPED_TRACE("in place, by both spellings");
    const fs::path d = disk.root() / "in";
    fs::create_directory(d);
    WriteFileBytes(d / "a.jww", PartFigureDrawing(600, 3));
    RecordingObserver observer;
    const RunResult r = RunConversion({Utf8(d / "a.jww"), Utf8(d / "A.JWW")}, Destination{DestinationKind::kSourceFolder, {}}, observer);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].outcome, EntryOutcome::kConverted) << r.entries[0].reason;
    EXPECT_NE(r.entries[1].outcome, EntryOutcome::kConverted) << "not converted again";
    EXPECT_TRUE(ReadFileBytes(d / "a._JWW") == PartFigureDrawing(600, 3)) << "the backup holds the drawing as it was";
    EXPECT_TRUE(IsConvertedDrawing(d / "a.jww"));
    EXPECT_EQ(Names(d), (std::vector<std::string>{"a._JWW", "a.jww"}));
  }
#endif
}

}  // namespace
}  // namespace quorrin::test
