// quorrin-cli convert: what it prints, its exit codes, the settings file, and Ctrl-C; in-process
// with a settings file of the test's own, and once as a program of its own in a folder of its own.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "cli/command_convert.h"
#include "platform/folder_lock.h"
#include "platform/folders.h"
#include "run_fixtures.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

struct ConvertRun {
  int code;
  std::string out;
  std::string err;
};

// An output stream that presses Ctrl-C, `times` times, as soon as its text holds `trigger`:
// the user's Ctrl-C at a known point of the run.
class InterruptingBuf : public std::stringbuf {
 public:
  InterruptingBuf(std::string trigger, int times) : trigger_(std::move(trigger)), times_(times) {}
  bool pressed() const { return pressed_; }

 protected:
  int sync() override {
    if (times_ > 0 && str().find(trigger_) != std::string::npos)
      for (; times_ > 0; --times_) pressed_ = PressCtrlC();
    return 0;
  }

 private:
  std::string trigger_;
  int times_;
  bool pressed_ = false;
};

ConvertRun Convert(const std::vector<std::string>& args, const fs::path& settings, std::stringbuf* outBuf = nullptr) {
  std::stringbuf ownBuf;
  std::ostream out(outBuf ? outBuf : &ownBuf);
  std::ostringstream err;
  const int code = cli::RunConvertWith(args, {out, err}, {settings, "/opt/quorrin/"});
  return {code, (outBuf ? outBuf : &ownBuf)->str(), err.str()};
}

struct Folders {
  TempFolder dir;
  fs::path in = dir / "in";
  fs::path out = dir / "out";
  fs::path settings = dir / "quorrin.dat";
  Folders() {
    fs::create_directory(in);
    fs::create_directory(out);
  }
  // A path below "in", with the system's own separators (the program joins paths with them).
  std::string In(const char* name) const { return Utf8((in / U8Path(name)).make_preferred()); }
  std::string Out(const char* name) const { return Utf8((out / U8Path(name)).make_preferred()); }
};

// Text as a JSON string holds it: a Windows path's backslashes doubled.
std::string Json(std::string text) {
  for (std::size_t at = 0; (at = text.find('\\', at)) != std::string::npos; at += 2) text.insert(at, 1, '\\');
  return text;
}

TEST(ConvertCli, SaysWhatItDidLineByLine) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  WriteFileBytes(f.in / "b.jww", "not a drawing");
  WriteFileBytes(f.out / "a.jww", "the drawing that stood there");
  WriteFileBytes(f.out / "b.jww", "another drawing that stood there");
  const ConvertRun r = Convert({"--dest", Utf8(f.out), f.In("a.jww"), f.In("b.jww")}, f.settings);
  EXPECT_EQ(r.code, 1) << "one drawing failed";
  const std::string out = Utf8(f.out);
  EXPECT_EQ(r.out, "Destination: " + out + "\n" +
                       "変換中(1/2) " + f.In("a.jww") + "\n" +
                       "バックアップ中(1/2) " + f.Out("a.jww") + "\n" +
                       "  written: " + f.Out("a.jww") + " (version 600); part figures dissolved: 1 (\"P@@SFIGORGFLAG@@1\" to group 1, 1 insert)\n" +
                       "  backup of the file it replaced: " + f.Out("a._JWW") + "\n" +
                       "変換中(2/2) " + f.In("b.jww") + "\n" +
                       "変換完了(2) 失敗(1)\n" +
                       "1 drawing converted, 1 failed; part figures dissolved: 1 (1 insert).\n");
  EXPECT_EQ(r.err, "quorrin-cli: " + f.In("b.jww") + ": not converted: not a JWW drawing: it does not begin with \"JwwData.\"\n");
  EXPECT_TRUE(IsConvertedDrawing(f.out / "a.jww"));
  EXPECT_EQ(ReadFileBytes(f.out / "a._JWW"), "the drawing that stood there");
  EXPECT_EQ(ReadFileBytes(f.out / "b.jww"), "another drawing that stood there");
  EXPECT_FALSE(fs::exists(f.out / "b._JWW")) << "nothing replaces b.jww, so nothing is copied aside";
}

// Two drawings of one name from two folders, converted one after the other into one folder that
// held the user's own: the second run keeps the first's backup (the user's drawing) and says where
// the copy of what it replaced went, on its line and in the report.
TEST(ConvertCli, ABackupOfAnotherDrawingIsKeptAndTheLineSaysWhereTheCopyWent) {
  Folders f;
  fs::create_directory(f.dir / "s1");
  fs::create_directory(f.dir / "s2");
  WriteFileBytes(f.dir / "s1" / "plan.jww", PartFigureDrawing(600, 1));
  WriteFileBytes(f.dir / "s2" / "plan.jww", PartFigureDrawing(600, 2));
  WriteFileBytes(f.out / "plan.jww", "the user's own plan.jww");
  ASSERT_EQ(Convert({"--dest", Utf8(f.out), Utf8(f.dir / "s1" / "plan.jww")}, f.settings).code, 0);
  const std::string firstOutput = ReadFileBytes(f.out / "plan.jww");
  const fs::path report = f.dir / "report.json";
  const ConvertRun r = Convert({"--dest", Utf8(f.out), "--report", Utf8(report), Utf8(f.dir / "s2" / "plan.jww")}, f.settings);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\n  backup of the file it replaced: " + f.Out("plan._JWW.2") + " (" + f.Out("plan._JWW") +
                       " holds another drawing and stays as it is)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(ReadFileBytes(report).find("\"backup\":\"" + Json(f.Out("plan._JWW.2")) + "\",\"otherBackup\":\"" + Json(f.Out("plan._JWW")) + "\""),
            std::string::npos)
      << ReadFileBytes(report);
  EXPECT_EQ(ReadFileBytes(f.out / "plan._JWW"), "the user's own plan.jww");
  EXPECT_TRUE(ReadFileBytes(f.out / "plan._JWW.2") == firstOutput);
}

