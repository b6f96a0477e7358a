// The user's folders from the XDG user directories, and where the settings file goes.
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
      {"# comment\nXDG_DESKTOP_DIR=\"/data/デスクトップ\"\r\n", "/data/デスクトップ"},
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
  TempFolder dir;
  const std::filesystem::path home = dir / "home";
  std::filesystem::create_directories(home / ".config");
  ScopedEnv h("HOME", home.string());
  {
    ScopedEnv c("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(DesktopFolder(), home / "Desktop") << "no user-dirs.dirs: the default";
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
    WriteFileBytes(home / ".config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/机\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    EXPECT_EQ(DesktopFolder(), home / "机");
    EXPECT_EQ(DocumentsFolder(), std::filesystem::path("/srv/docs"));
  }
  {
    ScopedEnv c("XDG_CONFIG_HOME", (dir / "cfg").string());
    std::filesystem::create_directories(dir / "cfg");
    WriteFileBytes(dir / "cfg" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    EXPECT_EQ(DesktopFolder(), home / "Bureau");
    EXPECT_EQ(DocumentsFolder(), home / "Documents") << "an entry the file lacks keeps its default";
  }
  {
    ScopedEnv c("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
    EXPECT_EQ(ConfigFolder(), home / ".config");
  }
}

TEST(SettingsPath, BesideTheExecutableWhenItsFolderIsWritableElseInTheConfigFolder) {
  TempFolder dir;
  ScopedEnv c("XDG_CONFIG_HOME", (dir / "cfg").string());
  EXPECT_EQ(SettingsPath(dir / "quorrin"), dir / "quorrin.dat");
  EXPECT_EQ(SettingsPath(dir / "tool.exe"), dir / "tool.dat");
  EXPECT_EQ(SettingsPath(dir / "no-such-folder" / "quorrin"), dir / "cfg" / "quorrin" / "quorrin.dat");
  EXPECT_EQ(SettingsPath({}), dir / "cfg" / "quorrin" / "quorrin.dat");
  // An installed program: its folder is the system's, even where this user (the superuser) may write.
  EXPECT_EQ(SettingsPath("/usr/bin/quorrin"), dir / "cfg" / "quorrin" / "quorrin.dat");
  EXPECT_EQ(SettingsPath("/usr/local/bin/quorrin"), dir / "cfg" / "quorrin" / "quorrin.dat");
}

TEST(ProcessWorkFolder, IsPrivateAndGoesWithItsProcess) {
  const std::filesystem::path folder = ProcessWorkFolder();
  EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
  EXPECT_EQ(StatOf(folder).st_mode & 0777, 0700u) << "readable by this user only";

  std::FILE* child = ::popen(QUORRIN_WORK_FOLDER_PROBE " 2>&1", "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, child)) output.append(buf, n);
  ASSERT_EQ(::pclose(child), 0) << output;
  const std::string prefix = "work folder: ";
  ASSERT_TRUE(output.starts_with(prefix)) << output;
  const std::filesystem::path childFolder = output.substr(prefix.size(), output.find('\n') - prefix.size());
  EXPECT_EQ(childFolder.parent_path(), std::filesystem::temp_directory_path());
  EXPECT_NE(childFolder, folder) << "each process has a folder of its own";
  EXPECT_FALSE(std::filesystem::exists(childFolder)) << "the folder, with the file left in it, went with the process";
  EXPECT_TRUE(std::filesystem::exists(folder));
}

TEST(ExecutablePath, NamesThisProgram) {
  EXPECT_EQ(ExecutablePath().filename(), "platform_tests");
}

}  // namespace
}  // namespace quorrin::test
