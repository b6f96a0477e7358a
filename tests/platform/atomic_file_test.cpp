// Files replaced whole: the temporary names, the rules for what may be replaced, and the removal
// of what a cut-off write left behind.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <functional>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/file_status.h"
#include "platform/input_file.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryNames, AreHiddenBesideTheTargetAndKnownAgain) {
  const std::string longName(250, 'x');
  const struct {
    std::string entry, target;
    bool ours;
  } cases[] = {
      {".a.jww.Ab12Z9", "a.jww", true},
      {".a.jww.000000", "a.jww", true},
      {".a.jww.Ab12Z", "a.jww", false},     // five characters
      {".a.jww.Ab12Z90", "a.jww", false},   // seven
      {".a.jww.Ab-2Z9", "a.jww", false},    // not a letter or digit
      {"a.jww.Ab12Z9", "a.jww", false},     // not hidden
      {".b.jww.Ab12Z9", "a.jww", false},    // another target's
      {".A.jww.Ab12Z9", "a.jww", false},    // names are compared exactly
      {".図面.jww.Ab12Z9", "図面.jww", true},
      {TemporaryName(longName, "Ab12Z9"), longName, true},
      {TemporaryName(longName, "Ab12Z9"), longName + "y", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(IsTemporaryNameFor(c.entry, c.target), c.ours);
  }
  EXPECT_EQ(TemporaryName("a.jww", "Ab12Z9"), ".a.jww.Ab12Z9");
  const std::string hashed = TemporaryName(longName, "Ab12Z9");
  EXPECT_LE(hashed.size(), 255u) << "a name the file system takes";
  EXPECT_TRUE(hashed.starts_with(".quorrin-")) << hashed;
}

TEST(AtomicFile, WhatMayBeReplaced) {
  TempFolder dir;
  const auto write = [&](const fs::path& target, ReplaceRule rule) {
    AtomicFile f;
    SystemResult r = f.Open(target);
    if (r) r = f.Write("new", 3);
    if (r) r = f.Commit(rule);
    return std::make_pair(r.ok(), r.message);
  };
  WriteFileBytes(dir / "ro.jww", "old");
  MakeReadOnly(dir / "ro.jww");
  auto [ok, why] = write(dir / "ro.jww", ReplaceRule::kKeepTarget);
  EXPECT_FALSE(ok);
  EXPECT_EQ(why, "cannot replace " + Utf8(dir / "ro.jww") + ": the file is read-only");
  EXPECT_EQ(ReadFileBytes(dir / "ro.jww"), "old");

  std::tie(ok, why) = write(dir / "ro.jww", ReplaceRule::kWritableCopy);
  EXPECT_TRUE(ok) << why << ": a backup replaces even a read-only one";
  EXPECT_EQ(ReadFileBytes(dir / "ro.jww"), "new");
  EXPECT_TRUE(IsOwnerWritable(dir / "ro.jww"));

  fs::create_directory(dir / "folder.jww");
  std::tie(ok, why) = write(dir / "folder.jww", ReplaceRule::kWritableCopy);
  EXPECT_FALSE(ok);
  EXPECT_NE(why.find("is a folder"), std::string::npos) << why;

  std::tie(ok, why) = write(dir / "missing" / "a.jww", ReplaceRule::kKeepTarget);
  EXPECT_FALSE(ok);
  EXPECT_EQ(why, "cannot create a file in " + Utf8(dir / "missing") + ": no such file or folder");

  {
    AtomicFile abandoned;
    ASSERT_TRUE(abandoned.Open(dir / "b.jww"));
    ASSERT_TRUE(abandoned.Write("half", 4));
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"folder.jww", "ro.jww"})) << "an uncommitted file is removed";
}

TEST(AtomicFile, AWriteRemovesWhatAnEarlierCutOffWriteOfItsTargetLeft) {
  TempFolder dir;
  WriteFileBytes(dir / ".a.jww.Zz0099", "half");
  WriteFileBytes(dir / ".b.jww.Zz0099", "another's");
  const SystemResult written = WriteFileAtomically(dir / "a.jww", "whole");
  ASSERT_TRUE(written) << written.message;
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".b.jww.Zz0099", "a.jww"}));
}

