// The user's folders (the XDG user directories on Linux, the shell's known folders on Windows),
// the program's own path, and where the settings file goes.
#include <gtest/gtest.h>

#include "platform/folders.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

TEST(UserDirs, EntriesInBothFormsTheFileAllows) {
  const std::filesystem::path home = "/home/u";
  struct Case {
    const char* text;
    std::optional<std::filesystem::path> desktop;
  } cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "/home/u/Schreibtisch"},
      {"# comment\nXDG_DESKTOP_DIR=\"/data/デスクトップ\"\r\n", U8Path("/data/デスクトップ")},
      {"XDG_DESKTOP_DIR=\"$HOME/my \\\"desk\\\"\"\n", "/home/u/my \"desk\""},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", "/home/u"},  // the desktop switched off: the home folder
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", std::nullopt},
      {"XDG_DESKTOP_DIR=\"relative/path\"\n", std::nullopt},
      {"XDG_DESKTOP_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
      {"XDG_DESKTOP_DIR=$HOME/unquoted\n", std::nullopt},
      {"XDG_DESKTOP_DIRX=\"$HOME/x\"\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseUserDirsEntry(c.text, "XDG_DESKTOP_DIR", home), c.desktop);
  }
}

TEST(UserDirs, DesktopAndDocumentsFollowHomeAndConfig) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no XDG user directories; its known folders are tested below";
#else
  TempFolder dir;
  const std::filesystem::path home = dir / "home";
  std::filesystem::create_directories(home / ".config");
  ScopedEnv h("HOME", Utf8(home));
  {
    ScopedEnv c("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(DesktopFolder(), home / "Desktop") << "no user-dirs.dirs: the default";
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
    WriteFileBytes(home / ".config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/机\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    EXPECT_EQ(DesktopFolder(), home / "机");
    EXPECT_EQ(DocumentsFolder(), std::filesystem::path("/srv/docs"));
  }
  {
    ScopedEnv c("XDG_CONFIG_HOME", Utf8(dir / "cfg"));
    std::filesystem::create_directories(dir / "cfg");
    WriteFileBytes(dir / "cfg" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    EXPECT_EQ(DesktopFolder(), home / "Bureau");
    EXPECT_EQ(DocumentsFolder(), home / "Documents") << "an entry the file lacks keeps its default";
  }
  {
    ScopedEnv c("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
    EXPECT_EQ(ConfigFolder(), home / ".config");
  }
#endif
}

#ifdef _WIN32
// The folder an environment variable names, as the shell's known folders should agree with it;
// nothing when it is not set.
std::optional<std::filesystem::path> FolderFromEnv(const wchar_t* name) {
  const wchar_t* v = _wgetenv(name);
  if (v == nullptr || *v == L'\0') return std::nullopt;
  return std::filesystem::path(v);
}

// The test run points the shell's desktop and documents folders at folders of its own (in the
// Wine prefix's registry) and names them in these variables.
TEST(KnownFolders, DesktopAndDocumentsAreTheShellsFolders) {
  const auto desktop = DesktopFolder();
  const auto documents = DocumentsFolder();
  ASSERT_TRUE(desktop && documents);
  EXPECT_TRUE(desktop->is_absolute()) << Utf8(*desktop);
  EXPECT_TRUE(documents->is_absolute()) << Utf8(*documents);
  EXPECT_NE(*desktop, *documents);
  if (const auto expected = FolderFromEnv(L"QUORRIN_TEST_DESKTOP")) {
    EXPECT_TRUE(SameFolder(*desktop, *expected)) << Utf8(*desktop) << " is not " << Utf8(*expected);
  }
  if (const auto expected = FolderFromEnv(L"QUORRIN_TEST_DOCUMENTS")) {
    EXPECT_TRUE(SameFolder(*documents, *expected)) << Utf8(*documents) << " is not " << Utf8(*expected);
  }
  EXPECT_FALSE(HomeFolder()) << "no XDG home on Windows";
}

TEST(SettingsPath, BesideTheExecutableWhenItsFolderIsWritableElseUnderAppData) {
  TempFolder dir;
  EXPECT_EQ(SettingsPath(dir / "quorrin"), dir / "quorrin.dat");
  EXPECT_EQ(SettingsPath(dir / "quorrin.exe"), dir / "quorrin.dat");
  EXPECT_EQ(SettingsPath(dir / "ツール.exe"), dir / "ツール.dat");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{}) << "the probe for a writable folder leaves nothing behind";
  // A folder where no file can be made (here: one that does not exist) sends the settings to the
  // user's roaming application data, which the system also names in %APPDATA%.
  const auto appData = FolderFromEnv(L"APPDATA");
  ASSERT_TRUE(appData);
  EXPECT_EQ(SettingsPath(dir / "no-such-folder" / "quorrin.exe"), *appData / "Quorrin" / "quorrin.dat");
  EXPECT_EQ(SettingsPath({}), *appData / "Quorrin" / "quorrin.dat");
}
#else
TEST(SettingsPath, BesideTheExecutableWhenItsFolderIsWritableElseInTheConfigFolder) {
  TempFolder dir;
  ScopedEnv c("XDG_CONFIG_HOME", Utf8(dir / "cfg"));
  EXPECT_EQ(SettingsPath(dir / "quorrin"), dir / "quorrin.dat");
  EXPECT_EQ(SettingsPath(dir / "tool.exe"), dir / "tool.dat");
  EXPECT_EQ(SettingsPath(dir / "no-such-folder" / "quorrin"), dir / "cfg" / "quorrin" / "quorrin.dat");
  EXPECT_EQ(SettingsPath({}), dir / "cfg" / "quorrin" / "quorrin.dat");
  // An installed program: its folder is the system's, even where this user (the superuser) may write.
  EXPECT_EQ(SettingsPath("/usr/bin/quorrin"), dir / "cfg" / "quorrin" / "quorrin.dat");
  EXPECT_EQ(SettingsPath("/usr/local/bin/quorrin"), dir / "cfg" / "quorrin" / "quorrin.dat");
}

#endif

TEST(ExecutablePath, NamesThisProgram) {
  EXPECT_EQ(ExecutablePath().stem(), "platform_tests");
  EXPECT_TRUE(ExecutablePath().is_absolute());
  EXPECT_EQ(ExecutablePath(), ThisProgram());
}

}  // namespace
}  // namespace quorrin::test
