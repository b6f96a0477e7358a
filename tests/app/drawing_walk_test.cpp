// The walk of convert --recursive: what it finds, in what order, and a folder it cannot list.
#include "app/drawing_walk.h"

#include <gtest/gtest.h>

#include "jww_test_util.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// A listing that fails for one folder, as the system fails for a folder this user may not list.
FolderLister FailingFor(const fs::path& refused) {
  return [refused](const fs::path& folder, FolderListing& entries) {
    if (folder == refused) return MakeSystemError(SystemErrorKind::kPermissionDenied);
    return ListFolder(folder, entries);
  };
}

TEST(FindDrawings, NamesEachFolderItCannotListAndGoesOn) {
  TempFolder dir;
  const fs::path in = dir / "in";
  for (const char* name : {"a.jww", "sub/b.JWW", "sub/deeper/c.jww", "locked/d.jww", "x.txt", "sub/e.jw"}) {
    fs::create_directories((in / name).parent_path());
    WriteFileBytes(in / name, "not read by the walk");
  }
  struct Case {
    fs::path unlistable;
    std::vector<fs::path> drawings;
  };
  const Case cases[] = {
      {in / "locked", {in / "a.jww", in / "sub" / "b.JWW", in / "sub" / "deeper" / "c.jww"}},
      {in / "sub" / "deeper", {in / "a.jww", in / "locked" / "d.jww", in / "sub" / "b.JWW"}},
      {in, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlistable.string());
    const FolderWalk walk = FindDrawings(in, FailingFor(c.unlistable));
    std::vector<fs::path> found;
    for (const FoundDrawing& d : walk.drawings) {
      found.push_back(d.path);
      EXPECT_TRUE(d.plain) << d.path;
    }
    EXPECT_EQ(found, c.drawings);
    ASSERT_EQ(walk.refused.size(), 1u);
    EXPECT_EQ(walk.refused[0].path, c.unlistable);
    EXPECT_EQ(walk.refused[0].reason, "cannot be walked: permission denied");
    EXPECT_EQ(walk.refused[0].failure, EntryFailure::kSourceUnreadable);
  }
}

}  // namespace
}  // namespace quorrin::test