// Run twice over the same drawings, in place: the second run says they were converted already,
// and the backups of the first keep the originals.
TEST(ConvertCli, ARepeatedRunSaysAlreadyConverted) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  ASSERT_EQ(Convert({"--dest", "source", f.In("a.jww")}, f.settings).code, 0);
  const fs::path report = f.dir / "report.json";
  const ConvertRun r = Convert({"--dest", "source", "--report", Utf8(report), f.In("a.jww")}, f.settings);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Each drawing is replaced in its own folder, with its backup beside it.\n"
                   "変換中(1/1) " + f.In("a.jww") + "\n" +
                   "  already converted: " + f.In("a.jww") + " (version 600) holds this drawing's conversion already; nothing was written or copied aside\n" +
                   "変換完了(1)\n" +
                   "1 drawing converted, 0 failed; part figures dissolved: 0.\n" +
                   "Report: " + Utf8(report) + "\n");
  EXPECT_NE(ReadFileBytes(report).find("\"outcome\":\"converted\",\"target\":\"" + Json(f.In("a.jww")) +
                                       "\",\"backup\":\"\",\"unchanged\":true,\"detail\":\"already converted\""),
            std::string::npos)
      << ReadFileBytes(report);
  EXPECT_EQ(ReadFileBytes(f.in / "a._JWW"), PartFigureDrawing());
}

// A drawing with more part figures than one conversion dissolves, converted in place twice: the
// second run changes it again, keeps the backup of the first, and says so on its detail line and
// in the report.
TEST(ConvertCli, ASecondRunInPlaceKeepsTheFirstBackupAndSaysSo) {
  Folders f;
  const std::string original = ManyFiguresDrawing(16);
  WriteFileBytes(f.in / "x.jww", original);
  const ConvertRun first = Convert({"--dest", "source", f.In("x.jww")}, f.settings);
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.out.find("  backup of the file it replaced: " + f.In("x._JWW") + "\n"), std::string::npos) << first.out;
  EXPECT_EQ(first.out.find("kept"), std::string::npos) << first.out;

  const fs::path report = f.dir / "report.json";
  const ConvertRun second = Convert({"--dest", "source", "--report", Utf8(report), f.In("x.jww")}, f.settings);
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.out.find("  written: " + f.In("x.jww") + " (version 600); part figures dissolved: 1 (\"F16@@SFIGORGFLAG@@1\" to group 1, 1 insert)\n"
                            "  backup kept from an earlier run: " + f.In("x._JWW") + "\n"),
            std::string::npos)
      << second.out;
  EXPECT_EQ(second.out.find("バックアップ中"), std::string::npos) << "nothing is copied aside\n" << second.out;
  const std::string json = ReadFileBytes(report);
  EXPECT_NE(json.find("\"outcome\":\"converted\",\"target\":\"" + Json(f.In("x.jww")) + "\",\"backup\":\"" + Json(f.In("x._JWW")) +
                      "\",\"backupKept\":true,\"detail\":\"backup kept from an earlier run\""),
            std::string::npos)
      << json;
  EXPECT_TRUE(ReadFileBytes(f.in / "x._JWW") == original) << "the backup holds the drawing from before the first run";
}

// A link given on the command line that leads nowhere, or only to itself, is skipped with a
// reason that says so.
TEST(ConvertCli, ALinkThatLeadsNowhereIsSkippedSayingSo) {
  const struct {
    const char* name;
    const char* leadsTo;
    const char* err;
  } cases[] = {
      {"dangling.jww", "gone.jww", "dangling.jww: skipped: a link that points nowhere\n"},
      {"loop.jww", "loop.jww", "loop.jww: skipped: a link that loops\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folders f;
    if (const auto why = MakeSymbolicLink(c.leadsTo, f.in / c.name)) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
    const ConvertRun r = Convert({"--dest", "source", f.In(c.name)}, f.settings);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_symlink(f.in / c.name));
  }
}

TEST(ConvertCli, ExitCodesAndSkippedArguments) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  WriteFileBytes(f.in / "b.txt", PartFigureDrawing());
  WriteFileBytes(f.in / "bad.jww", "not a drawing");
  const std::string dest = "--dest=" + Utf8(f.out);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;  // a piece of the error text; "" for none at all
  } cases[] = {
      {{dest, f.In("a.jww")}, 0, ""},
      {{dest, f.In("b.txt"), f.In("a.jww")}, 0, "b.txt: skipped: not a .jww file"},
      {{dest, f.In("b.txt")}, 0, "b.txt: skipped: not a .jww file"},
      {{dest, f.In("gone.jww"), f.In("a.jww")}, 1, "gone.jww: skipped: no such file"},
      {{dest, f.In("bad.jww"), f.In("a.jww")}, 1, "bad.jww: not converted: not a JWW drawing"},
      {{"--dest", "source", "--", f.In("a.jww")}, 0, ""},
      {{dest}, 2, "convert needs at least one drawing"},
      {{"--dest"}, 2, "--dest needs a destination"},
      {{"--dest=", f.In("a.jww")}, 2, "--dest needs a destination"},
      {{"--dest", Utf8(f.dir / "nowhere"), f.In("a.jww")}, 1, "nowhere does not exist; nothing was converted"},
      {{"--dest", f.In("a.jww"), f.In("a.jww")}, 1, "a.jww is not a folder; nothing was converted"},
      {{"--fast", f.In("a.jww")}, 2, "unknown option \"--fast\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ConvertRun r = Convert(c.args, f.settings);
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    if (*c.err) EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    else EXPECT_EQ(r.err, "");
  }
  const ConvertRun mixed = Convert({dest, f.In("gone.jww"), f.In("b.txt"), f.In("a.jww")}, f.settings);
  EXPECT_EQ(mixed.code, 1);
  EXPECT_NE(mixed.out.find("\n1 drawing converted, 0 failed, 1 not found, 1 file not ending in .jww; "), std::string::npos)
      << mixed.out;

  const ConvertRun help = Convert({"--help"}, f.settings);
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--dest applies to this run only"), std::string::npos);
}

