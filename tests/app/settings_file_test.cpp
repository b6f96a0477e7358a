// The settings file: twelve lines, read leniently, written whole or not at all, in code page 932
// or, when a folder needs it, in UTF-8 after a byte order mark.
#include <gtest/gtest.h>

#include "app/settings_file.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

TSettings LoadText(const std::string& text) {
  TempFolder dir;
  WriteFileBytes(dir / "quorrin.dat", text);
  return LoadSettings(dir / "quorrin.dat", "/opt/quorrin/");
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lines 7 to 10 as the destination options, "-" for unchecked.
std::string Options(const TSettings& s) {
  std::string r;
  for (bool b : {s.destDesktop, s.destDocuments, s.destSourceFolder, s.destNamedFolder}) r += b ? 'x' : '-';
  return r;
}

TEST(Settings, WrittenWithCrLfAndReadBack) {
  TempFolder dir;
  TSettings s;
  s.mainLeft = -1280;  // a window on a monitor left of the primary one
  s.mainTop = 107;
  s.progressLeft = 194;
  s.progressTop = -20;
  s.progressWidth = 416;
  s.progressHeight = 219;
  s.SetDestination(3, true);
  s.namedFolder = "/home/user/図面/出力";
  s.openFolder = "/home/user/受信/";
  ASSERT_TRUE(SaveSettings(dir / "quorrin.dat", s));
  EXPECT_EQ(ReadFileBytes(dir / "quorrin.dat"),
            "-1280\r\n107\r\n194\r\n-20\r\n416\r\n219\r\n0\r\n0\r\n0\r\n1\r\n"
            "/home/user/\x90\x7d\x96\xca/\x8f\x6f\x97\xcd\r\n/home/user/\x8e\xf3\x90\x4d/\r\n")
      << "in code page 932: 図面, 出力 and 受信";
  EXPECT_EQ(LoadSettings(dir / "quorrin.dat", "/unused/"), s);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"quorrin.dat"}) << "no temporary file stays behind";
}

TEST(Settings, MissingFileGivesTheDefaults) {
  TempFolder dir;
  const TSettings s = LoadSettings(dir / "none.dat", "/opt/quorrin/");
  EXPECT_EQ(Options(s), "x---") << "the desktop is chosen at first";
  EXPECT_EQ(s.namedFolder, "");
  EXPECT_EQ(s.openFolder, "/opt/quorrin/");
  EXPECT_EQ(s.mainLeft, 192);
  EXPECT_EQ(s.progressWidth, 416);
}

TEST(Settings, DestinationLinesLastTrueDecidesNoneWhenAllFalse) {
  struct Case {
    const char* lines7to10;
    const char* options;
  } cases[] = {
      {"1\n1\n0\n0\n", "-x--"},
      {"0\n0\n0\n0\n", "----"},
      {"1\n0\n1\n1\n", "---x"},
      {"TRUE\n0\n0\n0\n", "x---"},
      {"0\n on \n0\n0\n", "-x--"},
      {"0\n0\n\x90\x5e\n0\n", "--x-"},                    // 真, the kanji for true
      {"0\n0\n0\n\x81\x40\x82\x50\x81\x40\n", "---x"},  // full-width one between full-width spaces
      {"0\n0\n\x81\x9b\n0\n", "--x-"},                    // ○
      {"2\nyes\nFALSE\n0\n", "----"},
      {"0\n0\n\x82\x6e\x82\x6d\n0\n", "----"},          // ＯＮ: full-width letters are not among the spellings
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines7to10);
    EXPECT_EQ(Options(LoadText(std::string("0\n0\n0\n0\n0\n0\n") + c.lines7to10)), c.options);
  }
}

