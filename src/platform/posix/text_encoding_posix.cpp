// Code page 932 through iconv.
#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace quorrin {

namespace {

// One open converter per thread and direction; iconv descriptors must not be shared across threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; an input character that cannot be converted is replaced by `substitute`
  // (already in the target encoding) and stepped over by CharSize(bytes, left) bytes.
  template <class CharSize>
  std::string Run(std::string_view in, std::string_view substitute, CharSize charSize, bool* lossless) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(in.size() * 2 + 8);
    char buf[4096];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    if (lossless) *lossless = true;
    while (srcLeft > 0) {
      char* dst = buf;
      std::size_t dstLeft = sizeof buf;
      const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, static_cast<std::size_t>(dst - buf));
      if (r != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: a sequence the target cannot hold, or a truncated one at the end.
      if (lossless) *lossless = false;
      out.append(substitute);
      const std::size_t skip = std::min(srcLeft, std::max<std::size_t>(1, charSize(src, srcLeft)));
      src += skip;
      srcLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    return out;
  }

 private:
  iconv_t cd_;
};

std::string_view AsBytes(std::u16string_view s) { return {reinterpret_cast<const char*>(s.data()), s.size() * 2}; }

std::u16string FromBytes(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::size_t OneByte(const char*, std::size_t) { return 1; }

std::size_t Utf8CharSize(const char* p, std::size_t left) {
  std::size_t n = 1;
  while (n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
  return n;
}

std::size_t Utf16CharSize(const char* p, std::size_t left) {
  if (left < 4) return std::min<std::size_t>(left, 2);
  const auto unit = [&](std::size_t i) { return static_cast<char16_t>(static_cast<unsigned char>(p[i]) | static_cast<unsigned char>(p[i + 1]) << 8); };
  const bool pair = unit(0) >= 0xD800 && unit(0) <= 0xDBFF && unit(2) >= 0xDC00 && unit(2) <= 0xDFFF;
  return pair ? 4 : 2;
}

// Code page 932 holds ASCII as itself, as UTF-8 and UTF-16 do, and most texts of a drawing are
// ASCII: those are copied unit for unit, without a converter.
template <class Char>
bool IsAscii(std::basic_string_view<Char> s) {
  return std::all_of(s.begin(), s.end(), [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) < 0x80; });
}

template <class To, class Char>
To CopyOfAscii(std::basic_string_view<Char> s, bool* lossless) {
  if (lossless) *lossless = true;
  return To(s.begin(), s.end());
}

constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";
constexpr std::string_view kUtf16Replacement{"\xFD\xFF", 2};
constexpr std::string_view kCp932Substitute = "\x81\x48";

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return CopyOfAscii<std::string>(cp932, nullptr);
  thread_local Converter c("UTF-8", "CP932");
  return c.Run(cp932, kUtf8Replacement, OneByte, nullptr);
}

std::string Utf8ToCp932(std::string_view utf8, bool* lossless) {
  if (IsAscii(utf8)) return CopyOfAscii<std::string>(utf8, lossless);
  thread_local Converter c("CP932", "UTF-8");
  return c.Run(utf8, kCp932Substitute, Utf8CharSize, lossless);
}

std::u16string Cp932ToUtf16(std::string_view cp932, bool* lossless) {
  if (IsAscii(cp932)) return CopyOfAscii<std::u16string>(cp932, lossless);
  thread_local Converter c("UTF-16LE", "CP932");
  return FromBytes(c.Run(cp932, kUtf16Replacement, OneByte, lossless));
}

std::string Utf16ToCp932(std::u16string_view utf16, bool* lossless) {
  if (IsAscii(utf16)) return CopyOfAscii<std::string>(utf16, lossless);
  thread_local Converter c("CP932", "UTF-16LE");
  return c.Run(AsBytes(utf16), kCp932Substitute, Utf16CharSize, lossless);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  if (IsAscii(utf16)) return CopyOfAscii<std::string>(utf16, nullptr);
  thread_local Converter c("UTF-8", "UTF-16LE");
  return c.Run(AsBytes(utf16), kUtf8Replacement, Utf16CharSize, nullptr);
}

}  // namespace quorrin