TEST(ConvertCli, UsesTheSavedDestinationAndNeverChangesIt) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  const std::string saved = "-5\r\n10\r\n194\r\n107\r\n416\r\n219\r\n0\r\n0\r\n0\r\n1\r\n" + Utf8(f.out) + "\r\n/home/u/図面/\r\n";
  WriteFileBytes(f.settings, saved);

  const ConvertRun r = Convert({f.In("a.jww")}, f.settings);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(IsConvertedDrawing(f.out / "a.jww")) << "the named folder of the settings";
  EXPECT_EQ(ReadFileBytes(f.settings), saved) << "read, never written";

  fs::create_directory(f.dir / "other");
  EXPECT_EQ(Convert({"--dest", Utf8(f.dir / "other"), f.In("a.jww")}, f.settings).code, 0);
  EXPECT_TRUE(fs::exists(f.dir / "other" / "a.jww"));
  EXPECT_EQ(ReadFileBytes(f.settings), saved) << "--dest is for one run only";

  // No settings file: the defaults (the desktop) apply, and none is made.
  fs::remove(f.settings);
  EXPECT_EQ(Convert({"--dest", "source", f.In("a.jww")}, f.settings).code, 0);
  EXPECT_FALSE(fs::exists(f.settings)) << "a run from a terminal writes no settings";

  // A settings path that cannot be read stops nothing.
  WriteFileBytes(f.dir / "plain", "x");
  const ConvertRun unreadable = Convert({"--dest", Utf8(f.out), f.In("a.jww")}, f.dir / "plain" / "quorrin.dat");
  EXPECT_EQ(unreadable.code, 0) << unreadable.err;
  EXPECT_EQ(unreadable.err, "");
}

