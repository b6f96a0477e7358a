#include "platform/cp932_tables.h"

namespace quorrin::cp932 {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr std::string_view kCp932Substitute = "\x81\x48";  // "？"

// Code page 932 to UTF-16 units, each handed to `emit`; false when something was substituted.
template <class Emit>
bool Decode(const Tables& t, std::string_view in, Emit emit) {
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

std::string ToUtf8(const Tables& t, std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2 + 8);
  Decode(t, text, [&](char16_t u) { AppendUtf8(out, u); });  // code page 932 has no character beyond the BMP
  return out;
}

std::u16string ToUtf16(const Tables& t, std::string_view text, bool* lossless) {
  std::u16string out;
  out.reserve(text.size());
  const bool ok = Decode(t, text, [&](char16_t u) { out += u; });
  if (lossless) *lossless = ok;
  return out;
}

std::string FromUtf8(const Tables& t, std::string_view utf8, bool* lossless) {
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

std::string FromUtf16(const Tables& t, std::u16string_view utf16, bool* lossless) {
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

}  // namespace quorrin::cp932
