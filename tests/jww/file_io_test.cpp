// Bound images, and files on disk: writes that either replace the target whole or leave it as it
// was.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <limits>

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

using Images = std::vector<std::pair<std::string, std::string>>;

// The names and bytes of the images a drawing holds; "-" for an image without bytes of its own.
Images ImagesOf(const TJwwData& d) {
  Images images;
  for (const TBindImageType& image : d.boundImages) images.emplace_back(image.name.bytes, image.data.empty() ? "-" : image.data);
  return images;
}

TEST(BoundImages, ImagesAreReadWithTheirNamesSizesAndBytes) {
  TJwwData d;
  const std::string big(5000, 'x');
  ASSERT_TRUE(Reads(d, WithImages({{"pic.bmp2.gz", "first"}, {"pic.bmp.gz", big}, {"unused.png", "u"}, {"empty.bmp", ""}}, {"pic.bmp"})));
  EXPECT_EQ(ImagesOf(d), (Images{{"pic.bmp2.gz", "first"}, {"pic.bmp.gz", big}, {"unused.png", "u"}, {"empty.bmp", "-"}}));
  EXPECT_EQ(d.boundImages[1].size, 5000u);
  EXPECT_EQ(d.boundImages[3].size, 0u);
}

// A text names one image file: the image of that very name, or the compressed image stored under
// the name followed by ".gz" (letters in either case). A name that only begins with the reference
// is another file, whichever comes first in the list; an image no text names is left out.
TEST(BoundImages, AReferenceChoosesTheImageOfItsNameOrItsCompressedForm) {
  const std::string big(5000, 'x');
  const struct {
    const char* what;
    std::vector<JwwFile::Image> images;
    std::vector<std::string> refs;
    Images written;
  } cases[] = {
      {"the very name", {{"pic.bmp", "raw"}}, {"pic.bmp"}, {{"pic.bmp", "raw"}}},
      {"the compressed form", {{"pic.bmp.gz", "zip"}}, {"pic.bmp"}, {{"pic.bmp.gz", "zip"}}},
      {"the compressed form by its own name", {{"pic.bmp.gz", "zip"}}, {"pic.bmp.gz"}, {{"pic.bmp.gz", "zip"}}},
      {"a reference to the compressed name does not take the unpacked one", {{"pic.bmp", "raw"}}, {"pic.bmp.gz"}, {}},
      {"letters in other cases", {{"Pic.BMP.Gz", "zip"}, {"MAP.jpg", "map"}}, {"PIC.bmp", "map.JPG"}, {{"Pic.BMP.Gz", "zip"}, {"MAP.jpg", "map"}}},
      {"a longer name first", {{"pic.bmp2", "two"}, {"pic.bmp", "one"}}, {"pic.bmp"}, {{"pic.bmp", "one"}}},
      {"a longer name second", {{"pic.bmp", "one"}, {"pic.bmp2", "two"}}, {"pic.bmp"}, {{"pic.bmp", "one"}}},
      {"a longer compressed name first", {{"pic.bmp2.gz", "two"}, {"pic.bmp.gz", big}}, {"pic.bmp"}, {{"pic.bmp.gz", big}}},
      {"both names referred to", {{"pic.bmp2", "two"}, {"pic.bmp", "one"}}, {"pic.bmp", "pic.bmp2"}, {{"pic.bmp2", "two"}, {"pic.bmp", "one"}}},
      {"a reference that is only the start of a name", {{"pic.bmp", "one"}}, {"pic"}, {}},
      {"both forms bound", {{"pic.bmp", "raw"}, {"pic.bmp.gz", "zip"}}, {"pic.bmp"}, {{"pic.bmp", "raw"}, {"pic.bmp.gz", "zip"}}},
      {"two texts, one image", {{"a.bmp", "A"}}, {"a.bmp", "A.BMP"}, {{"a.bmp", "A"}}},
      {"an image no text refers to", {{"a.bmp", "A"}, {"unused.png", "u"}}, {"a.bmp"}, {{"a.bmp", "A"}}},
      {"an empty reference", {{".gz", "z"}, {"a.bmp", "A"}}, {""}, {}},
      {"an entry of size 0", {{"empty.bmp", ""}, {"a.bmp", "A"}}, {"empty.bmp", "a.bmp"}, {{"a.bmp", "A"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJwwData d;
    ASSERT_TRUE(Reads(d, WithImages(c.images, c.refs)));
    TJwwData back;
    ASSERT_TRUE(Reads(back, Written(d, 700)));
    EXPECT_EQ(ImagesOf(back), c.written);
    for (const TBindImageType& image : back.boundImages) EXPECT_EQ(image.size, image.data.size()) << image.name.bytes;
  }
}

TEST(BoundImages, ReferenceRules) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"^@BM%temp%pic.bmp,1", "PIC.BMP"},   {"^@BM%temp%,1", ""}, {"^@BM%temp%a", ""}, {"^@BM%temp%", ""},
      {"^@BM%tmp%pic.bmp,1", ""},           {"x^@BM%temp%a,1", ""},
      {"^@BM%temp%\x83\x61\x83\x62.jpg,2", "\x83\x61\x83\x62.JPG"},  // a trail byte that is a lower-case letter stays
  };
  for (const auto& [text, ref] : cases) EXPECT_EQ(ImageReference(text), ref) << text;
}

