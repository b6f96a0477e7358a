// Code page 932 by tables: the conversions of text_encoding.h for a side whose system has no
// code page 932 converter that gives iconv's results (Windows, whose own table differs in a few
// places, and the browser, which has none). Each side fills the tables; invalid input is stepped
// over as iconv steps over it on Linux: one byte of code page 932, one whole character (or what
// looks like one) of UTF-8 or UTF-16, each replaced by U+FFFD or "？".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin::cp932 {

constexpr std::uint16_t kNone = 0xFFFF;  // no character / no code (U+FFFF is no character of code page 932)

struct Tables {
  std::array<std::uint16_t, 256> single;  // byte -> UTF-16 unit, kNone when not a character alone
  std::array<bool, 256> lead{};            // the first byte of some two-byte code
  std::vector<std::uint16_t> pair;         // (lead << 8 | trail) -> UTF-16 unit, kNone when invalid
  std::vector<std::uint16_t> encode;       // UTF-16 unit -> code (< 0x100: one byte), kNone when none

  Tables() : pair(0x10000, kNone), encode(0x10000, kNone) { single.fill(kNone); }
};

std::string ToUtf8(const Tables& t, std::string_view text);
std::u16string ToUtf16(const Tables& t, std::string_view text, bool* lossless);
std::string FromUtf8(const Tables& t, std::string_view utf8, bool* lossless);
std::string FromUtf16(const Tables& t, std::u16string_view utf16, bool* lossless);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace quorrin::cp932
