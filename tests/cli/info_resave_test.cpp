// quorrin-cli info and resave, run in-process on drawings spelled byte by byte.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/cli_command.h"
#include "cli_run.h"
#include "jww_test_util.h"
#include "support/jww_bytes.h"
#ifndef _WIN32
#include "support/pipe_watch.h"
#endif

namespace quorrin::test {
namespace {

// A drawing with a part figure, an ordinary block, an unused one and a bound image.
std::string Drawing() {
  // Totals and block uses asserted by the tests below come from these bytes, so a change here
  // means changing those expectations too.
  HeaderSpec h;
  h.memo = "\x93\xfa\x96\x7b";  // 日本
  JwwFile f(700, h);
  // The first argument of Insert is the block's number: blocks 0 and 1 are inserted once each and
  // block 2 is not, which is what makes "spare" come out as not used. The 4 announced here has to
  // match the two lines and two inserts that follow.
  f.Entities(4).Line(0, 0, 1, 1).Line(1, 1, 2, 2).Insert(0, 5, 5).Insert(1, 0, 0);
  f.BlockDefs(3);
  // Three definitions are announced and three follow; the last argument of each gives how many
  // entities it holds, so block 0 has 2, its line and its arc.
  f.BlockDef(0, "pipe@@SfigorgFlag@@1", 2).Line(0, 0, 1, 0).Arc(0, 0, 1, 0, 1, 0, 1, 1);
  // The second byte of this name is 0x5C, the ASCII backslash, so code that treated the name byte
  // by byte as ASCII would damage it.
  f.BlockDef(1, "\x95\x5C\x8e\xa6", 1).Line(0, 0, 1, 0);  // 表示
  f.BlockDef(2, "spare", 1).Line(0, 0, 1, 0);
  f.Images({{"pic.bmp", "12345"}});
  return f.b.data;
}

TEST(CliInfo, ShowsWhatADrawingHolds) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", Drawing());
  const CliRun r = Cli({"info", Utf8(dir / "a.jww")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("version: 700"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("memo: 日本"), std::string::npos) << r.out;
  // Only the drawing's own entity list is counted. The lines and the arc inside the block
  // definitions stay out, hence 2 lines and 0 arcs although the blocks hold three more lines and
  // an arc.
  EXPECT_NE(r.out.find("lines 2, arcs 0, points 0, texts 0, dimensions 0, solids 0, block inserts 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("#0 \"pipe@@SfigorgFlag@@1\": 2 entities, used, part figure"), std::string::npos) << r.out;
  // The line break right after "used" is part of the check: it proves that an ordinary block gets
  // no "part figure" mark.
  EXPECT_NE(r.out.find("#1 \"表示\": 1 entities, used\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("#2 \"spare\": 1 entities, not used\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"pic.bmp\": 5 bytes"), std::string::npos) << r.out;
}

TEST(CliInfo, JsonHoldsTheSameAndReportsFailuresPerFile) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", Drawing());
  WriteFileBytes(dir / "b.jww", "not a drawing");
  // The good drawing comes first and the bad one second; the pieces below are sought in one
  // output, so a failure must neither drop the other drawing's data nor leave out its own entry.
  const CliRun r = Cli({"info", "--json", Utf8(dir / "a.jww"), Utf8(dir / "b.jww")});
  EXPECT_EQ(r.code, 1) << "one of the drawings could not be read";
  for (const char* piece : {"{\"drawings\":[{\"file\":", "\"version\":700", "\"memo\":\"日本\"", "\"lines\":2", "\"blockInserts\":2",
                            "{\"number\":0,\"name\":\"pipe@@SfigorgFlag@@1\",\"entities\":2,\"used\":true,\"partFigure\":true}",
                            "{\"name\":\"pic.bmp\",\"size\":5}", "\"error\":\"not a JWW drawing"})
    EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
  EXPECT_EQ(r.out.back(), '\n');
  // The failure is told twice, as an "error" field in the JSON and as a message on the error
  // stream.
  EXPECT_NE(r.err.find("b.jww: not a JWW drawing"), std::string::npos) << r.err;
}

TEST(CliResave, WritesTheDrawingBackUnchanged) {
  TempFolder dir;
  JwwFile f(600);
  // Two entities are announced, a line and an insert of block 0, then the one block definition
  // that the insert refers to.
  f.Entities(2).Line(0, 0, 1, 1).Insert(0, 0, 0).BlockDefs(1).BlockDef(0, "b", 1).Line(0, 0, 3, 3);
  WriteFileBytes(dir / "in.jww", f.b.data);
  const CliRun r = Cli({"resave", Utf8(dir / "in.jww"), Utf8(dir / "out.jww")});
  EXPECT_EQ(r.code, 0) << r.err;
  // The comparison covers the whole file, so even a harmless-looking change, such as a reordered
  // or recomputed field, fails the test.
  EXPECT_EQ(ReadFileBytes(dir / "out.jww"), f.b.data);
}

TEST(Cli, ExitCodesAndReasons) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", Drawing());
  JwwFile cut(600);
  // Three entities are announced but one is written, so the data ends where the second should
  // begin and reading must fail.
  cut.Entities(3).Line(0, 0, 1, 1);
  WriteFileBytes(dir / "cut.jww", cut.b.data);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // a piece of the one-line reason
  };
  const std::string a = Utf8(dir / "a.jww");
  // Code 2 stands for a command line that is wrong in itself, code 1 for a well-formed one whose
  // file cannot be read or written. In the last case the folder "no" is not created, so the target
  // has nowhere to go.
  const std::vector<Case> cases = {
      {{}, 2, "no command given"},
      {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
      {{"info"}, 2, "info needs at least one FILE"},
      {{"info", "--xml", a}, 2, "unknown option \"--xml\" for info"},
      {{"resave", a}, 2, "resave takes two files"},
      {{"info", Utf8(dir / "missing.jww")}, 1, "missing.jww: no such file"},
      {{"info", Utf8(dir.path())}, 1, "is a folder"},
      {{"resave", Utf8(dir / "cut.jww"), Utf8(dir / "o.jww")}, 1, "cut.jww: cannot be read: "},
      {{"resave", a, Utf8(dir / "no" / "o.jww")}, 1, "o.jww: cannot be written: "},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
  }
  // The case with cut.jww named this target: a source that fails to read must not leave an output
  // behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "o.jww"));
  EXPECT_EQ(Cli({"--version"}).out, "quorrin-cli 1.0.0\n");
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("resave IN OUT"), std::string::npos);
}

// Every command refuses at once, and says why, what is not a drawing in a plain file: a pipe
// named like one (which would block a program that opened it), a folder, a missing file; and
// writes over nothing that is not a plain file.
TEST(Cli, EveryCommandRefusesWhatIsNotAPlainFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipes in the file system; its device names are refused in ReservedDeviceNamesAreRefused";
#else
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", Drawing());
  // Opening a named pipe normally blocks until its other end is opened too, so a command that
  // tried would hang instead of failing.
  ASSERT_EQ(::mkfifo((dir / "pipe.jww").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir / "out.jww").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder.jww");
  const std::string a = Utf8(dir / "a.jww"), out = Utf8(dir / "o.jww");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  std::vector<Case> cases;
  for (const char* name : {"pipe.jww", "folder.jww", "gone.jww"}) {
    const std::string in = Utf8(dir / name);
    // Wrapping the literal in std::string compares the text; two plain char pointers would compare
    // addresses.
    const std::string why = name == std::string("pipe.jww")     ? "is not a regular file"
                            : name == std::string("folder.jww") ? "is a folder"
                                                                : "no such file";
    cases.push_back({{"info", in}, in + ": " + why});
    cases.push_back({{"info", "--json", in}, in + ": " + why});
    cases.push_back({{"expand", in, out}, in + ": " + why});
    cases.push_back({{"resave", in, out}, in + ": " + why});
    cases.push_back({{"render", in, Utf8(dir / "o.svg")}, in + ": " + why});
  }
  for (const char* verb : {"expand", "resave"}) {
    // Here the source is good and the target is at fault. Its path is expected twice, once as the
    // subject of the message and once inside the reason.
    cases.push_back({{verb, a, Utf8(dir / "out.jww")}, "out.jww: cannot be written: cannot replace " + Utf8(dir / "out.jww") + ": not a regular file"});
    cases.push_back({{verb, a, Utf8(dir / "folder.jww")}, "folder.jww: cannot be written: cannot replace " + Utf8(dir / "folder.jww") + ": is a folder"});
  }
  // Both watches have to exist before the first command runs, and they are asked only after the
  // last one.
  PipeWatch watchIn(dir / "pipe.jww"), watchOut(dir / "out.jww");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_FALSE(watchIn.Freed() || watchOut.Freed()) << "a command waited on a pipe";
  // Had a command put an ordinary file in the pipe's place, the type would no longer be fifo.
  EXPECT_EQ(std::filesystem::status(dir / "out.jww").type(), std::filesystem::file_type::fifo) << "the pipe is not replaced";
  EXPECT_FALSE(std::filesystem::exists(dir / "o.jww"));
  EXPECT_FALSE(std::filesystem::exists(dir / "o.svg"));
#endif
}

// A drawing the user may not read is named as such, not as "not a drawing". The superuser reads
// everything, so the test gives up its rights in a child process first.
TEST(CliDeathTest, ADrawingThatCannotBeOpenedSaysWhy) {
#ifdef _WIN32
  GTEST_SKIP() << "a file this user may not read needs access rights that Wine does not enforce; a file held open is refused in target_rules_test";
#else
  TempFolder dir;
  // After setuid the child is a different user and must still get through the folder, so that the
  // drawing's own permissions are what refuses it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  WriteFileBytes(dir / "a.jww", Drawing());
  ::chmod((dir / "a.jww").c_str(), 0);
  for (const char* verb : {"info", "expand"}) {
    SCOPED_TRACE(verb);
    const auto run = [&] {
      // Exit code 3 keeps a failed change of user apart from the expected 1, so the test fails
      // rather than passing for the wrong reason. A run without root rights skips the change.
      if (::geteuid() == 0 && ::setuid(65534) != 0) _exit(3);
      const CliRun r = Cli({verb, Utf8(dir / "a.jww"), Utf8(dir / "o.jww")});
      // Cli collects the messages in a string, while the death test matches what the child writes
      // to its real stderr, so they are passed on here.
      std::fputs(r.err.c_str(), stderr);
      _exit(r.code);
    };
    // The lambda runs in a child process, so the parent keeps its rights and the second verb
    // starts from the same state.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "a.jww: cannot be opened: permission denied");
  }
#endif
}

// Names Windows keeps for devices open the device, not a file: as a source or as a target, every
// command refuses them with a reason and writes nothing. On Linux they are ordinary names.
TEST(Cli, ReservedDeviceNamesAreRefusedOnWindowsOnly) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", Drawing());
  // The spellings vary upper and lower case, add a second dot and put a space before the dot; on
  // Windows none of these makes the name an ordinary one.
  for (const char* name : {"CON.jww", "nul.jww", "COM1.jww", "Lpt9.x.jww", "aux .jww"}) {
    SCOPED_TRACE(name);
    const std::string p = Utf8(dir / name);
#ifdef _WIN32
    const std::string reserved = "a name Windows keeps for a device";
    const CliRun info = Cli({"info", p});
    EXPECT_EQ(info.code, 1);
    EXPECT_NE(info.err.find(p + ": is " + reserved), std::string::npos) << info.err;
    for (const char* verb : {"resave", "expand"}) {
      const CliRun r = Cli({verb, Utf8(dir / "a.jww"), p});
      EXPECT_EQ(r.code, 1) << verb;
      EXPECT_NE(r.err.find(p + ": cannot be written: cannot write " + p + ": " + reserved), std::string::npos) << r.err;
    }
    // The name is reported as skipped, yet the exit code is 1, whereas a source skipped for not
    // being a .jww file leaves it at 0 in options_test.cpp.
    const CliRun convert = Cli({"convert", "--dest", "source", p});
    EXPECT_EQ(convert.code, 1);
    EXPECT_NE(convert.err.find(p + ": skipped: not a file: " + reserved), std::string::npos) << convert.err;
#else
    // This has to succeed before going on, because info then reads the very file that resave wrote
    // under the reserved name.
    ASSERT_EQ(Cli({"resave", Utf8(dir / "a.jww"), p}).code, 0);
    const CliRun info = Cli({"info", p});
    EXPECT_EQ(info.code, 0) << info.err;
#endif
  }
#ifdef _WIN32
  // The folder must still hold just the source drawing after all the names and commands have been
  // tried.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jww"}) << "nothing was written";
#endif
}

}  // namespace
}  // namespace quorrin::test
