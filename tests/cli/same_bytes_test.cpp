// Same bytes on both systems: every drawing converted, expanded and resaved, from the shared
// real drawings, the bundled sample and a few spelled ones, is hashed. The Linux build writes the
// list of hashes into its build folder; the Windows build, run after it by the test command,
// compares its own list with that one, line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "cli_run.h"
#include "jww_test_util.h"
#include "run_fixtures.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

std::string Hash(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  static const char kHex[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) s[static_cast<std::size_t>(i)] = kHex[h & 15];
  return s;
}

// A version 700 drawing with a part figure, Japanese names and a bound image that a text shows.
std::string DrawingWithImage() {
  JwwFile d(700);
  TextSpec picture;
  picture.text = "^@BM%temp%\x90\x7d.bmp,100,100,0,0,1,0";  // 図.bmp
  d.Entities(3).Text(picture).Insert(1, 0, 0).Line(0, 0, 3, 4);
  d.BlockDefs(1).BlockDef(1, "\x94\xe0@@SFIGORGFLAG@@1", 1).Line(0, 0, 5, 5);  // 扉
  d.Images({{"\x90\x7d.bmp", std::string("BM\0\x01\x02image", 10)}, {"unused.bmp", "not shown"}});
  return d.b.data;
}

// The drawings hashed: name -> bytes.
std::vector<std::pair<std::string, std::string>> Inputs() {
  std::vector<std::pair<std::string, std::string>> inputs;
  std::error_code ec;
  std::vector<fs::path> shared;
  for (fs::directory_iterator it(SharedSamples(), ec), end; !ec && it != end; it.increment(ec))
    if (HasJwwExtension(it->path())) shared.push_back(it->path());
  std::sort(shared.begin(), shared.end());
  for (const fs::path& p : shared) inputs.emplace_back("shared/" + Utf8(p.filename()), ReadFileBytes(p));
  inputs.emplace_back("project/part-figures.jww", ReadFileBytes(ProjectSamples() / "part-figures.jww"));
  inputs.emplace_back("fixture/part-figure-600.jww", PartFigureDrawing(600, 1.5));
  inputs.emplace_back("fixture/part-figure-700.jww", PartFigureDrawing(700, -2.25));
  inputs.emplace_back("fixture/image-700.jww", DrawingWithImage());
  return inputs;
}

// One line per drawing and command: "NAME COMMAND HASH SIZE", or "NAME COMMAND failed CODE".
std::vector<std::string> HashEveryOutput() {
  std::vector<std::string> lines;
  for (const auto& [name, bytes] : Inputs()) {
    TempFolder dir;
    fs::create_directory(dir / "out");
    const fs::path in = dir / "in.jww";
    WriteFileBytes(in, bytes);
    const struct {
      const char* command;
      std::vector<std::string> args;
      fs::path output;
    } runs[] = {
        {"convert", {"convert", "--jobs", "1", "--dest", Utf8(dir / "out"), Utf8(in)}, dir / "out" / "in.jww"},
        {"expand", {"expand", Utf8(in), Utf8(dir / "expanded.jww")}, dir / "expanded.jww"},
        {"resave", {"resave", Utf8(in), Utf8(dir / "resaved.jww")}, dir / "resaved.jww"},
    };
    for (const auto& r : runs) {
      const CliRun run = Cli(r.args);
      const std::string out = ReadFileBytes(r.output);
      lines.push_back(name + " " + r.command + " " +
                      (run.code == 0 ? Hash(out) + " " + std::to_string(out.size()) : "failed " + std::to_string(run.code)));
    }
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

#ifdef QUORRIN_SAME_BYTES_EXPECTED
TEST(SameBytes, EveryOutputEqualsWhatTheLinuxBuildWrote) {
  const fs::path expectedFile = U8Path(QUORRIN_SAME_BYTES_EXPECTED);
  ASSERT_TRUE(fs::is_regular_file(expectedFile)) << "no hashes from the Linux build at " << Utf8(expectedFile)
                                                 << ": the test command runs the Linux tests first, which write them";
  std::vector<std::string> expected;
  std::istringstream text(ReadFileBytes(expectedFile));
  for (std::string line; std::getline(text, line);)
    if (!line.empty()) expected.push_back(line);
  const std::vector<std::string> lines = HashEveryOutput();
  EXPECT_EQ(Joined(lines), Joined(expected));
  EXPECT_GE(lines.size(), 12u);
}
#else
TEST(SameBytes, WritesTheHashesOfEveryOutputForTheWindowsBuild) {
  const std::vector<std::string> lines = HashEveryOutput();
  // The bundled sample and the spelled drawings are always there and convert.
  for (const char* name : {"project/part-figures.jww", "fixture/part-figure-600.jww", "fixture/image-700.jww"})
    for (const char* command : {"convert", "expand", "resave"}) {
      const std::string prefix = std::string(name) + " " + command + " ";
      const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
      ASSERT_NE(it, lines.end()) << prefix;
      EXPECT_EQ(it->find("failed"), std::string::npos) << *it;
    }
  WriteFileBytes(QUORRIN_SAME_BYTES_FILE, Joined(lines));
  EXPECT_EQ(ReadFileBytes(QUORRIN_SAME_BYTES_FILE), Joined(lines));
}
#endif

}  // namespace
}  // namespace quorrin::test
