/*
 * Checks the two buffer writers by running each on an 8-byte array pre-filled with a marker, then
 * comparing the whole array, so a byte written too far shows up as well as a wrong one.
 */
#include "util/buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quorrin {
namespace {

using Buffer = std::array<std::uint8_t, 8>;
// No case writes this value, so a byte that still holds it was left alone.
constexpr std::uint8_t kUntouched = 0xEE;

// The head must fit in 8 bytes, as the loop has no bounds check; "ab" gives 61 62 and six EE.
Buffer Filled(std::string_view head) {
  Buffer b;
  b.fill(kUntouched);
  for (std::size_t i = 0; i < head.size(); ++i) b[i] = static_cast<std::uint8_t>(head[i]);
  return b;
}

TEST(Buffer, CopyTextToBufferCopiesAtMostTheTextAndNoTerminator) {
  struct Case {
    std::string text;
    std::int32_t n;
    std::string written;
  };
  // The minimum int32 has no positive counterpart in 32 bits, so its magnitude cannot come from
  // plain negation.
  const std::vector<Case> cases = {
      {"abcdef", 3, "abc"},
      {"abcdef", -3, "abc"},  // a negative count counts by its magnitude
      {"ab", 6, "ab"},
      {"ab", -6, "ab"},
      {"abc", 0, ""},
      {"", 5, ""},
      {"ab", std::numeric_limits<std::int32_t>::min(), "ab"},
      {"\x90\x5E" "x", 1, "\x90"},  // byte-wise: half of "真" when the count says so
  };
  for (const Case& c : cases) {
    Buffer b = Filled("");
    CopyTextToBuffer(b.data(), c.text, c.n);
    EXPECT_EQ(b, Filled(c.written)) << '"' << c.text << "\" n " << c.n;
  }
}

TEST(Buffer, FillBufferSetsOnlyAPositiveCount) {
  // Built by count because a literal "\0\0\0" would convert to an empty string.
  const std::vector<std::pair<std::int32_t, std::string>> cases = {
      {3, std::string(3, '\0')},
      {8, std::string(8, '\0')},
      {0, ""},
      {-1, ""},
      {std::numeric_limits<std::int32_t>::min(), ""},
  };
  for (const auto& [n, written] : cases) {
    Buffer b = Filled("");
    FillBuffer(b.data(), 0, n);
    EXPECT_EQ(b, Filled(written)) << "n " << n;
  }
  // A non-zero value shows that the fill byte is really used.
  Buffer b = Filled("");
  FillBuffer(b.data(), 0x20, 2);
  EXPECT_EQ(b, Filled("  "));
}

}  // namespace
}  // namespace quorrin