// A named folder that is gone, in the settings or given with --dest, or none named at all (the
// named folder chosen, or no option, with an empty text): an error naming it, exit 1, and not a
// byte written, neither there nor beside the sources, and no folder made.
TEST(ConvertCli, ANamedFolderThatCannotBeUsedIsAnErrorAndNothingIsWritten) {
  struct Case {
    const char* name;
    const char* options;  // the destination lines 7 to 10 of the settings; nullptr: --dest instead
    const char* folder;   // line 11, or the folder given with --dest: below the test's folder; "" for none
    const char* err;      // what the error says, after the folder's name where there is one
  };
  const Case cases[] = {
      {"the named folder of the settings, gone", "0\r\n0\r\n0\r\n1", "gone", " does not exist"},
      {"no option in the settings, its folder gone", "0\r\n0\r\n0\r\n0", "gone", " does not exist"},
      {"the named folder of the settings, empty", "0\r\n0\r\n0\r\n1", "", "no destination folder is named (the named folder's text is empty)"},
      {"no option in the settings, no folder", "0\r\n0\r\n0\r\n0", "", "no destination folder is named (the named folder's text is empty)"},
      {"--dest FOLDER, gone", nullptr, "gone", " does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folders f;
    WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
    const std::string folder = *c.folder ? Utf8(f.dir / c.folder) : "";
    std::vector<std::string> args = {"--report", Utf8(f.dir / "report.json")};
    if (c.options) WriteFileBytes(f.settings, "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n" + std::string(c.options) + "\r\n" + folder + "\r\n\r\n");
    else args.insert(args.end(), {"--dest", folder});
    args.push_back(f.In("a.jww"));

    const ConvertRun r = Convert(args, f.settings);
    EXPECT_EQ(r.code, 1);
    const std::string what = *c.folder ? "the destination folder " + folder + c.err : c.err;
    EXPECT_EQ(r.err, "quorrin-cli: " + what + "; nothing was converted (choose another destination with --dest)\n");
    EXPECT_EQ(r.out.find("変換中"), std::string::npos) << r.out;
    EXPECT_EQ(Names(f.in), std::vector<std::string>{"a.jww"}) << "the source neither replaced nor copied aside";
    EXPECT_TRUE(ReadFileBytes(f.in / "a.jww") == PartFigureDrawing());
    EXPECT_FALSE(fs::exists(f.dir / "gone")) << "not made either";
    EXPECT_NE(ReadFileBytes(f.dir / "report.json").find("\"destinationMissing\":\"" + Json(what) + "; nothing was converted\""), std::string::npos)
        << ReadFileBytes(f.dir / "report.json");
  }
}

// The desktop or documents folder chosen, on the command line or in the settings, that does not
// exist: an error, and not a byte written, neither there nor beside the sources.
TEST(ConvertCli, AMissingDesktopOrDocumentsFolderIsAnErrorAndNothingIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "the shell's desktop and documents folders are not the test's to remove; the window's test does it";
#else
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* settingsOption;  // the option line that reads 1 in the settings file, or none
    const char* folder;
  };
  const Case cases[] = {
      {"--dest desktop", {"--dest", "desktop"}, nullptr, "Desktop"},
      {"--dest documents", {"--dest=documents"}, nullptr, "Documents"},
      {"no settings: the desktop", {}, nullptr, "Desktop"},
      {"the documents folder of the settings", {}, "documents", "Documents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folders f;
    fs::create_directories(f.dir / "home");
    ScopedEnv home("HOME", Utf8(f.dir / "home"));
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
    if (c.settingsOption) WriteFileBytes(f.settings, "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n\r\n\r\n");
    std::vector<std::string> args = c.options;
    args.push_back(f.In("a.jww"));
    const fs::path report = f.dir / "report.json";
    args.insert(args.begin(), {"--report", Utf8(report)});

    const ConvertRun r = Convert(args, f.settings);
    EXPECT_EQ(r.code, 1);
    const fs::path missing = f.dir / "home" / c.folder;
    const std::string what = std::string(c.folder) == "Desktop" ? "desktop" : "documents";
    EXPECT_EQ(r.err, "quorrin-cli: the " + what + " folder " + Utf8(missing) +
                         " does not exist; nothing was converted (choose another destination with --dest)\n");
    EXPECT_EQ(r.out.find("変換中"), std::string::npos) << r.out;
    EXPECT_EQ(Names(f.in), std::vector<std::string>{"a.jww"}) << "the source neither replaced nor copied aside";
    EXPECT_TRUE(ReadFileBytes(f.in / "a.jww") == PartFigureDrawing());
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_NE(ReadFileBytes(report).find("\"destinationMissing\":\"the " + what + " folder " + Utf8(missing) + " does not exist"),
              std::string::npos)
        << ReadFileBytes(report);
  }
#endif
}

TEST(ConvertCli, CtrlCStopsAfterTheFileUnderWay) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  WriteFileBytes(f.in / "b.jww", PartFigureDrawing());
  if (!CanPressCtrlC()) GTEST_SKIP() << "this process has no console to send Ctrl-C through (a Windows program run without a terminal)";
#ifndef _WIN32
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
#endif

  InterruptingBuf out("変換中(1/2)", 1);
  const ConvertRun r = Convert({"--jobs", "1", "--dest", Utf8(f.out), f.In("a.jww"), f.In("b.jww")}, f.settings, &out);
  EXPECT_EQ(r.code, cli::kExitStopped);
  EXPECT_NE(r.out.find("変換を中断しました(ESC)\n1 drawing converted, 0 failed, 1 not reached;"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("変換中(2/2)"), std::string::npos) << r.out;
  EXPECT_TRUE(IsConvertedDrawing(f.out / "a.jww")) << "the file under way is finished";
  EXPECT_EQ(Names(f.out), std::vector<std::string>{"a.jww"});

#ifndef _WIN32
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "the handler is put back";
#endif
}

// Another run holds the destination folder: the entry waits, says so, and Ctrl-C during the wait
// stops the run there, long before the minute allowed; the entry waiting is not converted.
TEST(ConvertCli, CtrlCDuringTheWaitForAFolderStopsTheRunThere) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  WriteFileBytes(f.in / "b.jww", PartFigureDrawing());
  if (!CanPressCtrlC()) GTEST_SKIP() << "this process has no console to send Ctrl-C through (a Windows program run without a terminal)";
  FolderLock otherRun;
  ASSERT_TRUE(otherRun.Acquire(f.out, std::chrono::milliseconds(0)));

  InterruptingBuf out("待機中(1/2) " + Utf8(f.out), 1);
  const auto started = std::chrono::steady_clock::now();
  const ConvertRun r = Convert({"--jobs", "1", "--dest", Utf8(f.out), f.In("a.jww"), f.In("b.jww")}, f.settings, &out);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "not the minute allowed";
  EXPECT_TRUE(out.pressed());
  EXPECT_EQ(r.code, cli::kExitStopped);
  EXPECT_NE(r.err.find(f.In("a.jww") + ": not converted: another run of the program is replacing files in " + Utf8(f.out) +
                       "; the wait was stopped"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("変換中(2/2)"), std::string::npos) << "no entry begun after the stop: " << r.out;
  otherRun.Release();
  EXPECT_TRUE(Names(f.out).empty()) << "nothing written";
}

TEST(ConvertCliDeathTest, ASecondCtrlCEndsTheProgramAtOnce) {
  if (!CanPressCtrlC()) GTEST_SKIP() << "this process has no console to send Ctrl-C through (a Windows program run without a terminal)";
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  const auto convertInterruptedTwice = [&] {
    InterruptingBuf out("変換中(1/1)", 2);
    Convert({"--dest", Utf8(f.out), f.In("a.jww")}, f.settings, &out);
    _exit(0);
  };
  EXPECT_EXIT(convertInterruptedTwice(), ::testing::ExitedWithCode(cli::kExitStopped), "Ctrl-C again to quit at once");
  EXPECT_TRUE(fs::is_empty(f.out)) << "nothing at all was written";
}

// The program itself, copied into a folder of its own: it keeps its settings beside itself.
struct Program {
  int code;
  std::string out;
};

Program RunCliProgram(const fs::path& exe, const std::vector<std::string>& args, const fs::path& stdoutFile) {
  const int code = RunProgram(exe, args, stdoutFile);
  std::string out = ReadFileBytes(stdoutFile);
  std::erase(out, '\r');  // a Windows program's text output ends its lines in CR LF
  return {code, out};
}

TEST(ConvertProgram, ReadsTheWindowsSettingsBesideItselfAndWritesNone) {
  Folders f;
  const fs::path bin = f.dir / "portable";
  fs::create_directories(bin);
  const fs::path program = bin / fs::path(QUORRIN_CLI_PATH).filename();
  fs::copy_file(QUORRIN_CLI_PATH, program);
  // A name of its own, so that the test never touches a drawing of the user's desktop.
  WriteFileBytes(f.in / "quorrin-test-a.jww", PartFigureDrawing());
#ifdef _WIN32
  // The shell's desktop (which the test run points at a folder of its own).
  const auto desktopFolder = DesktopFolder();
  ASSERT_TRUE(desktopFolder);
  const fs::path desktop = *desktopFolder;
#else
  const fs::path home = f.dir / "home";
  fs::create_directories(home / "Desktop");
  const fs::path desktop = home / "Desktop";
  ScopedEnv homeEnv("HOME", Utf8(home));
  ScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
#endif
  fs::remove(desktop / "quorrin-test-a.jww");
  fs::remove(desktop / "quorrin-test-a._JWW");

  // No settings file: the desktop, and none is made.
  const Program first = RunCliProgram(program, {"convert", f.In("quorrin-test-a.jww")}, f.dir / "stdout");
  EXPECT_EQ(first.code, 0) << first.out;
  EXPECT_NE(first.out.find("Destination: " + Utf8(desktop) + "\n"), std::string::npos) << first.out;
  EXPECT_TRUE(IsConvertedDrawing(desktop / "quorrin-test-a.jww"));
  fs::remove(desktop / "quorrin-test-a.jww");
  EXPECT_FALSE(fs::exists(bin / "quorrin.dat"));

  // The window's settings beside the program name the folder; they stay as they are.
  const std::string saved = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n" + Utf8(f.out) + "\r\n\r\n";
  WriteFileBytes(bin / "quorrin.dat", saved);
  const Program second = RunCliProgram(program, {"convert", f.In("quorrin-test-a.jww")}, f.dir / "stdout");
  EXPECT_EQ(second.code, 0) << second.out;
  EXPECT_NE(second.out.find("Destination: " + Utf8(f.out) + "\n"), std::string::npos) << second.out;
  EXPECT_TRUE(IsConvertedDrawing(f.out / "quorrin-test-a.jww"));
  EXPECT_EQ(ReadFileBytes(bin / "quorrin.dat"), saved);
}

// Two runs over one folder at once (the icon double-clicked twice, a script started twice),
// tried many times: whatever order their steps fall in, every drawing ends converted, with the
// original in its backup; no temporary file stays. Either run may refuse a drawing the other
// replaced while it was converting it.
TEST(ConvertProgram, TwoRunsAtOnceOverOneFolderLoseNoOriginal) {
#ifdef _WIN32
  constexpr int kTries = 2, kDrawings = 30;  // each start of a program under Wine costs seconds
#else
  constexpr int kTries = 10, kDrawings = 60;
#endif
  int lost = 0;
  for (int t = 0; t < kTries; ++t) {
    SCOPED_TRACE("try " + std::to_string(t + 1));
    Folders f;
    std::vector<std::string> args = {"convert", "--dest", "source"};
    std::vector<std::string> originals;
    for (int i = 0; i < kDrawings; ++i) {
      const std::string name = "d" + std::to_string(i) + ".jww";
      originals.push_back(PartFigureDrawing(600, i));
      WriteFileBytes(f.in / name, originals.back());
      args.push_back(f.In(name.c_str()));
    }
    int codes[2] = {-1, -1};
    {
      std::thread first([&] { codes[0] = RunProgram(QUORRIN_CLI_PATH, args, f.dir / "stdout0"); });
      std::thread second([&] { codes[1] = RunProgram(QUORRIN_CLI_PATH, args, f.dir / "stdout1"); });
      first.join();
      second.join();
    }
    for (int run = 0; run < 2; ++run) {
      EXPECT_TRUE(codes[run] == 0 || codes[run] == 1) << "run " << run << " ended with " << codes[run] << "\n"
                                                      << ReadFileBytes(f.dir / ("stdout" + std::to_string(run)));
    }
    for (int i = 0; i < kDrawings; ++i) {
      const std::string name = "d" + std::to_string(i);
      const bool kept = ReadFileBytes(f.in / (name + "._JWW")) == originals[static_cast<std::size_t>(i)];
      if (!kept) ++lost;
      EXPECT_TRUE(kept) << name << ": the original is not in its backup";
      EXPECT_TRUE(IsConvertedDrawing(f.in / (name + ".jww"))) << name;
    }
    EXPECT_EQ(Names(f.in).size(), 2u * kDrawings) << "the drawings and their backups, no temporary file";
  }
  EXPECT_EQ(lost, 0) << "originals lost in " << kTries << " tries over " << kDrawings << " drawings";
}

// The program itself takes names that code page 932 cannot hold from its command line (on Windows
// as UTF-16, not in the ANSI code page), and says what it did in UTF-8.
TEST(ConvertProgram, TakesNamesOutsideCodePage932FromItsCommandLine) {
  Folders f;
  const std::vector<std::string> names = {"𠮷野家.jww", "Café.jww"};
  std::vector<std::string> args = {"convert", "--dest", "source"};
  for (const std::string& name : names) {
    WriteFileBytes(f.in / name, PartFigureDrawing());
    args.push_back(Utf8(f.in / name));
  }
  const Program run = RunCliProgram(QUORRIN_CLI_PATH, args, f.dir / "stdout");
  EXPECT_EQ(run.code, 0) << run.out;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_NE(run.out.find("  written: " + Utf8(f.in / name) + " (version 600)"), std::string::npos) << run.out;
    EXPECT_TRUE(IsConvertedDrawing(f.in / name));
    EXPECT_EQ(ReadFileBytes(f.in / (name.substr(0, name.rfind('.')) + "._JWW")), PartFigureDrawing());
  }
}

}  // namespace
}  // namespace quorrin::test