TEST(Settings, NumbersAndShortFiles) {
  const TSettings spaced = LoadText("100 \r\n 7\r\n$1F\r\n-5\r\nx\r\n2147483648\r\n");
  EXPECT_EQ(spaced.mainLeft, 0) << "the whole line must be a number";
  EXPECT_EQ(spaced.mainTop, 7);
  EXPECT_EQ(spaced.progressLeft, 31);
  EXPECT_EQ(spaced.progressTop, -5);
  EXPECT_EQ(spaced.progressWidth, 0);
  EXPECT_EQ(spaced.progressHeight, 0);
  EXPECT_EQ(Options(spaced), "----") << "missing destination lines read false";

  const TSettings empty = LoadText("");
  EXPECT_EQ(empty.mainLeft, 0);
  EXPECT_EQ(empty.progressWidth, 0);
  EXPECT_EQ(empty.progressHeight, 0);
  EXPECT_EQ(Options(empty), "----");
  EXPECT_EQ(empty.namedFolder, "");
  EXPECT_EQ(empty.openFolder, "") << "a file that exists replaces the default folder even when empty";

  // Bare LF line ends, and a last line without any.
  const TSettings lf = LoadText("1\n2\n3\n4\n5\n6\n0\n0\n0\n1\n/out/a b\n/in/");
  EXPECT_EQ(lf.progressHeight, 6);
  EXPECT_EQ(lf.namedFolder, "/out/a b");
  EXPECT_EQ(lf.openFolder, "/in/");
}

// The folders of lines 11 and 12 as the program these files come from writes them: code page
// 932, here with a character whose second byte is "\\" (表), which must not split the path.
TEST(Settings, ACodePage932FileKeepsItsJapaneseFolders) {
  const TSettings s = LoadText("192\r\n107\r\n194\r\n107\r\n416\r\n219\r\n0\r\n0\r\n0\r\n1\r\n"
                               "C:\\\x90\x7d\x96\xca\\\x95\x5c\\\r\n"  // C:\図面\表\ .
                               "D:\\\x8e\xf3\x90\x4d\\\x83\x5c\x83\x74\x83\x67\\\r\n");  // D:\受信\ソフト\ .
  EXPECT_EQ(Options(s), "---x");
  EXPECT_EQ(s.namedFolder, "C:\\図面\\表\\");
  EXPECT_EQ(s.openFolder, "D:\\受信\\ソフト\\");
}

TEST(Settings, AFileThatBeginsWithAByteOrderMarkIsUtf8) {
  const TSettings s = LoadText("\xEF\xBB\xBF" "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n真\r\n0\r\n0\r\n/home/user/𠮷野家/図面\r\n/home/user/受信/\r\n");
  EXPECT_EQ(s.mainLeft, 1) << "the mark is no part of the first line";
  EXPECT_EQ(Options(s), "-x--") << "the kanji for true, in UTF-8";
  EXPECT_EQ(s.namedFolder, "/home/user/𠮷野家/図面");
  EXPECT_EQ(s.openFolder, "/home/user/受信/");
}

// Written in code page 932 when the folders read back from it unchanged, else in UTF-8 after a
// byte order mark; read back, either gives what was written.
TEST(Settings, EachFolderSurvivesTheRoundTrip) {
  const struct {
    const char* folder;
    bool utf8;
  } cases[] = {
      {"/out/plain", false},
      {"/home/user/図面/出力", false},
      {"C:\\表\\ソフト\\", false},
      {"/tmp/～/full-width tilde", false},
      {"/home/user/𠮷野家", true},  // 𠮷 is beyond code page 932
      {"/tmp/〜/wave dash", true},   // code page 932 holds the wave dash, but it reads back as the full-width tilde
      {"/home/user/café", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    TempFolder dir;
    TSettings s;
    s.SetDestination(3, true);
    s.namedFolder = c.folder;
    s.openFolder = std::string(c.folder) + "/in/";
    ASSERT_TRUE(SaveSettings(dir / "quorrin.dat", s));
    const std::string bytes = ReadFileBytes(dir / "quorrin.dat");
    EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), c.utf8);
    EXPECT_EQ(bytes.find(c.folder) != std::string::npos, c.utf8 || IsAscii(c.folder)) << "in UTF-8 only when it must be";
    EXPECT_EQ(LoadSettings(dir / "quorrin.dat", "/unused/"), s);
  }
}