TEST(BoundImages, NamesThatAreNotPlainFileNamesAreNeverWrittenBack) {
  TJwwData d;
  const std::vector<std::string> bad = {"../escaped.bin", "sub/inner.bin", "..\\escaped2.bin", "c:escaped3.bin", "..", ".", "\x81/trail"};
  std::vector<JwwFile::Image> images;
  for (const std::string& name : bad) images.push_back({name, "data"});
  images.push_back({"ok.bmp", "fine"});
  images.push_back({std::string("nul\0\x01.bmp", 9), "control characters are dropped from names before anything else"});
  // A trail byte that is "\\" belongs to its character: the name is plain.
  images.push_back({"\x95\x5c.bmp", "trail"});
  std::vector<std::string> refs = bad;
  for (const char* ref : {"ok.bmp", "nul.bmp", "\x95\x5c.bmp"}) refs.push_back(ref);
  ASSERT_TRUE(Reads(d, WithImages(images, refs)));
  ASSERT_EQ(d.boundImages.size(), bad.size() + 3) << "every entry is listed, as info shows them";
  for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_TRUE(d.boundImages[i].data.empty()) << bad[i] << ": its bytes are stepped over";
  TJwwData back;
  ASSERT_TRUE(Reads(back, Written(d, 700)));
  EXPECT_EQ(ImagesOf(back), (Images{{"ok.bmp", "fine"},
                                    {"nul.bmp", "control characters are dropped from names before anything else"},
                                    {"\x95\x5c.bmp", "trail"}}))
      << "only the plain names are written back";
}

// Images are files of one folder to the program that shows a drawing: an image stands under its
// name, and the later of two images of one name is the one that stands there.
TEST(BoundImages, ImagesOfOneNameShowTheLaterOnesBytes) {
  const struct {
    const char* what;
    std::vector<JwwFile::Image> images;
    std::vector<std::string> refs;
    Images written;
  } cases[] = {
      {"two images of one name", {{"a.bmp", "one"}, {"a.bmp", "two"}}, {"a.bmp"}, {{"a.bmp", "two"}}},
      {"an empty image before one of its name", {{"b.bmp", ""}, {"b.bmp", "bee"}}, {"b.bmp"}, {{"b.bmp", "bee"}}},
      {"an empty image alone", {{"c.bmp", ""}}, {"c.bmp"}, {}},
      {"names that differ in case are two", {{"d.bmp", "lower"}, {"D.BMP", "upper"}}, {"d.bmp"}, {{"d.bmp", "lower"}}},
      {"a name with folder parts lends its bytes to no other", {{"../e.bmp", "up"}, {"e.bmp", ""}}, {"e.bmp"}, {}},
  };
  for (const auto& c : cases) {
    TJwwData d;
    ASSERT_TRUE(Reads(d, WithImages(c.images, c.refs))) << c.what;
    TJwwData back;
    ASSERT_TRUE(Reads(back, Written(d, 700))) << c.what;
    EXPECT_EQ(ImagesOf(back), c.written) << c.what;
  }
}

// Nothing outside the drawing takes part: reading and writing images needs no folder of the
// system's, not even a temporary one where nothing can be made.
TEST(BoundImages, ReadingAndWritingNeedNoTemporaryFolder) {
  TempFolder dir;
  const std::string bytes = WithImages({{"a.bmp", "data"}}, {"a.bmp"});
  WriteFileBytes(dir / "a.jww", bytes);
#ifdef _WIN32
  const std::string nowhere = Utf8(dir / "no-such-folder");
  ScopedEnv tmp("TMP", nowhere), temp("TEMP", nowhere);
#else
  ScopedEnv tmpdir("TMPDIR", "/proc");  // a folder in which not even the superuser can make one
#endif
  TJwwData d;
  const DrawingResult read = d.LoadFromFile(Utf8(dir / "a.jww"));
  ASSERT_TRUE(read.ok()) << read.message;
  EXPECT_EQ(Written(d, 700), bytes);
  const DrawingResult saved = d.SaveToFile(Utf8(dir / "b.jww"), 700);
  ASSERT_TRUE(saved.ok()) << saved.message;
  EXPECT_EQ(ReadFileBytes(dir / "b.jww"), bytes);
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
  EXPECT_EQ(fromFile.boundImages.at(0).data, std::string(3 << 20, 'i') + "end");
  EXPECT_EQ(Written(fromFile, 700), f.b.data);

  // Cut short on disk, it is refused like any other damage.
  WriteFileBytes(dir / "cut.jww", f.b.data.substr(0, f.b.size() - 10));
  TJwwData cut;
  const DrawingResult cutRead = cut.LoadFromFile(Utf8(dir / "cut.jww"));
  EXPECT_EQ(cutRead.failure, DrawingFailure::kDamaged);
  EXPECT_EQ(cutRead.offset, f.b.size() - 10 - (3 << 20) - 3 + 10) << "the image's bytes begin there and run past the end";
  EXPECT_NE(cutRead.message.find("bound image"), std::string::npos) << cutRead.message;
}