namespace quorrin::test {
namespace {

std::vector<std::string> StatusLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("変換中", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(ConvertCli, RecursiveWalksFoldersInSortedOrder) {
  Folders f;
  fs::create_directories(f.in / "sub" / "deeper");
  for (const char* name : {"b.jww", "a.JWW", "sub/deeper/d.jww", "sub/c.jww", "sub/x.txt", "z._JWW"})
    WriteFileBytes(f.in / name, PartFigureDrawing());
  const ConvertRun r = Convert({"--recursive", "--dest", Utf8(f.out), Utf8(f.in)}, f.settings);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(StatusLines(r.out), (std::vector<std::string>{"変換中(1/4) " + f.In("a.JWW"), "変換中(2/4) " + f.In("b.jww"),
                                                          "変換中(3/4) " + f.In("sub/c.jww"), "変換中(4/4) " + f.In("sub/deeper/d.jww")}));
  EXPECT_EQ(Names(f.out), (std::vector<std::string>{"a.JWW", "b.jww", "c.jww", "d.jww"}));

  const ConvertRun plain = Convert({"--dest", Utf8(f.out), Utf8(f.in)}, f.settings);
  EXPECT_NE(plain.err.find("skipped: a folder (give --recursive to convert the drawings in it)"), std::string::npos) << plain.err;
  EXPECT_NE(plain.out.find("Nothing to convert"), std::string::npos);
}

// A walked folder that holds a link to one of its drawings (the walk tells links from plain files
// without asking about each), converted in place: the drawing is converted and backed up once,
// the link is the same file, listed twice, and stays a link.
TEST(ConvertCli, RecursiveTellsALinkToADrawingItConvertsAlready) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  if (const auto why = MakeSymbolicLink("a.jww", f.in / "b.jww")) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
  const ConvertRun r = Convert({"--recursive", "--dest", "source", Utf8(f.in)}, f.settings);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("変換中(2/2) " + f.In("b.jww") + "\n  skipped: the same file as entry 1, which was converted already\n"), std::string::npos)
      << r.out;
  EXPECT_TRUE(fs::is_symlink(f.in / "b.jww"));
  EXPECT_EQ(Names(f.in), (std::vector<std::string>{"a._JWW", "a.jww", "b.jww"})) << "one backup, of the drawing itself";
  EXPECT_EQ(ReadFileBytes(f.in / "a._JWW"), PartFigureDrawing());
}

// A walk leaves nothing out unsaid: a name ending in .jww that is no drawing it can take (a link
// that leads nowhere, a link to a folder, a pipe) is skipped with its reason, and the run ends in
// failure; a link to a folder is not walked through.
TEST(ConvertCli, RecursiveNamesWhatItCannotTake) {
  Folders f;
  fs::create_directories(f.in / "sub");
  fs::create_directories(f.dir / "elsewhere");
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  WriteFileBytes(f.in / "sub" / "b.jww", PartFigureDrawing(600, 1));
  WriteFileBytes(f.dir / "elsewhere" / "c.jww", PartFigureDrawing(600, 2));
  if (const auto why = MakeSymbolicLink(f.dir / "elsewhere", f.in / "linked")) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
  ASSERT_FALSE(MakeSymbolicLink(f.dir / "elsewhere", f.in / "sub" / "folder.jww"));
  ASSERT_FALSE(MakeSymbolicLink("nowhere.jww", f.in / "sub" / "dangling.jww"));
  std::vector<std::string> refused = {"sub/dangling.jww", "sub/folder.jww"};
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((f.in / "pipe.jww").c_str(), 0600), 0);
  refused.insert(refused.begin(), "pipe.jww");
#endif
  const ConvertRun r = Convert({"--recursive", "--dest", Utf8(f.out), Utf8(f.in)}, f.settings);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(Names(f.out), (std::vector<std::string>{"a.jww", "b.jww"})) << "nothing through the link to a folder";
  std::vector<std::string> said;
  std::istringstream err(r.err);
  for (std::string line; std::getline(err, line);) said.push_back(line);
  ASSERT_EQ(said.size(), refused.size()) << r.err;
  for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_EQ(said[i].rfind("quorrin-cli: " + f.In(refused[i].c_str()) + ": skipped: ", 0), 0u) << said[i];
  EXPECT_NE(r.err.find("folder.jww: skipped: not a file (a link to a folder, which the walk does not follow)"), std::string::npos) << r.err;
#ifndef _WIN32
  EXPECT_NE(r.err.find("pipe.jww: skipped: not a regular file (a device, a pipe or a socket)"), std::string::npos) << r.err;
#endif
}