// A temporary file that a live write holds is no leftover, whoever looks for leftovers: only one
// that nobody holds (its writer was killed) is removed, and the live write still commits.
TEST(AtomicFile, ALeftoverIsRemovedOnlyWhenNoLiveWriteHoldsIt) {
  TempFolder dir;
  WriteFileBytes(dir / ".a.jww.Zz0099", "half");
  AtomicFile live;
  const SystemResult opened = live.Open(dir / "a.jww");
  ASSERT_TRUE(opened) << opened.message;
  ASSERT_TRUE(live.Write("whole", 5));
  LeftoverTemporaries run;
  run.Scan(dir.path());
  EXPECT_EQ(RemoveLeftoverTemporaries(dir / "a.jww"), 1u);
  EXPECT_FALSE(fs::exists(dir / ".a.jww.Zz0099"));
  EXPECT_EQ(run.Remove(dir / "a.jww"), 0u);
  EXPECT_TRUE(fs::exists(live.TempPath()));
  const SystemResult committed = live.Commit(ReplaceRule::kKeepTarget);
  ASSERT_TRUE(committed) << committed.message;
  EXPECT_EQ(ReadFileBytes(dir / "a.jww"), "whole");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jww"});
}

// The check reads an output back through the handle that wrote it and compares it with the bytes
// meant for it: what it finds is what the disk holds for the file, changed behind the writer's back
// or not, however long, and where the first difference lies.
TEST(AtomicFile, CompareBackFindsWhatTheFileHoldsNow) {
  TempFolder dir;
  AtomicFile f;
  ASSERT_TRUE(f.Open(dir / "a.jww"));
  const std::string meant = "the whole drawing" + std::string(600000, '.') + "end";  // more than two pieces
  ASSERT_TRUE(f.Write(meant.data(), meant.size()));
  struct Case {
    const char* what;
    std::string onDisk;
    bool same;
    std::uint64_t firstDifference;
  };
  std::string changedLate = meant;
  changedLate[meant.size() - 2] = 'N';
  const Case cases[] = {
      {"as written", meant, true, 0},
      {"cut short by another hand", meant.substr(0, 9), false, 9},
      {"cut at a piece's end", meant.substr(0, 256 << 10), false, 256 << 10},
      {"grown past what was written", meant + "and more", false, meant.size()},
      {"changed in its last piece", changedLate, false, meant.size() - 2},
      {"changed at its first byte", "T" + meant.substr(1), false, 0},
      {"emptied", "", false, 0},
  };
  std::string chunk = "storage from before";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(f.TempPath(), c.onDisk);
    FileComparison back;
    ASSERT_TRUE(f.CompareBack(meant, chunk, back));
    EXPECT_EQ(back.same, c.same);
    EXPECT_EQ(back.size, c.onDisk.size());
    if (!c.same) {
      EXPECT_EQ(back.firstDifference, c.firstDifference);
    }
  }
}

// CommitNew puts a new file where its caller expects nothing, and never over what stands there:
// that stays as it is, and the output can still be committed in its place (after its copy aside).
TEST(AtomicFile, ANewFileNeverTakesThePlaceOfOneThatAppeared) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> appear;
    bool committed;
  } cases[] = {
      {"nothing appeared", [](const fs::path&) {}, true},
      {"a file appeared", [](const fs::path& t) { WriteFileBytes(t, "another program's"); }, false},
      {"a folder appeared", [](const fs::path& t) { fs::create_directory(t); }, false},
#ifndef _WIN32
      {"a link that leads nowhere appeared", [](const fs::path& t) { fs::create_symlink("nowhere.jww", t); }, false},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const fs::path target = dir / "a.jww";
    {
      AtomicFile f;
      ASSERT_TRUE(f.Open(target));
      ASSERT_TRUE(f.Write("output", 6));
      c.appear(target);
      const SystemResult r = f.CommitNew();
      EXPECT_EQ(r.ok(), c.committed) << r.message;
      if (c.committed) {
        EXPECT_EQ(ReadFileBytes(target), "output");
      } else {
        EXPECT_EQ(r.kind, SystemErrorKind::kExists);
        EXPECT_EQ(r.message, "cannot write " + Utf8(target) + ": a file of that name exists already");
        EXPECT_TRUE(fs::exists(fs::symlink_status(target)));
        if (fs::is_regular_file(fs::symlink_status(target))) {
          EXPECT_EQ(ReadFileBytes(target), "another program's");
          const SystemResult replaced = f.Commit(ReplaceRule::kKeepTarget);
          ASSERT_TRUE(replaced) << replaced.message;
          EXPECT_EQ(ReadFileBytes(target), "output") << "committed after all";
        }
      }
    }
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jww"}) << "nothing left beside it";
  }
}

