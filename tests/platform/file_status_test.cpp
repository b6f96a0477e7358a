// What tells one file from another: names compared with the case of their letters folded, and the
// identity of what a path leads to (through links, and for the names of one file).
#include <gtest/gtest.h>

#include <system_error>

#include "platform/file_status.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// The letters that disks which ignore case take for one: Latin with and without accents, the
// full-width Latin letters of Japanese text, Greek and Cyrillic. Kana and kanji have no case.
TEST(FoldedNameKey, NamesThatDifferOnlyInLetterCaseHaveOneKey) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"/in/plan.jww", "/IN/PLAN.JWW", true},
      {"/in/Plan.Jww", "/in/pLAN.jWW", true},
      {"/in/café.jww", "/in/CAFÉ.JWW", true},
      {"/in/図面ａｂ.jww", "/in/図面ＡＢ.jww", true},
      {"/in/αβ.jww", "/in/ΑΒ.jww", true},
      {"/in/план.jww", "/in/ПЛАН.jww", true},
      {"/in/図面.jww", "/in/図面.jww", true},
      {"/in/a.jww", "/in/b.jww", false},
      {"/in/a.jww", "/in/a._JWW", false},
      {"/in/ａ.jww", "/in/a.jww", false},  // a full-width letter is another letter
      {"/in/表.jww", "/in/ソ.jww", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " and " + c.b);
    EXPECT_EQ(FoldedNameKey(U8Path(c.a)) == FoldedNameKey(U8Path(c.b)), c.same);
  }
#ifndef _WIN32
  // A name that is not UTF-8 (code page 932 bytes from a disk written by Windows) keeps its bytes;
  // its ASCII letters are folded.
  const std::string sjis = "/in/\x90\x7D\x96\xCA.jww";  // 図面 in code page 932
  EXPECT_EQ(FoldedNameKey(fs::path(sjis)), "/IN/\x90\x7D\x96\xCA.JWW");
  EXPECT_NE(FoldedNameKey(fs::path(sjis)), FoldedNameKey(fs::path("/in/\x90\x7D\x96\xCB.jww")));
#endif
}

// A file is told by its identity under every name that leads to it: a symbolic link, another name
// (a hard link). Another file with the same bytes is another file; nothing at a path has none.
TEST(IdentityOfFile, TellsOneFileUnderEachOfItsNames) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", "a drawing");
  WriteFileBytes(dir / "copy.jww", "a drawing");
  const std::optional<FileIdentity> a = IdentityOfFile(dir / "a.jww");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size, 9u);
  EXPECT_EQ(a->names, 1u);
  EXPECT_FALSE(SameFile(*a, *IdentityOfFile(dir / "copy.jww")));
  EXPECT_FALSE(IdentityOfFile(dir / "missing.jww"));

  std::error_code ec;
  fs::create_hard_link(dir / "a.jww", dir / "b.jww", ec);
  if (ec) GTEST_SKIP() << "no hard link can be made here: " << ec.message();
  const std::optional<FileIdentity> b = IdentityOfFile(dir / "b.jww");
  ASSERT_TRUE(b);
  EXPECT_TRUE(SameFile(*a, *b));
  EXPECT_EQ(b->names, 2u);
  const TargetStatus standing = InspectTarget(dir / "b.jww");
  if (standing.identity) {
    EXPECT_TRUE(SameFile(*standing.identity, *a)) << "what InspectTarget tells of it, where it tells it";
  }

  if (const auto why = MakeSymbolicLink("a.jww", dir / "link.jww")) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
  const std::optional<FileIdentity> link = IdentityOfFile(dir / "link.jww");
  ASSERT_TRUE(link);
  EXPECT_TRUE(SameFile(*link, *a));
  const TargetStatus linked = InspectTarget(dir / "link.jww");
  ASSERT_TRUE(linked.identity);
  EXPECT_TRUE(SameFile(*linked.identity, *a));
  ASSERT_FALSE(MakeSymbolicLink("gone.jww", dir / "dangling.jww"));
  EXPECT_FALSE(IdentityOfFile(dir / "dangling.jww"));
}

// Where a listing tells the identities of a folder's files (Windows), they are those each file
// tells when asked, under each of its names; folders and links are left out.
TEST(ListFolderIdentities, TellsWhatAskingEachFileTells) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", "a drawing");
  WriteFileBytes(dir / "b.jww", "another drawing");
  fs::create_directory(dir / "folder.jww");
  const std::optional<FolderIdentities> listed = ListFolderIdentities(dir.path());
#ifndef _WIN32
  EXPECT_FALSE(listed) << "a stat per file here";
#else
  ASSERT_TRUE(listed);
  std::error_code ec;
  fs::create_hard_link(dir / "a.jww", dir / "c.jww", ec);
  const std::optional<FolderIdentities> again = ListFolderIdentities(dir.path());
  ASSERT_TRUE(again);
  std::vector<std::string> names = {"a.jww", "b.jww"};
  if (!ec) names.push_back("c.jww");
  EXPECT_EQ(again->size(), names.size()) << "no folder";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto found = again->find((dir / name).filename().native());
    ASSERT_NE(found, again->end());
    const std::optional<FileIdentity> asked = IdentityOfFile(dir / name);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(SameFile(found->second, *asked));
    EXPECT_EQ(found->second.size, asked->size);
    EXPECT_EQ(found->second.lastWrite, asked->lastWrite);
  }
  if (!ec) {
    EXPECT_TRUE(SameFile(again->at(L"a.jww"), again->at(L"c.jww")));
  }
  EXPECT_FALSE(SameFile(again->at(L"a.jww"), again->at(L"b.jww")));
#endif
}

}  // namespace
}  // namespace quorrin::test