// A folder under the one given that cannot be listed is named, and the run goes on with the rest
// and ends in failure. The superuser lists every folder, so the test gives up its rights in a
// child process first.
TEST(ConvertCliDeathTest, RecursiveNamesAFolderItCannotList) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder this user may not list needs access rights that Wine does not enforce; the walk's handling of it is tested with a listing that fails";
#else
  Folders f;
  for (const fs::path& p : {f.dir.path(), f.in, f.out}) fs::permissions(p, fs::perms::all);
  fs::create_directories(f.in / "locked");
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  WriteFileBytes(f.in / "locked" / "b.jww", PartFigureDrawing());
  fs::permissions(f.in / "locked", fs::perms::none);
  const auto run = [&] {
    if (::geteuid() == 0 && ::setuid(65534) != 0) _exit(3);
    const ConvertRun r = Convert({"--recursive", "--dest", Utf8(f.out), Utf8(f.in)}, f.settings);
    std::fputs(r.err.c_str(), stderr);
    _exit(r.code == 1 && fs::exists(f.out / "a.jww") ? 1 : 4);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), f.In("locked") + ": skipped: cannot be walked: permission denied");
  fs::permissions(f.in / "locked", fs::perms::owner_all);
#endif
}

// Many files named in one folder (a shell's "*.jww") are looked up in one listing of it. What each
// is told as must be what it is told as when named among a few: a link to a drawing named with
// it is found to be that drawing (converted and backed up once, the link listed twice and kept), a
// folder, a name that is not there and a link that leads nowhere are skipped with their own reasons.
TEST(ConvertCli, ManyFilesNamedInOneFolderAreToldApartAsFew) {
  Folders f;
  std::vector<std::string> many = {"--dest", "source"};
  for (int i = 0; i < 8; ++i) {
    const std::string name = "d" + std::to_string(i) + ".jww";
    WriteFileBytes(f.in / name, PartFigureDrawing(600, i));
    many.push_back(f.In(name.c_str()));
  }
  if (const auto why = MakeSymbolicLink("d0.jww", f.in / "link.jww")) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
  ASSERT_FALSE(MakeSymbolicLink("nowhere.jww", f.in / "dangling.jww"));
  fs::create_directory(f.in / "folder.jww");
  const std::vector<std::string> odd = {"link.jww", "folder.jww", "missing.jww", "dangling.jww"};
  for (const std::string& name : odd) many.push_back(f.In(name.c_str()));

  const ConvertRun r = Convert(many, f.settings);
  EXPECT_EQ(r.code, 1) << "files were skipped: " << r.err;
  EXPECT_NE(r.out.find(f.In("link.jww") + "\n  skipped: the same file as entry 1, which was converted already\n"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_symlink(f.in / "link.jww"));
  EXPECT_EQ(ReadFileBytes(f.in / "d0._JWW"), PartFigureDrawing(600, 0)) << "backed up once, as it was";
  EXPECT_FALSE(fs::exists(fs::symlink_status(f.in / "link._JWW")));
  for (const std::string& name : odd) {
    if (name == "link.jww") continue;
    SCOPED_TRACE(name);
    // The same name among a few, in a folder of the same things.
    Folders few;
    fs::create_directory(few.in / "folder.jww");
    ASSERT_FALSE(MakeSymbolicLink("nowhere.jww", few.in / "dangling.jww"));
    WriteFileBytes(few.in / "d0.jww", PartFigureDrawing(600, 0));
    const ConvertRun alone = Convert({"--dest", "source", few.In("d0.jww"), few.In(name.c_str())}, few.settings);
    std::string expected = alone.err.substr(0, alone.err.find('\n'));
    const std::size_t at = expected.find(few.In(name.c_str()) + ": skipped: ");
    ASSERT_NE(at, std::string::npos) << alone.err;
    expected.replace(at, few.In(name.c_str()).size(), f.In(name.c_str()));
    EXPECT_NE(r.err.find(expected + "\n"), std::string::npos) << r.err;
  }
  EXPECT_NE(r.out.find("8 drawings converted, 0 failed, 1 listed twice, 3 not found"), std::string::npos) << r.out;
}

// Two names given in one run that may name one file are converted once, with one backup: a
// drawing given by a link and by its own path (the backup beside the drawing, none beside the
// link), and two drawings whose names differ only in letter case into a folder whose drawing a disk
// that ignores case shows under both names (made here as two hard links). With one job or two.
TEST(ConvertCli, NamesThatMayBeOneFileAreConvertedOnce) {
  struct Case {
    const char* what;
    bool link;  // else the names that differ in letter case
  } cases[] = {{"a link and the drawing it leads to, in place", true}, {"plan.jww and PLAN.JWW into one folder", false}};
  for (const Case& c : cases) {
    for (const char* jobs : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.what) + ", jobs " + jobs);
      Folders f;
      std::vector<std::string> args = {"--jobs", jobs, "--dest"};
      fs::path backup;
      std::string kept;  // what the backup must hold
      if (c.link) {
        fs::create_directories(f.in / "real");
        fs::create_directories(f.in / "lnk");
        kept = PartFigureDrawing(600, 1);
        WriteFileBytes(f.in / "real" / "c.jww", kept);
        if (const auto why = MakeSymbolicLink("../real/c.jww", f.in / "lnk" / "c.jww")) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
        args.insert(args.end(), {"source", f.In("lnk/c.jww"), f.In("real/c.jww")});
        backup = f.in / "real" / "c._JWW";
      } else {
#ifdef _WIN32
        GTEST_SKIP() << "Windows' disks hold one of the names plan.jww and PLAN.JWW only";
#endif
        fs::create_directories(f.in / "x");
        fs::create_directories(f.in / "y");
        WriteFileBytes(f.in / "x" / "plan.jww", PartFigureDrawing(600, 1));
        WriteFileBytes(f.in / "y" / "PLAN.JWW", PartFigureDrawing(600, 2));
        kept = "the user's own plan.jww";
        WriteFileBytes(f.out / "plan.jww", kept);
        std::error_code ec;
        fs::create_hard_link(f.out / "plan.jww", f.out / "PLAN.JWW", ec);
        if (ec) GTEST_SKIP() << "no hard link can be made here: " << ec.message();
        args.insert(args.end(), {Utf8(f.out), f.In("x/plan.jww"), f.In("y/PLAN.JWW")});
        backup = f.out / "plan._JWW";
      }
      const ConvertRun r = Convert(args, f.settings);
      std::size_t written = 0;
      for (std::size_t at = 0; (at = r.out.find("  written: ", at)) != std::string::npos; ++at) ++written;
      EXPECT_EQ(written, 1u) << r.out;
      EXPECT_TRUE(ReadFileBytes(backup) == kept) << "the one backup holds what stood there";
      if (c.link) {
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("変換中(2/2) " + f.In("real/c.jww") + "\n  skipped: the same file as entry 1, which was converted already\n"),
                  std::string::npos)
            << r.out;
        EXPECT_TRUE(fs::is_symlink(f.in / "lnk" / "c.jww"));
        EXPECT_EQ(Names(f.in / "lnk"), std::vector<std::string>{"c.jww"}) << "no backup beside the link";
        EXPECT_EQ(Names(f.in / "real"), (std::vector<std::string>{"c._JWW", "c.jww"}));
        EXPECT_TRUE(IsConvertedDrawing(f.in / "real" / "c.jww"));
      } else {
        EXPECT_EQ(r.code, 1) << "the second is not converted";
        EXPECT_NE(r.err.find(f.In("y/PLAN.JWW") + ": not converted: " + f.Out("PLAN.JWW") + " may be the file " + f.Out("plan.jww")),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(Names(f.out), (std::vector<std::string>{"PLAN.JWW", "plan._JWW", "plan.jww"})) << "no second backup";
        TJwwData d;
        ASSERT_TRUE(d.LoadFromFile(Utf8(f.out / "plan.jww")));
        EXPECT_EQ(d.lines.at(0).startX, 1) << "the first drawing's output";
      }
    }
  }
}

