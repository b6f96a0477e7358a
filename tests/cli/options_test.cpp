// The rules every command's options follow, whichever the command: a value as the next argument
// or after "=", one wording for an unknown option, a missing value and a switch given a value,
// "--" ending the options, and --help.
#include <gtest/gtest.h>

#include <set>

#include "cli/cli_command.h"
#include "cli_run.h"
#include "jww_test_util.h"
#include "part_figures_sample.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

std::string UsageLine(const std::string& says) { return "quorrin-cli: " + says + " (see quorrin-cli --help)\n"; }

std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const std::string& a : args) shown += (shown.empty() ? "" : " ") + a;
  return shown;
}

// Each option that takes a value takes it as the next argument or after "=", to the same effect:
// every case is run both ways, each in a folder of its own holding the sample drawing.
TEST(CliOptions, AValueFollowsAsTheNextArgumentOrAfterAnEqualsSign) {
  struct Case {
    std::vector<std::string> before;  // the command, and what comes before the option ("@x": x in the folder)
    std::string option, value;
    std::vector<std::string> after;
    const char* written;  // a file the run writes, in the folder
    const char* holds;    // and a piece of it that shows the value taken
  };
  const Case cases[] = {
      {{"convert"}, "--dest", "@out", {"@pf.jww"}, "out/pf.jww", "JwwData."},
      {{"convert", "--dest", "@out", "--report", "@r.json"}, "--jobs", "3", {"@pf.jww"}, "r.json", "\"jobs\":3"},
      {{"convert", "--dest", "@out"}, "--report", "@r.json", {"@pf.jww"}, "r.json", "\"converted\":1"},
      {{"render"}, "--width", "300", {"@pf.jww", "@p.svg"}, "p.svg", "width=\"300\""},
      {{"restore", "--recursive"}, "--report", "@r.json", {"@out"}, "r.json", "\"restored\":0"},
  };
  std::set<std::string> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.front() + " " + c.option);
    covered.insert(c.before.front() + " " + c.option);
    CliRun runs[2];
    for (const bool joined : {false, true}) {
      TempFolder dir;
      WriteFileBytes(dir / "pf.jww", sample::PartFiguresSampleBytes());
      fs::create_directory(dir / "out");
      const auto in = [&](const std::string& a) { return a.starts_with("@") ? Utf8(dir / a.substr(1)) : a; };
      std::vector<std::string> args;
      for (const std::string& a : c.before) args.push_back(in(a));
      if (joined) {
        args.push_back(c.option + "=" + in(c.value));
      } else {
        args.push_back(c.option);
        args.push_back(in(c.value));
      }
      for (const std::string& a : c.after) args.push_back(in(a));
      CliRun r = Cli(args);
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_NE(ReadFileBytes(dir / c.written).find(c.holds), std::string::npos) << c.written << (joined ? " (joined)" : " (spaced)");
      // The folder's name aside, both ways print the same.
      for (std::string* text : {&r.out, &r.err})
        for (std::size_t at; (at = text->find(Utf8(dir.path()))) != std::string::npos;) text->replace(at, Utf8(dir.path()).size(), "@");
      runs[joined] = r;
    }
    EXPECT_EQ(runs[0].out, runs[1].out);
    EXPECT_EQ(runs[0].err, runs[1].err);
  }
  for (const cli::Command& command : cli::Commands()) {
    for (const cli::CommandOption& o : command.options) {
      const std::string option = std::string(command.name) + " --" + std::string(o.name);
      EXPECT_TRUE(!o.TakesValue() || covered.contains(option)) << "no case for " << option;
    }
  }

  // Given twice, the last counts.
  TempFolder dir;
  WriteFileBytes(dir / "pf.jww", sample::PartFiguresSampleBytes());
  EXPECT_EQ(Cli({"render", "--width", "100", Utf8(dir / "pf.jww"), "--width=300", Utf8(dir / "p.svg")}).code, 0);
  EXPECT_NE(ReadFileBytes(dir / "p.svg").find("width=\"300\""), std::string::npos);
}

