// quorrin-cli info and resave, run in-process on drawings spelled byte by byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli_command.h"
#include "cli_run.h"
#include "jww_test_util.h"
#include "support/jww_bytes.h"
#include "support/pipe_watch.h"

namespace quorrin::test {
namespace {

// A drawing with a part figure, an ordinary block, an unused one and a bound image.
std::string Drawing() {
  HeaderSpec h;
  h.memo = "\x93\xfa\x96\x7b";  // 日本
  JwwFile f(700, h);
  f.Entities(4).Line(0, 0, 1, 1).Line(1, 1, 2, 2).Insert(0, 5, 5).Insert(1, 0, 0);
  f.BlockDefs(3);
  f.BlockDef(0, "pipe@@SfigorgFlag@@1", 2).Line(0, 0, 1, 0).Arc(0, 0, 1, 0, 1, 0, 1, 1);
  f.BlockDef(1, "\x95\x5C\x8e\xa6", 1).Line(0, 0, 1, 0);  // 表示
  f.BlockDef(2, "spare", 1).Line(0, 0, 1, 0);
  f.Images({{"pic.bmp", "12345"}});
  return f.b.data;
}

TEST(CliInfo, ShowsWhatADrawingHolds) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", Drawing());
  const CliRun r = Cli({"info", (dir / "a.jww").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("version: 700"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("memo: 日本"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("lines 2, arcs 0, points 0, texts 0, dimensions 0, solids 0, block inserts 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("#0 \"pipe@@SfigorgFlag@@1\": 2 entities, used, part figure"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("#1 \"表示\": 1 entities, used\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("#2 \"spare\": 1 entities, not used\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"pic.bmp\": 5 bytes"), std::string::npos) << r.out;
}

TEST(CliInfo, JsonHoldsTheSameAndReportsFailuresPerFile) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", Drawing());
  WriteFileBytes(dir / "b.jww", "not a drawing");
  const CliRun r = Cli({"info", "--json", (dir / "a.jww").string(), (dir / "b.jww").string()});
  EXPECT_EQ(r.code, 1) << "one of the drawings could not be read";
  for (const char* piece : {"{\"drawings\":[{\"file\":", "\"version\":700", "\"memo\":\"日本\"", "\"lines\":2", "\"blockInserts\":2",
                            "{\"number\":0,\"name\":\"pipe@@SfigorgFlag@@1\",\"entities\":2,\"used\":true,\"partFigure\":true}",
                            "{\"name\":\"pic.bmp\",\"size\":5}", "\"error\":\"not a JWW drawing"})
    EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_NE(r.err.find("b.jww: not a JWW drawing"), std::string::npos) << r.err;
}

TEST(CliResave, WritesTheDrawingBackUnchanged) {
  TempFolder dir;
  JwwFile f(600);
  f.Entities(2).Line(0, 0, 1, 1).Insert(0, 0, 0).BlockDefs(1).BlockDef(0, "b", 1).Line(0, 0, 3, 3);
  WriteFileBytes(dir / "in.jww", f.b.data);
  const CliRun r = Cli({"resave", (dir / "in.jww").string(), (dir / "out.jww").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(dir / "out.jww"), f.b.data);
}

TEST(Cli, ExitCodesAndReasons) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", Drawing());
  JwwFile cut(600);
  cut.Entities(3).Line(0, 0, 1, 1);
  WriteFileBytes(dir / "cut.jww", cut.b.data);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // a piece of the one-line reason
  };
  const std::string a = (dir / "a.jww").string();
  const std::vector<Case> cases = {
      {{}, 2, "no command given"},
      {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
      {{"info"}, 2, "info needs at least one FILE"},
      {{"info", "--xml", a}, 2, "does not know the option --xml"},
      {{"resave", a}, 2, "resave takes two files"},
      {{"info", (dir / "missing.jww").string()}, 1, "missing.jww: no such file"},
      {{"info", dir.path().string()}, 1, "is a folder"},
      {{"resave", (dir / "cut.jww").string(), (dir / "o.jww").string()}, 1, "cut.jww: cannot be read: "},
      {{"resave", a, (dir / "no" / "o.jww").string()}, 1, "o.jww: cannot be written: "},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
  }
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
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", Drawing());
  ASSERT_EQ(::mkfifo((dir / "pipe.jww").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir / "out.jww").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder.jww");
  const std::string a = (dir / "a.jww").string(), out = (dir / "o.jww").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  std::vector<Case> cases;
  for (const char* name : {"pipe.jww", "folder.jww", "gone.jww"}) {
    const std::string in = (dir / name).string();
    const std::string why = name == std::string("pipe.jww")     ? "is not a regular file"
                            : name == std::string("folder.jww") ? "is a folder"
                                                                : "no such file";
    cases.push_back({{"info", in}, in + ": " + why});
    cases.push_back({{"info", "--json", in}, in + ": " + why});
    cases.push_back({{"expand", in, out}, in + ": " + why});
    cases.push_back({{"resave", in, out}, in + ": " + why});
    cases.push_back({{"render", in, (dir / "o.svg").string()}, in + ": " + why});
  }
  for (const char* verb : {"expand", "resave"}) {
    cases.push_back({{verb, a, (dir / "out.jww").string()}, "out.jww: cannot be written: cannot replace " + (dir / "out.jww").string() + ": not a regular file"});
    cases.push_back({{verb, a, (dir / "folder.jww").string()}, "folder.jww: cannot be written: cannot replace " + (dir / "folder.jww").string() + ": is a folder"});
  }
  PipeWatch watchIn(dir / "pipe.jww"), watchOut(dir / "out.jww");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_FALSE(watchIn.Freed() || watchOut.Freed()) << "a command waited on a pipe";
  EXPECT_EQ(std::filesystem::status(dir / "out.jww").type(), std::filesystem::file_type::fifo) << "the pipe is not replaced";
  EXPECT_FALSE(std::filesystem::exists(dir / "o.jww"));
  EXPECT_FALSE(std::filesystem::exists(dir / "o.svg"));
}

// A drawing the user may not read is named as such, not as "not a drawing". The superuser reads
// everything, so the test gives up its rights in a child process first.
TEST(CliDeathTest, ADrawingThatCannotBeOpenedSaysWhy) {
  TempFolder dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  WriteFileBytes(dir / "a.jww", Drawing());
  ::chmod((dir / "a.jww").c_str(), 0);
  for (const char* verb : {"info", "expand"}) {
    SCOPED_TRACE(verb);
    const auto run = [&] {
      if (::geteuid() == 0 && ::setuid(65534) != 0) _exit(3);
      const CliRun r = Cli({verb, (dir / "a.jww").string(), (dir / "o.jww").string()});
      std::fputs(r.err.c_str(), stderr);
      _exit(r.code);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "a.jww: cannot be opened: permission denied");
  }
}

}  // namespace
}  // namespace quorrin::test