TEST(ConvertCli, TwoJobsPrintAndWriteWhatOneDoes) {
  Folders one, two;
  const auto run = [](const Folders& f, const char* jobs) {
    std::vector<std::string> args = {"--jobs", jobs, "--dest", Utf8(f.out)};
    for (int i = 0; i < 8; ++i) {
      const std::string name = "d" + std::to_string(i) + ".jww";
      WriteFileBytes(f.in / name, i == 3 ? std::string("not a drawing") : PartFigureDrawing(600 + 100 * (i % 2), i));
      args.push_back(f.In(name.c_str()));
    }
    for (const char* name : {"v600-plan-with-solids.jww", "v700-blocks-flag4.jww"})
      if (const fs::path p = SharedSample(name); !p.empty()) args.push_back(Utf8(p));
    return Convert(args, f.settings);
  };
  const ConvertRun r1 = run(one, "1"), r2 = run(two, "2");
  const auto plain = [](std::string text, const Folders& f) {
    for (std::size_t at; (at = text.find(Utf8(f.dir.path()))) != std::string::npos;) text.replace(at, Utf8(f.dir.path()).size(), "<dir>");
    return text;
  };
  EXPECT_EQ(r1.code, 1);
  EXPECT_EQ(r2.code, 1);
  EXPECT_EQ(plain(r1.out, one), plain(r2.out, two));
  EXPECT_EQ(plain(r1.err, one), plain(r2.err, two));
  ASSERT_EQ(Names(one.out), Names(two.out));
  for (const std::string& name : Names(one.out)) EXPECT_TRUE(ReadFileBytes(one.out / name) == ReadFileBytes(two.out / name)) << name;
}

TEST(ConvertCli, JobsTakesAWholeNumber) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  const struct {
    std::vector<std::string> args;
    int code;
    const char* err;
  } cases[] = {
      {{"--jobs=3"}, 0, ""},
      {{"--jobs", "1"}, 0, ""},
      {{"--jobs", "0"}, 2, "--jobs takes a whole number from 1 to 256, not \"0\""},
      {{"--jobs=two"}, 2, "not \"two\""},
      {{"--jobs", "2x"}, 2, "not \"2x\""},
      {{"--jobs", "257"}, 2, "not \"257\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = c.args;
    for (const std::string& a : {std::string("--dest"), Utf8(f.out), f.In("a.jww")}) args.push_back(a);
    const ConvertRun r = Convert(args, f.settings);
    EXPECT_EQ(r.code, c.code) << r.err;
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
  }
  EXPECT_EQ(Convert({"--dest", Utf8(f.out), f.In("a.jww"), "--jobs"}, f.settings).code, 2);
}