#ifdef __linux__
// On Linux the file being written has no name until it is committed: nothing of it shows in its
// folder, so nothing can take it for a leftover, and nothing stays when its write is cut off.
// Committed over a file that stands there, it has a name only for the instant of the rename.
TEST(AtomicFile, AFileBeingWrittenHasNoNameUntilItIsCommitted) {
  TempFolder dir;
  if (const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); probe >= 0) ::close(probe);
  else GTEST_SKIP() << "the file system of " << dir.path() << " makes no files without a name (O_TMPFILE); the named temporary files are used";
  WriteFileBytes(dir / "b.jww", "stood there");
  const std::vector<std::string> before = {"b.jww"};
  {
    AtomicFile cut;
    ASSERT_TRUE(cut.Open(dir / "a.jww"));
    ASSERT_TRUE(cut.Write("half", 4));
    EXPECT_EQ(Names(dir.path()), before) << "being written";
  }
  EXPECT_EQ(Names(dir.path()), before) << "cut off: nothing left";

  AtomicFile fresh;
  ASSERT_TRUE(fresh.Open(dir / "a.jww"));
  ASSERT_TRUE(fresh.Write("new", 3));
  std::string chunk;
  FileComparison back;
  ASSERT_TRUE(fresh.CompareBack("new", chunk, back));
  EXPECT_TRUE(back.same);
  const SystemResult made = fresh.CommitNew();
  ASSERT_TRUE(made) << made.message;
  EXPECT_EQ(ReadFileBytes(dir / "a.jww"), "new");

  AtomicFile over;
  ASSERT_TRUE(over.Open(dir / "b.jww"));
  ASSERT_TRUE(over.Write("newer", 5));
  EXPECT_EQ(over.CommitNew().kind, SystemErrorKind::kExists);
  EXPECT_EQ(ReadFileBytes(dir / "b.jww"), "stood there");
  const SystemResult replaced = over.Commit(ReplaceRule::kKeepTarget);
  ASSERT_TRUE(replaced) << replaced.message;
  EXPECT_EQ(ReadFileBytes(dir / "b.jww"), "newer");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.jww", "b.jww"}));
}
#endif

#ifndef _WIN32
// A new file gets the permission bits it is given, writable by its owner, whatever the umask
// made of the temporary file; a replaced one keeps the bits of the file it replaces.
TEST(AtomicFile, PermissionBitsAreThoseAskedForWhateverTheUmask) {
  const struct {
    mode_t umask, given, expected;
  } cases[] = {{022, 0444, 0644}, {022, 0664, 0664}, {077, 0644, 0644}, {002, 0600, 0600}, {022, 0400, 0600}};
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.umask) + " " + std::to_string(c.given));
    const mode_t old = ::umask(c.umask);
    for (const bool viaCommitNew : {false, true}) {
      AtomicFile f;
      ASSERT_TRUE(f.Open(dir / "a.jww"));
      ASSERT_TRUE(f.Write("new", 3));
      f.TakePermissionBits(c.given);
      ASSERT_TRUE(viaCommitNew ? f.CommitNew() : f.Commit(ReplaceRule::kKeepTarget));
      EXPECT_EQ(StatOf(dir / "a.jww").st_mode & 07777, c.expected) << (viaCommitNew ? "CommitNew" : "Commit");
      fs::remove(dir / "a.jww");
    }
    ::umask(old);
  }
  WriteFileBytes(dir / "b.jww", "old");
  ::chmod((dir / "b.jww").c_str(), 0640);
  AtomicFile f;
  ASSERT_TRUE(f.Open(dir / "b.jww"));
  ASSERT_TRUE(f.Write("new", 3));
  f.TakePermissionBits(0600);
  ASSERT_TRUE(f.Commit(ReplaceRule::kKeepTarget));
  EXPECT_EQ(StatOf(dir / "b.jww").st_mode & 07777, 0640u) << "the replaced file's";
}
#endif

