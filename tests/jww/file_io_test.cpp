// Files on disk: bound images kept in a private work folder, and writes that either replace
// the target whole or leave it as it was.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>

#include "jww/bound_images.h"
#include "jww/image_section.h"
#include "jww/jww_file.h"
#include "jww_test_util.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

// A drawing of version 700 whose texts refer to the named images.
std::string WithImages(const std::vector<JwwFile::Image>& images, const std::vector<std::string>& references) {
  JwwFile f(700);
  f.Entities(static_cast<std::uint32_t>(references.size()));
  for (const std::string& r : references) {
    TextSpec t;
    t.text = "^@BM%temp%" + r + ",100,50";
    f.Text(t);
  }
  f.BlockDefs(0).Images(images);
  return f.b.data;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(Utf8(e.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// The names of the work files of images with these names (on Windows their bytes in hex), sorted.
std::vector<std::string> WorkFiles(std::vector<std::string> imageNames) {
  for (std::string& name : imageNames) name = Utf8(WorkFileName(name));
  std::sort(imageNames.begin(), imageNames.end());
  return imageNames;
}

TEST(BoundImages, WorkFilesAreNamedAfterTheImage) {
#ifdef _WIN32
  // Windows ignores case and reads names as UTF-16: the bytes spelled in hex keep every name apart.
  EXPECT_EQ(Utf8(WorkFileName("pic.bmp")), "i7069632e626d70");
  EXPECT_EQ(Utf8(WorkFileName("\x90\x7d.BMP")), "i907d2e424d50");
  const std::string longName(121, 'n');
  EXPECT_EQ(Utf8(WorkFileName(longName)).size(), 1u + 16 + 4);
  EXPECT_NE(WorkFileName(longName), WorkFileName(longName + "m"));
#else
  EXPECT_EQ(WorkFileName("pic.bmp"), std::filesystem::path("pic.bmp"));
  EXPECT_EQ(WorkFileName("\x90\x7d.BMP"), std::filesystem::path("\x90\x7d.BMP"));
#endif
  EXPECT_NE(WorkFileName("a.bmp"), WorkFileName("A.bmp"));
}

TEST(BoundImages, ImagesThatTextsReferToAreKeptAndWrittenBack) {
  TempFolder work;
  TJwwData d;
  d.boundImages.SetWorkFolder(work.path());
  const std::string big(5000, 'x');
  ASSERT_TRUE(Reads(d, WithImages({{"pic.bmp2.gz", "first"}, {"pic.bmp.gz", big}, {"unused.png", "u"}, {"empty.bmp", ""}},
                                   {"pic.bmp", "PIC.BMP", "empty.bmp"})));
  EXPECT_EQ(FilesIn(work.path()), WorkFiles({"pic.bmp.gz", "pic.bmp2.gz", "unused.png"}));
  EXPECT_EQ(ReadFileBytes(work.path() / WorkFileName("pic.bmp.gz")), big);

  TJwwData back;
  ASSERT_TRUE(Reads(back, Written(d, 700)));
  // Both references name the first image whose name begins with them; the unused and the
  // empty image are left out.
  ASSERT_EQ(back.boundImages.images.size(), 1u);
  EXPECT_EQ(back.boundImages.images[0].name.bytes, "pic.bmp2.gz");
  EXPECT_EQ(ReadFileBytes(back.boundImages.WorkPath(back.boundImages.images[0])), "first");
  back.boundImages.Release();

  d.boundImages.Release();
  EXPECT_TRUE(FilesIn(work.path()).empty()) << "the clean-up removes every extracted image";
}

TEST(BoundImages, ReferenceRules) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"^@BM%temp%pic.bmp,1", "PIC.BMP"},   {"^@BM%temp%,1", ""}, {"^@BM%temp%a", ""}, {"^@BM%temp%", ""},
      {"^@BM%tmp%pic.bmp,1", ""},           {"x^@BM%temp%a,1", ""},
      {"^@BM%temp%\x83\x61\x83\x62.jpg,2", "\x83\x61\x83\x62.JPG"},  // a trail byte that is a lower-case letter stays
  };
  for (const auto& [text, ref] : cases) EXPECT_EQ(ImageReference(text), ref) << text;
}

TEST(BoundImages, NamesThatAreNotPlainFileNamesNeverBecomePaths) {
  TempFolder outer;
  const std::filesystem::path work = outer / "work";
  std::filesystem::create_directory(work);
  TJwwData d;
  d.boundImages.SetWorkFolder(work);
  const std::vector<std::string> bad = {"../escaped.bin", "sub/inner.bin", "..\\escaped2.bin", "c:escaped3.bin", "..", ".", "\x81/trail"};
  std::vector<JwwFile::Image> images;
  for (const std::string& name : bad) images.push_back({name, "data"});
  images.push_back({"ok.bmp", "fine"});
  images.push_back({std::string("nul\0\x01.bmp", 9), "control characters are dropped from names before anything else"});
  std::vector<std::string> refs = bad;
  refs.push_back("ok.bmp");
  refs.push_back("nul.bmp");
  ASSERT_TRUE(Reads(d, WithImages(images, refs)));
  EXPECT_EQ(FilesIn(outer.path()), std::vector<std::string>{"work"}) << "nothing was made beside the work folder";
  EXPECT_EQ(FilesIn(work), WorkFiles({"nul.bmp", "ok.bmp"}));
  TJwwData back;
  ASSERT_TRUE(Reads(back, Written(d, 700)));
  ASSERT_EQ(back.boundImages.images.size(), 2u) << "only the plain names are written back";
  EXPECT_EQ(back.boundImages.images[0].name.bytes, "ok.bmp");
  back.boundImages.Release();
  d.boundImages.Release();
}

