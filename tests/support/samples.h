// Where the tests find drawings: the real ones shared beside the project, and our own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quorrin::test {

inline std::filesystem::path SharedSamples() { return QUORRIN_SHARED_SAMPLES; }
inline std::filesystem::path ProjectSamples() { return QUORRIN_PROJECT_SAMPLES; }

// The path of a real drawing, or an empty path when the shared samples are absent.
inline std::filesystem::path SharedSample(const std::string& name) {
  const std::filesystem::path p = SharedSamples() / name;
  return std::filesystem::exists(p) ? p : std::filesystem::path();
}

}  // namespace quorrin::test

// Skips the test with a clear message when the shared real drawings are not there.
#define QUORRIN_REQUIRE_SAMPLE(var, name)                                                             \
  const std::filesystem::path var = ::quorrin::test::SharedSample(name);                              \
  if (var.empty()) GTEST_SKIP() << "the shared sample drawing " << (name) << " is not in "           \
                                << ::quorrin::test::SharedSamples() << "; skipping"