TEST(ConvertCli, ReportHoldsARecordPerFileWrittenWhole) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  WriteFileBytes(f.in / "bad.jww", "not a drawing");
  WriteFileBytes(f.out / "a.jww", "the drawing that stood there");
  const fs::path report = f.dir / "report.json";
  const ConvertRun r = Convert({"--report", Utf8(report), "--dest", Utf8(f.out), f.In("gone.jww"), f.In("a.jww"), f.In("bad.jww")},
                               f.settings);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Report: " + Utf8(report)), std::string::npos) << r.out;
  const std::string json = ReadFileBytes(report);
  const std::string out = Utf8(f.out);
  for (const std::string& part : std::vector<std::string>{
           "{\"destination\":\"" + Json(out) + "\",\"jobs\":",
           ",\"stopped\":false,\"converted\":1,\"failed\":1,\"files\":[",
           "{\"source\":\"" + Json(f.In("gone.jww")) + "\",\"outcome\":\"skipped\",\"reason\":\"no such file\",\"failure\":\"source-missing\"}",
           "{\"source\":\"" + Json(f.In("a.jww")) + "\",\"outcome\":\"converted\",\"target\":\"" + Json(f.Out("a.jww")) + "\",\"backup\":\"" +
               Json(f.Out("a._JWW")) + "\",\"version\":600,\"partFigures\":[{\"number\":1,\"name\":\"P@@SFIGORGFLAG@@1\",\"group\":1,\"inserts\":1,"
               "\"entities\":1,\"fate\":\"emptied\",\"reason\":\"dissolved, definition emptied\",\"storageFailed\":false,\"warnings\":[]}],"
               "\"entitiesBefore\":2,\"entitiesAfter\":2,\"warnings\":[],\"seconds\":",
           "{\"source\":\"" + Json(f.In("bad.jww")) + "\",\"outcome\":\"not a drawing\",\"reason\":\"not a JWW drawing: it does not begin with",
       }) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\nin\n" << json;
  }
  EXPECT_EQ(json.substr(json.size() - 3), "]}\n");
  {
    // A figure with an arc of radius 0, turned and stretched: the warning names what was done.
    JwwFile d(600);
    d.Entities(1).Insert(1, 0, 0, 2, 1, 0.5);
    d.BlockDefs(1).BlockDef(1, "Z@@SFIGORGFLAG@@1", 1).Arc(0, 0, 0, 0, 1, 0, 1, 0);
    WriteFileBytes(f.in / "zero.jww", d.b.data);
    const fs::path second = f.dir / "second.json";
    ASSERT_EQ(Convert({"--report=" + Utf8(second), "--dest", Utf8(f.out), f.In("zero.jww")}, f.settings).code, 0);
    EXPECT_NE(ReadFileBytes(second).find("\"warnings\":[\"1 x arc or ellipse of radius 0, kept at radius 0"), std::string::npos)
        << ReadFileBytes(second);
  }
  EXPECT_EQ(json.find("nan"), std::string::npos);
  for (const std::string& name : Names(f.dir.path())) EXPECT_NE(name[0], '.') << "no temporary file stays: " << name;

  const ConvertRun nowhere = Convert({"--report", Utf8(f.dir / "no-such-folder" / "r.json"), "--dest", Utf8(f.out), f.In("a.jww")},
                                     f.settings);
  EXPECT_EQ(nowhere.code, 1) << "the drawings convert, but the report that was asked for is missing";
  EXPECT_NE(nowhere.err.find("the report was not written"), std::string::npos) << nowhere.err;
  EXPECT_TRUE(IsConvertedDrawing(f.out / "a.jww"));
}

// Every file that was not converted says why for a program too: "failure" names the kind, one
// token per cause, beside the reason in words.
TEST(ConvertCli, ReportNamesTheKindOfEachFailure) {
  Folders f;
  const std::string drawing = PartFigureDrawing();
  JwwFile old(219);
  old.Entities(0).BlockDefs(0);
  WriteFileBytes(f.in / "text.jww", "not a drawing");
  WriteFileBytes(f.in / "old.jww", old.b.data);
  WriteFileBytes(f.in / "cut.jww", drawing.substr(0, drawing.size() / 2));
  WriteFileBytes(f.in / "ro.jww", drawing);
  WriteFileBytes(f.out / "ro.jww", "the drawing that stood there");
  MakeReadOnly(f.out / "ro.jww");
  WriteFileBytes(f.in / "dir.jww", drawing);
  fs::create_directory(f.out / "dir.jww");
  WriteFileBytes(f.in / "twice.jww", drawing);
  WriteFileBytes(f.in / "notes.txt", "not listed as a drawing");
  const struct {
    const char* name;
    const char* outcome;
    const char* failure;
  } cases[] = {
      {"gone.jww", "skipped", "source-missing"},
      {"notes.txt", "skipped", "not-jww"},
      {"text.jww", "not a drawing", "not-a-drawing"},
      {"old.jww", "load failed", "too-old"},
      {"cut.jww", "load failed", "damaged-drawing"},
      {"ro.jww", "target not writable", "read-only-target"},
      {"dir.jww", "target not writable", "target-not-a-file"},
      {"twice.jww", "listed twice", "listed-twice"},  // its second listing; the first is converted
  };
  std::vector<std::string> args = {"--report", Utf8(f.dir / "report.json"), "--dest", Utf8(f.out), f.In("twice.jww")};
  for (const auto& c : cases) args.push_back(f.In(c.name));
  ASSERT_EQ(Convert(args, f.settings).code, 1);
  const std::string json = ReadFileBytes(f.dir / "report.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t at = json.rfind("{\"source\":\"" + Json(f.In(c.name)) + "\",\"outcome\":\"" + c.outcome + "\",\"reason\":\"");
    ASSERT_NE(at, std::string::npos) << json;
    const std::size_t end = json.find('}', at);
    const std::size_t failure = json.find(std::string(",\"failure\":\"") + c.failure + "\"", at);
    EXPECT_LT(failure, end) << json.substr(at, end - at);
  }
  EXPECT_EQ(json.find("\"failure\":\"\""), std::string::npos) << "no empty failure";
  const std::size_t converted = json.find("\"outcome\":\"converted\"");
  ASSERT_NE(converted, std::string::npos);
  const std::string record = json.substr(converted, json.find("{\"source\"", converted) - converted);
  EXPECT_EQ(record.find("\"failure\""), std::string::npos) << "a converted drawing has none: " << record;
}

TEST(ConvertCli, ValuesThatAreNotNumbersAreCountedInTheDetailLineAndTheReport) {
  Folders f;
  JwwFile d(600);
  d.Entities(2).Line(std::nan(""), 0, HUGE_VAL, 0).Insert(1, 0, 0);
  d.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 1).Line(0, 0, 5, 5);
  WriteFileBytes(f.in / "nan.jww", d.b.data);
  WriteFileBytes(f.in / "plain.jww", PartFigureDrawing());
  const fs::path report = f.dir / "report.json";
  const ConvertRun r = Convert({"--report", report.string(), "--dest", f.out.string(), f.In("nan.jww"), f.In("plain.jww")}, f.settings);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("1 insert); note: 2 values that were not numbers written as 0\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not numbers", r.out.find("plain.jww")), std::string::npos) << "no note for a drawing without such values\n" << r.out;
  const std::string json = ReadFileBytes(report);
  EXPECT_NE(json.find("\"warnings\":[\"2 values that were not numbers written as 0\"]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"valuesWrittenAsZero\":2}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"valuesWrittenAsZero\":0}"), std::string::npos) << json;
}

}  // namespace
}  // namespace quorrin::test
