// A 64-bit fingerprint of bytes (FNV-1a): tells a file's or an image's bytes from those of any other
// put in their place by a fault or by another program, without keeping a copy of them.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorrin {

inline std::uint64_t Fingerprint(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3u;
  }
  return h;
}

}  // namespace quorrin
