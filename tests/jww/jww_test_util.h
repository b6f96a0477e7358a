// Small helpers shared by the format tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jww/jww_file.h"
#include "jww/model.h"
#include "support/system_fixtures.h"

namespace quorrin::test {

inline std::string ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads a drawing from bytes; the assertion names the reason when it fails.
inline ::testing::AssertionResult Reads(TJwwData& d, const std::string& bytes) {
  const DrawingResult read = ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (read) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the drawing was not read: " << read.message;
}

// The bytes of the drawing written in `version`; a failed write fails the test.
inline std::string Written(const TJwwData& d, std::int32_t version) {
  WrittenDrawing w = WriteDrawing(d, version);
  EXPECT_TRUE(w.result.ok()) << w.result.message;
  return std::move(w.bytes);
}

// A folder of the test's own, removed at the end.
class TempFolder {
 public:
  TempFolder() : path_(MakeTempFolder()) {}
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / U8Path(name); }

 private:
  std::filesystem::path path_;
};

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::filesystem::path& folder) { return NamesIn(folder); }

}  // namespace quorrin::test
