// quorrin-cli render: SVG always, PNG where the build has Qt, the options and their errors, and a
// picture that cannot be written leaves no file behind.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_command.h"
#ifdef QUORRIN_TEST_PNG_MODULE
#include "cli/png_picture.h"
#include "render_qt/png_module.h"
#include "support/system_fixtures.h"
#endif
#include "jww_test_util.h"
#include "part_figures_sample.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int code;
  std::string out, err;
};

Ran Render(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  std::vector<std::string> all = {"render"};
  all.insert(all.end(), args.begin(), args.end());
  const int code = cli::RunCli(all, {out, err});
  return {code, out.str(), err.str()};
}

TEST(CliRender, DrawsTheSampleAsSvgBeforeAndAfterItsConversion) {
  TempFolder dir;
  const fs::path in = dir / "pf.jww";
  WriteFileBytes(in, sample::PartFiguresSampleBytes());
  const Ran before = Render({Utf8(in), Utf8(dir / "before.svg")});
  const Ran after = Render({"--expand", "--width", "800", Utf8(in), Utf8(dir / "after.SVG")});
  ASSERT_EQ(before.code, 0) << before.err;
  ASSERT_EQ(after.code, 0) << after.err;
  EXPECT_EQ(before.out, Utf8(dir / "before.svg") + ": 22 lines and curves, 2 solids, 4 points, 6 texts\n");
  const std::string svg = ReadFileBytes(dir / "before.svg");
  EXPECT_NE(svg.find("width=\"1200\""), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir / "after.SVG").find("width=\"800\""), std::string::npos);
  EXPECT_NE(svg.find(">PLAN 1:50</text>"), std::string::npos);
  EXPECT_NE(svg.find("d=\"M0 0 L6000 0\""), std::string::npos) << "the room's first wall, y turned over";
  EXPECT_EQ(fs::file_size(in), sample::PartFiguresSampleBytes().size()) << "the drawing itself is not touched";
}

