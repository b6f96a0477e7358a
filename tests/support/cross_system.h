// Results that Linux and Windows must compute alike, to the last bit. The Linux build writes
// them into its build folder; the Windows build, run after it by the test command, compares its
// own with those, line by line (tests/CMakeLists.txt, quorrin_cross_system).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/same_bits.h"
#include "support/system_fixtures.h"

namespace quorrin::test {

inline std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Linux: writes the lines as `name`; Windows: expects the lines the Linux build wrote.
inline void SameOnEverySystem(const std::string& name, const std::vector<std::string>& lines) {
  ASSERT_FALSE(lines.empty()) << name << ": nothing to compare";
#ifdef QUORRIN_CROSS_SYSTEM_EXPECTED
  const std::filesystem::path file = U8Path(QUORRIN_CROSS_SYSTEM_EXPECTED) / (name + ".txt");
  ASSERT_TRUE(std::filesystem::is_regular_file(file))
      << "no results from the Linux build at " << Utf8(file) << ": the test command runs the Linux tests first, which write them";
  std::ifstream in(file, std::ios::binary);
  std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(JoinedLines(lines), expected) << name << ": this build computes otherwise than the Linux build";
#else
  const std::filesystem::path folder = U8Path(QUORRIN_CROSS_SYSTEM_DIR);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (name + ".txt");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << JoinedLines(lines);
  }
  std::ifstream in(file, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, JoinedLines(lines)) << "the results for the Windows build were not written to " << Utf8(file);
#endif
}

}  // namespace quorrin::test