TEST(BoundImages, AnImageThatCannotBeKeptFailsTheLoad) {
  TempFolder outer;
  TJwwData d;
  d.boundImages.SetWorkFolder(outer / "missing-folder");
  const std::string bytes = WithImages({{"a.bmp", "data"}}, {"a.bmp"});
  const DrawingResult r = ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(r.failure, DrawingFailure::kSystem) << "the drawing is whole; the system failed: " << r.message;
  EXPECT_NE(r.message.find("a.bmp"), std::string::npos) << r.message;
}

TEST(SaveToFile, AFolderThatDoesNotExistLeavesNothing) {
  TempFolder dir;
  JwwFile f(600);
  f.Entities(1).Line(0, 0, 1, 1).BlockDefs(0);
  TJwwData d;
  ASSERT_TRUE(Reads(d, f.b.data));
  const DrawingResult r = d.SaveToFile(Utf8(dir / "no" / "such.jww"), 600);
  EXPECT_EQ(r.failure, DrawingFailure::kSystem);
  EXPECT_EQ(r.system, SystemErrorKind::kNotFound) << r.message;
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

// A write that fails part-way (here: the file size limit of the process) leaves the target as
// it was and no temporary file behind.
TEST(SaveToFile, AWriteThatFailsPartWayLeavesTheTargetAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no limit on the size of a process's files to make a write fail part-way";
#else
  TempFolder dir;
  JwwFile f(600);
  f.Entities(3000);
  for (int i = 0; i < 3000; ++i) f.Line(i, 0, i, 1);
  f.BlockDefs(0);
  const std::string target = Utf8(dir / "target.jww");
  WriteFileBytes(target, "the old contents");
  ::chmod(target.c_str(), 0640);

  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{20000, 20000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TJwwData d;
    const bool read = ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(f.b.data.data()), f.b.size()).ok();
    const DrawingResult saved = read ? d.SaveToFile(target, 600) : DrawingResult{};
    std::_Exit(!read ? 3 : saved ? 4 : saved.system != SystemErrorKind::kNoSpace ? 5 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: not read, 4: the save reported success, 5: not reported as a full disk";
  EXPECT_EQ(ReadFileBytes(target), "the old contents");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"target.jww"});

  // Without the limit the same save replaces the target and keeps its permissions.
  TJwwData d;
  ASSERT_TRUE(Reads(d, f.b.data));
  const DrawingResult saved = d.SaveToFile(target, 600);
  ASSERT_TRUE(saved.ok()) << saved.message;
  EXPECT_EQ(ReadFileBytes(target), f.b.data);
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"target.jww"});
#endif
}

}  // namespace
}  // namespace quorrin::test

namespace quorrin::test {
namespace {

// A file larger than the reader's window, with records and an image that straddle its edges,
// reads from disk exactly as from memory.
TEST(LoadFromFile, ReadsLargeFilesThroughItsWindowAsFromMemory) {
  TempFolder dir;
  JwwFile f(700);
  f.Entities(40001);
  for (int i = 0; i < 40000; ++i) f.Line(i, 0, i, 1);
  TextSpec t;
  t.text = "^@BM%temp%big.bin,1";
  f.Text(t);
  f.BlockDefs(0).Images({{"big.bin", std::string(3 << 20, 'i') + "end"}});
  WriteFileBytes(dir / "big.jww", f.b.data);

  TJwwData fromMemory, fromFile;
  ASSERT_TRUE(Reads(fromMemory, f.b.data));
  const DrawingResult read = fromFile.LoadFromFile(Utf8(dir / "big.jww"));
  ASSERT_TRUE(read.ok()) << read.message;
  EXPECT_TRUE(fromFile.lines == fromMemory.lines);
  EXPECT_TRUE(fromFile.entityIndex == fromMemory.entityIndex);
  EXPECT_EQ(ReadFileBytes(fromFile.boundImages.WorkPath(fromFile.boundImages.images.at(0))), std::string(3 << 20, 'i') + "end");
  EXPECT_EQ(Written(fromFile, 700), f.b.data);
  fromFile.boundImages.Release();
  fromMemory.boundImages.Release();

  // Cut short on disk, it is refused like any other damage.
  WriteFileBytes(dir / "cut.jww", f.b.data.substr(0, f.b.size() - 10));
  TJwwData cut;
  const DrawingResult cutRead = cut.LoadFromFile(Utf8(dir / "cut.jww"));
  EXPECT_EQ(cutRead.failure, DrawingFailure::kDamaged);
  EXPECT_EQ(cutRead.offset, f.b.size() - 10 - (3 << 20) - 3 + 10) << "the image's bytes begin there and run past the end";
  EXPECT_NE(cutRead.message.find("bound image"), std::string::npos) << cutRead.message;
}

}  // namespace
}  // namespace quorrin::test

namespace quorrin::test {
namespace {

TEST(SaveToFile, ATargetWithTheLongestFileNameIsWritten) {
  TempFolder dir;
  JwwFile f(600);
  f.Entities(1).Line(0, 0, 1, 1).BlockDefs(0);
  TJwwData d;
  ASSERT_TRUE(Reads(d, f.b.data));
  const std::string target = Utf8(dir / (std::string(251, 'n') + ".jww"));
  const DrawingResult saved = d.SaveToFile(target, 600);
  ASSERT_TRUE(saved.ok()) << saved.message;
  EXPECT_EQ(ReadFileBytes(target), f.b.data);
  EXPECT_EQ(FilesIn(dir.path()).size(), 1u);
}

}  // namespace
}  // namespace quorrin::test