#ifdef QUORRIN_TEST_PNG
TEST(CliRender, WritesPng) {
  TempFolder dir;
  WriteFileBytes(dir / "pf.jww", sample::PartFiguresSampleBytes());
  const Ran r = Render({"--width", "300", Utf8(dir / "pf.jww"), Utf8(dir / "pf.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string png = ReadFileBytes(dir / "pf.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The header chunk: IHDR, then the width and height, big-endian.
  const auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(u32(16), 300u);
  EXPECT_GT(u32(20), 0u);
  EXPECT_GT(png.size(), 1000u) << "a picture with something drawn in it";
}
#endif

#ifdef QUORRIN_TEST_PNG_MODULE
// The program quorrin-cli starts without Qt: its PNG painter is a module of its own, loaded only
// for a PNG picture. The program in the build finds the module beside itself; a copy of the
// program alone still draws SVG, and refuses a PNG, writing nothing.
TEST(CliRender, AsAProgramItLoadsThePngPainterOnlyForAPngPicture) {
  const std::string program = ReadFileBytes(QUORRIN_CLI_PATH);
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.find("libQt6"), std::string::npos) << "the program itself names no Qt library";

  TempFolder dir;
  WriteFileBytes(dir / "pf.jww", sample::PartFiguresSampleBytes());
  EXPECT_EQ(RunProgram(QUORRIN_CLI_PATH, {"render", "--width", "200", Utf8(dir / "pf.jww"), Utf8(dir / "pf.png")}, dir / "out"), 0)
      << ReadFileBytes(dir / "out");
  EXPECT_EQ(ReadFileBytes(dir / "pf.png").substr(0, 8), "\x89PNG\r\n\x1a\n");

  const fs::path alone = dir / "alone" / fs::path(QUORRIN_CLI_PATH).filename();
  fs::create_directories(alone.parent_path());
  fs::copy_file(QUORRIN_CLI_PATH, alone);
  EXPECT_EQ(RunProgram(alone, {"render", Utf8(dir / "pf.jww"), Utf8(dir / "alone.svg")}, dir / "out"), 0) << ReadFileBytes(dir / "out");
  EXPECT_TRUE(fs::exists(dir / "alone.svg"));
  EXPECT_EQ(RunProgram(alone, {"render", Utf8(dir / "pf.jww"), Utf8(dir / "alone.png")}, dir / "out"), 1);
  EXPECT_FALSE(fs::exists(dir / "alone.png"));
}

// Without its module (here: in this test program, with the painter linked in set aside), a PNG is
// refused with the reason, and nothing is written.
TEST(CliRender, APngWithoutItsPainterIsRefusedWithTheReason) {
  TempFolder dir;
  WriteFileBytes(dir / "pf.jww", sample::PartFiguresSampleBytes());
  cli::PaintPngWith(nullptr);
  const Ran r = Render({Utf8(dir / "pf.jww"), Utf8(dir / "pf.png")});
  cli::PaintPngWith(&quorrin_write_png_1);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(Utf8(dir / "pf.png") + ": the PNG painter cannot be loaded: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(render::kPngModuleFile), std::string::npos) << "the file looked for: " << r.err;
  EXPECT_FALSE(fs::exists(dir / "pf.png"));
}
#endif

// Forty blocks each inserting the next twice, under a line of the drawing: what they would show
// has no end (2^40 inserts), so drawing stops at the most one picture draws and says so. The
// blocks hold only inserts, so that what was drawn stays a small picture.
TEST(CliRender, ADrawingThatShowsWithoutEndStopsAndSaysSo) {
  TempFolder dir;
  JwwFile f(600);
  f.Entities(2).Line(0, 0, 10, 0).Insert(1, 0, 0);
  f.BlockDefs(40);
  for (std::uint32_t i = 1; i < 40; ++i) f.BlockDef(i, "level" + std::to_string(i), 2).Insert(i + 1, 0, 1).Insert(i + 1, 1, 1);
  f.BlockDef(40, "last", 1).Line(0, 0, 1, 1);
  WriteFileBytes(dir / "deep.jww", f.b.data);
  const Ran r = Render({Utf8(dir / "deep.jww"), Utf8(dir / "deep.svg")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(": 1 lines and curves, 0 solids, 0 points, 0 texts\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  note: drawing stopped after 2000000 entities, the most one picture draws; 1 entities of the drawing were "
                       "drawn in part or not at all\n"),
            std::string::npos)
      << r.out;
  EXPECT_LT(fs::file_size(dir / "deep.svg"), 10000u);
}

TEST(CliRender, OptionsAndFailures) {
  TempFolder dir;
  WriteFileBytes(dir / "pf.jww", sample::PartFiguresSampleBytes());
  WriteFileBytes(dir / "bad.jww", "not a drawing");
  const std::string in = Utf8(dir / "pf.jww"), out = Utf8(dir / "p.svg");
  const struct {
    std::vector<std::string> args;
    int code;
    const char* err;
  } cases[] = {
      {{in}, 2, "render takes a drawing and a picture"},
      {{in, Utf8(dir / "p.pdf")}, 2, "must end in .svg or .png"},
      {{"--width", "0", in, out}, 2, "--width takes a whole number of pixels from 1 to 20000, not \"0\""},
      {{"--width", "wide", in, out}, 2, "not \"wide\""},
      {{in, out, "--width"}, 2, "--width needs a number"},
      {{"--zoom", in, out}, 2, "unknown option \"--zoom\""},
      {{Utf8(dir / "bad.jww"), out}, 1, "bad.jww"},
      {{in, Utf8(dir / "missing" / "p.svg")}, 1, "cannot create a file in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Ran r = Render(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(out)) << "no picture from a failed command";
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(Utf8(e.path().filename()));
  EXPECT_EQ(names.size(), 2u) << "and no temporary file";
}

}  // namespace
}  // namespace quorrin::test
