// Code page 932 through the system's own MultiByteToWideChar and WideCharToMultiByte.
//
// Written drawings must be byte for byte the same on Windows and Linux, so these conversions give
// exactly what the Linux side (iconv's CP932) gives, substitutes included. The system is asked
// once for every code, into two tables; the few codes where Microsoft's table and iconv's differ
// are then set as iconv has them, and the tables do the converting. Invalid input is stepped over
// as the Linux side steps over it: one byte of code page 932, one whole character (or what looks
// like one) of UTF-8 or UTF-16.
#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/text_encoding.h"

namespace quorrin {

namespace {

constexpr UINT kCodePage = 932;
constexpr char16_t kReplacement = u'\uFFFD';
constexpr std::uint16_t kNone = 0xFFFF;  // no character / no code in the tables (U+FFFF is no character of code page 932)
constexpr std::string_view kCp932Substitute = "\x81\x48";  // "？"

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

struct Tables {
  std::array<std::uint16_t, 256> single{};         // byte -> UTF-16, kNone when not a character alone
  std::array<bool, 256> lead{};                    // the first byte of a two-byte code
  std::vector<std::uint16_t> pair;                 // (lead << 8 | trail) -> UTF-16, kNone when invalid
  std::vector<std::uint16_t> encode;               // UTF-16 unit -> code (< 0x100: one byte), kNone when none

  Tables() : pair(0x10000, kNone), encode(0x10000, kNone) {
    for (int b = 0; b < 256; ++b) {
      const char in = static_cast<char>(b);
      wchar_t out[2];
      single[b] = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2) == 1 ? static_cast<std::uint16_t>(out[0]) : kNone;
    }
    single[kOnlyMicrosoftDecodes] = kNone;
    for (int l = 0x80; l < 256; ++l) {
      if (single[l] != kNone) continue;
      for (int t = 0; t < 256; ++t) {
        const char in[2] = {static_cast<char>(l), static_cast<char>(t)};
        wchar_t out[2];
        if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, in, 2, out, 2) == 1) {
          pair[static_cast<std::size_t>(l << 8 | t)] = static_cast<std::uint16_t>(out[0]);
          lead[l] = true;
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
      encode[u] = n == 1 ? static_cast<unsigned char>(out[0])
                         : static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]));
    }
    for (const char16_t c : kOnlyMicrosoftEncodes) encode[c] = kNone;
    for (const ExtraEncoding& e : kOnlyIconvEncodes) encode[e.unicode] = e.code;
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

// Code page 932 to UTF-16 units, each handed to `emit`; false when something was substituted.
template <class Emit>
bool Decode(std::string_view in, Emit emit) {
  const Tables& t = TheTables();
  bool lossless = true;
  for (std::size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (t.single[b] != kNone) {
      emit(static_cast<char16_t>(t.single[b]));
      ++i;
      continue;
    }
    if (t.lead[b] && i + 1 < in.size()) {
      const std::uint16_t c = t.pair[static_cast<std::size_t>(b << 8 | static_cast<unsigned char>(in[i + 1]))];
      if (c != kNone) {
        emit(static_cast<char16_t>(c));
        i += 2;
        continue;
      }
    }
    emit(kReplacement);
    lossless = false;
    ++i;
  }
  return lossless;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Appends a character's code page 932 bytes, or the substitute for kNone; false for the substitute.
bool AppendCode(std::string& out, std::uint16_t code) {
  if (code == kNone) {
    out += kCp932Substitute;
    return false;
  }
  if (code >= 0x100) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
  return true;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// One UTF-8 character at the start of `s`, checked as strictly as iconv checks it (no overlong
// forms, no surrogates, nothing past U+10FFFF); its length, or 0 when it is not valid.
std::size_t DecodeUtf8(std::string_view s, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n;
  char32_t min;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = c << 6 | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

// How far an invalid UTF-8 sequence is stepped over: its first byte and the continuation bytes
// after it, as the Linux side does.
std::size_t Utf8StepOver(std::string_view s) {
  std::size_t n = 1;
  while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2 + 8);
  Decode(cp932, [&](char16_t u) { AppendUtf8(out, u); });  // code page 932 has no character beyond the BMP
  return out;
}

std::u16string Cp932ToUtf16(std::string_view cp932, bool* lossless) {
  std::u16string out;
  out.reserve(cp932.size());
  const bool ok = Decode(cp932, [&](char16_t u) { out += u; });
  if (lossless) *lossless = ok;
  return out;
}

std::string Utf8ToCp932(std::string_view utf8, bool* lossless) {
  const Tables& t = TheTables();
  std::string out;
  out.reserve(utf8.size());
  bool ok = true;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8(utf8.substr(i), c);
    if (n == 0) {
      ok = AppendCode(out, kNone) && ok;
      i += Utf8StepOver(utf8.substr(i));
      continue;
    }
    ok = AppendCode(out, c < 0x10000 ? t.encode[c] : kNone) && ok;
    i += n;
  }
  if (lossless) *lossless = ok;
  return out;
}

std::string Utf16ToCp932(std::u16string_view utf16, bool* lossless) {
  const Tables& t = TheTables();
  std::string out;
  out.reserve(utf16.size() * 2);
  bool ok = true;
  for (std::size_t i = 0; i < utf16.size();) {
    const char16_t u = utf16[i];
    // A surrogate pair is one character beyond the BMP, which code page 932 cannot hold; a lone
    // surrogate is stepped over alone.
    const std::size_t n = IsHigh(u) && i + 1 < utf16.size() && IsLow(utf16[i + 1]) ? 2 : 1;
    ok = AppendCode(out, n == 1 && !IsHigh(u) && !IsLow(u) ? t.encode[u] : kNone) && ok;
    i += n;
  }
  if (lossless) *lossless = ok;
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (IsHigh(u) && i + 1 < utf16.size() && IsLow(utf16[i + 1])) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, IsHigh(u) || IsLow(u) ? kReplacement : u);
    }
  }
  return out;
}

}  // namespace quorrin