// A caller that converts one drawing after another reads each into the same model, lends the
// reader one window and gives the writer the last output's room: a drawing read and written after
// a much larger one comes out as if alone, nothing of the larger one left in it, and the model
// lets the larger one's room go (all but 4 MiB of an array).
TEST(ReadAndWriteDrawing, StorageLentFromDrawingToDrawingKeepsNothingOfTheLastOne) {
  TempFolder dir;
  JwwFile large(700), small(700);
  constexpr int kLines = 150000;  // more than 4 MiB of records
  large.Entities(kLines);
  for (int i = 0; i < kLines; ++i) large.Line(i, 0, i, 1);
  small.Entities(2);
  small.Line(1, 2, 3, 4);
  small.Line(5, 6, 7, 8);
  for (JwwFile* f : {&large, &small}) f->BlockDefs(0).Images({});
  WriteFileBytes(dir / "large.jww", large.b.data);
  WriteFileBytes(dir / "small.jww", small.b.data);
  TJwwData d;
  WindowStorage window;
  std::string room;
  for (const auto& [name, bytes] : {std::pair{"large.jww", &large.b.data}, std::pair{"small.jww", &small.b.data}}) {
    SCOPED_TRACE(name);
    InputFile file;
    ASSERT_TRUE(file.Open(dir / name).ok());
    const DrawingResult read = ReadDrawing(d, file, &window);
    ASSERT_TRUE(read.ok()) << read.message;
    WrittenDrawing written = WriteDrawing(d, 700, std::move(room));
    ASSERT_TRUE(written.result.ok()) << written.result.message;
    EXPECT_TRUE(written.bytes == *bytes);
    EXPECT_LE(d.lines.capacity() * sizeof(TEntJwwSen), std::max<std::size_t>(2 * d.lines.size() * sizeof(TEntJwwSen), 4 << 20));
    room = std::move(written.bytes);
  }
}

// The room a caller expects the output to take is a hint: short of the output, right, far beyond
// it or more than a string can hold, the bytes are the same, with or without room of their own.
TEST(WriteDrawing, ExpectedSizeIsOnlyAHint) {
  JwwFile f(700);
  constexpr int kLines = 20000;  // some 1.2 MB: the buffer grows several times past its first room
  f.Entities(kLines);
  for (int i = 0; i < kLines; ++i) f.Line(i, 0, i, 1);
  f.BlockDefs(0).Images({});
  TJwwData d;
  ASSERT_TRUE(ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(f.b.data.data()), f.b.data.size()).ok());
  const std::size_t size = f.b.data.size();
  for (const std::size_t hint : {std::size_t{0}, std::size_t{1}, size / 3, size - 1, size, 4 * size, std::numeric_limits<std::size_t>::max()}) {
    for (const bool withRoom : {false, true}) {
      SCOPED_TRACE(testing::Message() << "hint " << hint << (withRoom ? ", with room" : ""));
      std::string room;
      if (withRoom) room.assign(size / 2, 'x');  // stale bytes of a last output
      const WrittenDrawing written = WriteDrawing(d, 700, std::move(room), hint);
      ASSERT_TRUE(written.result.ok()) << written.result.message;
      EXPECT_TRUE(written.bytes == f.b.data);
    }
  }
}

// A list with more entities than a drawing-order entry can point at is refused as too large
// before anything is made for it. The file is long enough for that many records, but holds them
// as a hole: it takes no disk.
TEST(LoadFromFile, AListLongerThanTheDrawingOrderCanNameIsRefusedUnread) {
#ifdef _WIN32
  GTEST_SKIP() << "an NTFS file keeps no hole unless it is made sparse: this one would take 10 GB of disk";
#else
  TempFolder dir;
  const std::uint64_t count = kMaxRecordsOfAKind + 1;
  JwwFile f(700);
  f.Entities(static_cast<std::uint32_t>(count));
  const std::filesystem::path path = dir / "long.jww";
  WriteFileBytes(path, f.b.data);
  std::filesystem::resize_file(path, f.b.size() + count * 40);  // 40 bytes: more than the smallest record
  TJwwData d;
  const DrawingResult read = d.LoadFromFile(Utf8(path));
  EXPECT_EQ(read.failure, DrawingFailure::kNoMemory) << read.message;
  EXPECT_EQ(read.offset, f.b.size()) << "where the count ends";
  EXPECT_NE(read.message.find("is more than this program can hold"), std::string::npos) << read.message;
  EXPECT_TRUE(d.entityIndex.empty());
  EXPECT_EQ(d.entityIndex.capacity(), 0u);
#endif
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
