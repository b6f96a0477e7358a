// The settings file: twelve lines, read leniently, written whole or not at all.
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
            "-1280\r\n107\r\n194\r\n-20\r\n416\r\n219\r\n0\r\n0\r\n0\r\n1\r\n/home/user/図面/出力\r\n/home/user/受信/\r\n");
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
      {"0\n0\n真\n0\n", "--x-"},                // the kanji for true
      {"0\n0\n0\n　１　\n", "---x"},             // full-width one between full-width spaces
      {"0\n0\n○\n0\n", "--x-"},
      {"2\nyes\nFALSE\n0\n", "----"},
      {"0\n0\nＯＮ\n0\n", "----"},               // full-width letters are not among the spellings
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

}  // namespace
}  // namespace quorrin::test