// What is wrong with the options is said in one line of one wording, whichever the command, with
// exit code 2, before anything is read or written.
TEST(CliOptions, AnUnknownOptionOrAMissingValueIsOneUsageWording) {
  TempFolder dir;
  WriteFileBytes(dir / "pf.jww", sample::PartFiguresSampleBytes());
  fs::create_directory(dir / "out");
  const std::string in = Utf8(dir / "pf.jww"), out = Utf8(dir / "out"), svg = Utf8(dir / "p.svg");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  std::vector<Case> cases;
  for (const cli::Command& command : cli::Commands()) {
    const std::string name(command.name);
    for (const std::string option : {"--no-such-option", "--no-such=1", "-z"})
      cases.push_back({{name, option, in, svg}, "unknown option \"" + option + "\" for " + name});
    // After the operands as before them.
    cases.push_back({{name, in, svg, "--no-such-option"}, "unknown option \"--no-such-option\" for " + name});
  }
  const std::string dest = "--dest needs a destination: desktop, documents, source or a folder";
  const std::string jobs = "--jobs needs a number of files to convert at once";
  const std::string report = "--report needs the name of a file to write";
  const std::string width = "--width needs a number of pixels";
  const std::vector<Case> values = {
      {{"convert", in, "--dest"}, dest},
      {{"convert", "--dest=", in}, dest},
      {{"convert", "--dest", "", in}, dest},
      {{"convert", "--dest", out, in, "--jobs"}, jobs},
      {{"convert", "--dest", out, "--jobs=", in}, jobs},
      {{"convert", "--dest", out, in, "--report"}, report},
      // Not "--report" followed by its file: the drawing after it is not taken for the report's name.
      {{"convert", "--dest", out, "--report=", in}, report},
      {{"render", in, svg, "--width"}, width},
      {{"render", "--width=", in, svg}, width},
      // A value may begin with a dash: it is the option's value all the same.
      {{"render", "--width", "-5", in, svg}, "--width takes a whole number of pixels from 1 to 20000, not \"-5\""},
      {{"convert", "--recursive=no", "--dest", out, in}, "--recursive takes no value"},
      {{"convert", "--recursive=", "--dest", out, in}, "--recursive takes no value"},
      {{"info", "--json=yes", in}, "--json takes no value"},
      {{"render", "--expand=1", in, svg}, "--expand takes no value"},
      // Before any command: the program's own options are --help and --version.
      {{"--no-such-option", "info", in}, "unknown option \"--no-such-option\""},
  };
  cases.insert(cases.end(), values.begin(), values.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, UsageLine(c.says));
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(ReadFileBytes(dir / "pf.jww") == sample::PartFiguresSampleBytes());
  EXPECT_TRUE(fs::is_empty(dir / "out"));
  EXPECT_FALSE(fs::exists(dir / "p.svg"));
}

// After "--" every argument is an operand, a second "--" too; "-" alone and a name beginning with
// "/" are operands anywhere, on every system.
TEST(CliOptions, DoubleDashEndsTheOptions) {
  TempFolder dir;
  const std::string out = Utf8(dir.path());
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {{"convert", "--dest", out, "--", "--recursive"}, 0, "quorrin-cli: --recursive: skipped: not a .jww file\n"},
      {{"expand", "--", "--help", "o.jww"}, 1, "quorrin-cli: --help: no such file\n"},
      {{"info", "--", "--json"}, 1, "quorrin-cli: --json: no such file\n"},
      {{"info", "--", "--"}, 1, "quorrin-cli: --: no such file\n"},
      {{"info", "-"}, 1, "quorrin-cli: -: no such file\n"},
      {{"info", "/no-such-drawing.jww"}, 1, "quorrin-cli: /no-such-drawing.jww: no such file\n"},
      {{"render", "--", "--expand", "p.svg"}, 1, "quorrin-cli: --expand: no such file\n"},
      {{"resave", "--", "-h", "o.jww"}, 1, "quorrin-cli: -h: no such file\n"},
      {{"restore", "--", "--dry-run"}, 0, "quorrin-cli: --dry-run: skipped: not a .jww file\n"},
  };
  std::set<std::string> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    covered.insert(c.args[0]);
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.find("Usage:"), std::string::npos) << r.out;
  }
  for (const cli::Command& command : cli::Commands()) EXPECT_TRUE(covered.contains(std::string(command.name))) << command.name;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Every command shows its help, made from its declaration, on --help or -h anywhere among its
// options; the program's help lists every command with every option.
TEST(CliOptions, EveryCommandHasItsHelp) {
  const CliRun program = Cli({"--help"});
  EXPECT_EQ(program.code, 0);
  for (const cli::Command& command : cli::Commands()) {
    const std::string name(command.name);
    SCOPED_TRACE(name);
    const std::size_t listed = program.out.find("\n  " + name + " ");
    ASSERT_NE(listed, std::string::npos) << program.out;
    const std::string usage = program.out.substr(listed, program.out.find('\n', listed + 1) - listed);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {name, "--help"}, {name, "-h"}, {name, "a.jww", "--no-such-option", "--help"}, {name, "--help", "--no-such-option"}}) {
      const CliRun r = Cli(args);
      EXPECT_EQ(r.code, 0) << args.back();
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(r.out.starts_with("Usage: quorrin-cli " + name + " ")) << r.out;
      EXPECT_NE(r.out.find("\n  --help "), std::string::npos) << r.out;
    }
    const std::string help = Cli({name, "--help"}).out;
    for (const cli::CommandOption& o : command.options) {
      const std::string spelled = "--" + std::string(o.name);
      EXPECT_NE(help.find("\n  " + spelled), std::string::npos) << spelled << " is not described:\n" << help;
      EXPECT_NE(usage.find("[" + spelled), std::string::npos) << spelled << " is not in " << usage;
    }
  }
}

}  // namespace
}  // namespace quorrin::test
