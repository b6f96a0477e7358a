// Code page 932 through the system's own MultiByteToWideChar and WideCharToMultiByte.
//
// Written drawings must be byte for byte the same on Windows and Linux, so these conversions give
// exactly what the Linux side (iconv's CP932) gives, substitutes included. The system is asked
// once for every code, into the tables of cp932_tables.h; the few codes where Microsoft's table and
// iconv's differ are then set as iconv has them, and the tables do the converting.
#include <windows.h>

#include <array>
#include <cstdint>

#include "platform/cp932_tables.h"
#include "platform/text_encoding.h"

namespace quorrin {

namespace {

constexpr UINT kCodePage = 932;
using cp932::kNone;

// Where the two tables part: characters that iconv encodes and Microsoft's table does not (the
// spellings of EUC-JP text that iconv takes as well), and codes that only Microsoft's table has.
struct ExtraEncoding {
  char16_t unicode;
  std::uint16_t code;  // one byte when < 0x100
};
constexpr std::array<ExtraEncoding, 9> kOnlyIconvEncodes = {{
    {u'\u00A2', 0x8191},  // ¢
    {u'\u00A3', 0x8192},  // £
    {u'\u00A5', 0x5C},    // ¥ as the yen sign of JIS X 0201
    {u'\u00AC', 0x81CA},  // ¬
    {u'\u2014', 0x815C},  // em dash
    {u'\u2016', 0x8161},  // double vertical line
    {u'\u203E', 0x7E},    // overline as in JIS X 0201
    {u'\u2212', 0x817C},  // minus sign
    {u'\u301C', 0x8160},  // wave dash
}};
constexpr unsigned char kOnlyMicrosoftDecodes = 0x80;  // Microsoft reads it as U+0080; iconv refuses it
constexpr std::array<char16_t, 5> kOnlyMicrosoftEncodes = {u'\u0080', u'\uF8F0', u'\uF8F1', u'\uF8F2', u'\uF8F3'};

// The system's table for every code, then set where it parts from iconv's.
cp932::Tables SystemTables() {
  cp932::Tables t;
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    wchar_t out[2];
    t.single[b] = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2) == 1 ? static_cast<std::uint16_t>(out[0]) : kNone;
  }
  t.single[kOnlyMicrosoftDecodes] = kNone;
  for (int l = 0x80; l < 256; ++l) {
    if (t.single[l] != kNone) continue;
    for (int c = 0; c < 256; ++c) {
      const char in[2] = {static_cast<char>(l), static_cast<char>(c)};
      wchar_t out[2];
      if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, in, 2, out, 2) == 1) {
        t.pair[static_cast<std::size_t>(l << 8 | c)] = static_cast<std::uint16_t>(out[0]);
        t.lead[l] = true;
      }
    }
  }
  for (int u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u < 0xE000) continue;  // surrogates are no characters of their own
    const wchar_t in = static_cast<wchar_t>(u);
    char out[4];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &in, 1, out, sizeof out, nullptr, &usedDefault);
    if (usedDefault || n < 1 || n > 2) continue;
    t.encode[u] = n == 1 ? static_cast<unsigned char>(out[0])
                         : static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]));
  }
  for (const char16_t c : kOnlyMicrosoftEncodes) t.encode[c] = kNone;
  for (const ExtraEncoding& e : kOnlyIconvEncodes) t.encode[e.unicode] = e.code;
  return t;
}

const cp932::Tables& TheTables() {
  static const cp932::Tables tables = SystemTables();
  return tables;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view text) { return cp932::ToUtf8(TheTables(), text); }
std::u16string Cp932ToUtf16(std::string_view text, bool* lossless) { return cp932::ToUtf16(TheTables(), text, lossless); }
std::string Utf8ToCp932(std::string_view utf8, bool* lossless) { return cp932::FromUtf8(TheTables(), utf8, lossless); }
std::string Utf16ToCp932(std::u16string_view utf16, bool* lossless) { return cp932::FromUtf16(TheTables(), utf16, lossless); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return cp932::Utf16ToUtf8(utf16); }

}  // namespace quorrin
