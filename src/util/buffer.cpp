#include "util/buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quorrin {

void CopyTextToBuffer(std::uint8_t* buffer, std::string_view text, std::int32_t n) {
  // In 64 bits, because the magnitude of the most negative 32-bit count does not fit 32 bits.
  const std::int64_t wanted = std::llabs(static_cast<std::int64_t>(n));
  const auto k = static_cast<std::size_t>(std::min<std::int64_t>(wanted, static_cast<std::int64_t>(text.size())));
  if (k > 0) std::memcpy(buffer, text.data(), k);
}

void FillBuffer(std::uint8_t* buffer, std::uint8_t value, std::int32_t n) {
  if (n > 0) std::memset(buffer, value, static_cast<std::size_t>(n));
}

}  // namespace quorrin