// Bytes that are neither code page 932 (without the mark) nor UTF-8 (after it) read as U+FFFD, one
// for each: the folder shows as damaged instead of as another folder.
TEST(Settings, BytesThatAreNotTextShowAsDamaged) {
  const struct {
    const char* what;
    std::string line11;
    const char* folder;
  } cases[] = {
      {"a byte that is no character of code page 932", "/a\x80" "b", "/a\uFFFDb"},
      {"a first byte of two at the end", "/a\x81", "/a\uFFFD"},
      {"a first byte of two before a byte that cannot follow it", "/a\x81\x20" "b", "/a\uFFFD b"},
      {"a byte that is never UTF-8, after the mark", "\xEF\xBB\xBF/a\xFF" "b", "/a\uFFFDb"},
      {"UTF-8 cut short, after the mark", "\xEF\xBB\xBF/a\xE3\x81", "/a\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool bom = c.line11.starts_with("\xEF\xBB\xBF");
    const std::string lines1to10 = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n0\r\n0\r\n1\r\n";
    const TSettings s = LoadText(bom ? "\xEF\xBB\xBF" + lines1to10 + c.line11.substr(3) + "\r\n/in/\r\n" : lines1to10 + c.line11 + "\r\n/in/\r\n");
    EXPECT_EQ(s.namedFolder, c.folder);
    EXPECT_EQ(s.openFolder, "/in/") << "the next line is read as it is";
    EXPECT_EQ(s.progressHeight, 6);
  }
}

TEST(Settings, AFileThatCannotBeWrittenIsLeftAlone) {
  TempFolder dir;
  TSettings s;
  s.namedFolder = "/new";
  // Below a plain file no folder can be made.
  WriteFileBytes(dir / "plain", "x");
  EXPECT_FALSE(SaveSettings(dir / "plain" / "quorrin.dat", s));

  // A settings file made read-only keeps its content.
  WriteFileBytes(dir / "quorrin.dat", "kept\r\n");
  MakeReadOnly(dir / "quorrin.dat");
  EXPECT_FALSE(SaveSettings(dir / "quorrin.dat", s));
  EXPECT_EQ(ReadFileBytes(dir / "quorrin.dat"), "kept\r\n");

  // A missing folder is made.
  EXPECT_TRUE(SaveSettings(dir / "config" / "quorrin" / "quorrin.dat", s));
  EXPECT_EQ(LoadSettings(dir / "config" / "quorrin" / "quorrin.dat", "").namedFolder, "/new");
}

// A settings file its user keeps elsewhere, through a symbolic link, stays a link: the file it
// leads to is replaced, in its own folder. A link that leads nowhere or loops is left as it is,
// and the settings are not saved, as when any other write fails; so is a link to a read-only file.
TEST(Settings, ASettingsFileThatIsALinkStaysALink) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    const char* linkText;  // from the settings folder
    bool readOnly;         // the file it leads to
    bool saved;
  } cases[] = {
      {"a link to a file in another folder", "../elsewhere/real.dat", false, true},
      {"a link to a link to a file", "second.dat", false, true},
      {"a link to a read-only file", "../elsewhere/real.dat", true, false},
      {"a link that leads nowhere", "../elsewhere/gone.dat", false, false},
      {"a link that loops", "quorrin.dat", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    fs::create_directory(dir / "settings");
    fs::create_directory(dir / "elsewhere");
    const fs::path link = dir / "settings" / "quorrin.dat";
    if (const auto why = MakeSymbolicLink(c.linkText, link)) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
    ASSERT_FALSE(MakeSymbolicLink("../elsewhere/real.dat", dir / "settings" / "second.dat"));
    WriteFileBytes(dir / "elsewhere" / "real.dat", "old\r\n");
    if (c.readOnly) MakeReadOnly(dir / "elsewhere" / "real.dat");
    TSettings s;
    s.namedFolder = "/saved/through/the/link";

    EXPECT_EQ(static_cast<bool>(SaveSettings(link, s)), c.saved);
    EXPECT_TRUE(fs::is_symlink(link)) << "still a link";
    EXPECT_EQ(fs::read_symlink(link), fs::path(c.linkText)) << "leading where it led";
    EXPECT_EQ(Names(dir / "settings"), (std::vector<std::string>{"quorrin.dat", "second.dat"})) << "nothing made beside the link";
    EXPECT_EQ(Names(dir / "elsewhere"), std::vector<std::string>{"real.dat"}) << "no temporary file stays, and no file where the link led nowhere";
    if (c.saved) {
      EXPECT_EQ(LoadSettings(link, "").namedFolder, "/saved/through/the/link");
    } else {
      EXPECT_EQ(ReadFileBytes(dir / "elsewhere" / "real.dat"), "old\r\n");
    }
  }
}

}  // namespace
}  // namespace quorrin::test