// The names Windows keeps for devices, in every spelling it takes them in; on Windows nothing is
// ever written to one, on Linux they are ordinary names.
TEST(ReservedNames, AreKnownInEverySpellingAndRefusedOnWindowsOnly) {
  const struct {
    const char* name;
    bool reserved;
  } cases[] = {
      {"CON", true},           {"con.jww", true},        {"NUL.jww", true},   {"Aux.JWW", true},   {"prn.tar.gz", true},
      {"COM1.jww", true},      {"com9", true},           {"LPT1.jww", true},  {"lpt0.x", true},    {"COM\xC2\xB9.jww", true},
      {"nul .jww", true},      {"CONSOLE.jww", false},   {"CON1.jww", false}, {"COM10.jww", false}, {"LPT.jww", false},
      {"xNUL.jww", false},     {"NULx.jww", false},      {"a.CON", false},    {"COMA.jww", false}, {"", false},
      {"図面.jww", false},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsReservedDeviceName(c.name), c.reserved);
    if (*c.name == '\0') continue;
#ifdef _WIN32
    EXPECT_EQ(IsReservedPath(dir / c.name), c.reserved);
    EXPECT_EQ(KindOfPath(dir / c.name), c.reserved ? PathKind::kOther : PathKind::kMissing);
#else
    EXPECT_FALSE(IsReservedPath(dir / c.name));
#endif
  }
#ifdef _WIN32
  AtomicFile f;
  const SystemResult made = f.Open(dir / "nul.jww");
  EXPECT_FALSE(made);
  EXPECT_EQ(made.kind, SystemErrorKind::kReservedName);
  EXPECT_EQ(made.message, "cannot write " + Utf8(dir / "nul.jww") + ": a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9)");
  InputFile in;
  const SystemResult opened = in.Open(dir / "CON.jww");
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.kind, SystemErrorKind::kReservedName);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{}) << "nothing written";
#endif
}

}  // namespace
// Every call that can fail answers with one result: what kind of failure, the system's own error
// where the system gave one, the path, and words that name the path and say what went wrong.
TEST(SystemResult, NamesThePathAndTheSystemsError) {
  TempFolder dir;
  WriteFileBytes(dir / "ro.jww", "old");
  MakeReadOnly(dir / "ro.jww");
  fs::create_directory(dir / "folder.jww");
  const fs::path missing = dir / "missing.jww";
  const fs::path noFolder = dir / "no-folder" / "a.jww";
  const struct {
    const char* what;
    std::function<SystemResult()> call;
    SystemErrorKind kind;
    bool systemCode;  // the system's own error number, or one the program found itself (0)
    fs::path path;
    std::string message;
  } cases[] = {
      {"a missing file opened", [&] { return InputFile().Open(missing); }, SystemErrorKind::kNotFound, true, missing,
       "cannot open " + Utf8(missing) + ": no such file or folder"},
      {"a folder opened", [&] { return InputFile().Open(dir / "folder.jww"); }, SystemErrorKind::kIsFolder, false, dir / "folder.jww",
       "cannot open " + Utf8(dir / "folder.jww") + ": is a folder"},
      {"a read-only file replaced", [&] { return WriteFileAtomically(dir / "ro.jww", "new"); }, SystemErrorKind::kReadOnly, false,
       dir / "ro.jww", "cannot replace " + Utf8(dir / "ro.jww") + ": the file is read-only"},
      {"a file written in a missing folder", [&] { return WriteFileAtomically(noFolder, "new"); }, SystemErrorKind::kNotFound, true,
       dir / "no-folder", "cannot create a file in " + Utf8(dir / "no-folder") + ": no such file or folder"},
      {"a missing file read whole", [&] {
         std::string bytes;
         return ReadWholeFile(missing, bytes);
       },
       SystemErrorKind::kNotFound, true, missing, "cannot open " + Utf8(missing) + ": no such file or folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SystemResult r = c.call();
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.text, DescribeSystemError(c.kind));
    EXPECT_EQ(r.code != 0, c.systemCode) << r.code;
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.message, c.message);
  }
  EXPECT_EQ(ReadFileBytes(dir / "ro.jww"), "old");
  const SystemResult fine = WriteFileAtomically(dir / "a.jww", "new");
  EXPECT_TRUE(fine.ok() && fine.message.empty() && fine.code == 0 && fine.path.empty()) << fine.message;
}

}  // namespace quorrin::test
