// Comparing a file with the bytes meant for it a piece at a time, over a file held in memory
// whose reads are counted.
#include "platform/compare_to_end.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quorrin::test {
namespace {

constexpr std::size_t kPiece = 256 << 10;

struct CountedFile {
  std::string bytes;
  int reads = 0;
  SystemResult operator()(std::uint64_t offset, void* data, std::size_t n, std::size_t& got) {
    ++reads;
    got = offset >= bytes.size() ? 0 : std::min(n, bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(data, bytes.data() + offset, got);
    return {};
  }
};

// Stopping at the first difference reads no further than the piece that holds it; reading to the
// end reads the whole file, for its size. A file of whole pieces takes one read more, which finds
// its end.
TEST(CompareToEnd, StopsAtTheFirstDifferenceOnlyWhenAskedTo) {
  const std::string meant(3 * kPiece + 10, 'a');
  std::string early = meant;
  early[5] = 'b';
  struct Case {
    const char* what;
    std::string onDisk;
    CompareUntil until;
    bool same;
    int reads;
  };
  const Case cases[] = {
      {"same, to the end", meant, CompareUntil::kEnd, true, 4},
      {"same, until a difference", meant, CompareUntil::kFirstDifference, true, 4},
      {"differs early, to the end", early, CompareUntil::kEnd, false, 4},
      {"differs early, until a difference", early, CompareUntil::kFirstDifference, false, 1},
      {"whole pieces", meant.substr(0, 2 * kPiece), CompareUntil::kEnd, false, 3},
  };
  std::string chunk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountedFile file{c.onDisk};
    FileComparison result;
    ASSERT_TRUE(CompareToEnd(file, meant, chunk, result, c.until));
    EXPECT_EQ(result.same, c.same);
    EXPECT_EQ(file.reads, c.reads);
    if (c.until == CompareUntil::kEnd) {
      EXPECT_EQ(result.size, c.onDisk.size());
    }
  }
}

// A read that fails is the comparison's failure, not a difference.
TEST(CompareToEnd, AReadThatFailsIsReported) {
  std::string chunk;
  FileComparison result;
  const SystemResult read = CompareToEnd(
      [](std::uint64_t, void*, std::size_t, std::size_t& got) {
        got = 0;
        return MakeSystemError(SystemErrorKind::kOther);
      },
      "meant", chunk, result);
  EXPECT_FALSE(read.ok());
  EXPECT_FALSE(result.same);
}

}  // namespace
}  // namespace quorrin::test
