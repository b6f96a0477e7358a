// Conversions between code page 932 and Unicode, and that both systems convert every code alike.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string_view>

#ifdef QUORRIN_WEB_CP932_TABLES
#include "platform/web/cp932_generated.h"
#endif

namespace quorrin {
namespace {

TEST(Encoding, Cp932AndUnicodeRoundTrip) {
  const std::string sjis = "\x95\x5C\x83\x5C A1";  // 表ソ A1: trail bytes 0x5C that are not "\"
  EXPECT_EQ(Cp932ToUtf8(sjis), "表ソ A1");
  bool lossless = false;
  const std::u16string wide = Cp932ToUtf16(sjis, &lossless);
  EXPECT_TRUE(lossless);
  EXPECT_EQ(wide, u"表ソ A1");
  EXPECT_EQ(Utf16ToCp932(wide, &lossless), sjis);
  EXPECT_TRUE(lossless);
  EXPECT_EQ(Utf8ToCp932("表ソ A1"), sjis);
}

TEST(Encoding, CharactersOutsideCodePage932AreSubstitutedVisibly) {
  bool lossless = true;
  // U+20BB7 (a surrogate pair) and U+00E9 have no code page 932 form.
  EXPECT_EQ(Utf16ToCp932(u"a\U00020BB7b\u00E9", &lossless), "a\x81\x48" "b\x81\x48");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(Utf8ToCp932("é", &lossless), "\x81\x48");
  EXPECT_FALSE(lossless);
  // A lone lead byte at the end is no code page 932 text.
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(u"x\U00020BB7"), "x\xF0\xA0\xAE\xB7");
}

TEST(Encoding, ThePlacesWhereTheSystemsTablesPartAreConvertedAsOnLinux) {
  // Microsoft's table reads 0x80 as U+0080 and has U+F8F0..U+F8F3 for 0xA0, 0xFD..0xFF; iconv has
  // none of them. iconv encodes nine characters that Microsoft's table leaves out.
  bool lossless = true;
  EXPECT_EQ(Cp932ToUtf16("\x80", &lossless), u"\uFFFD");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(Cp932ToUtf8("\xA0\xFD\xFE\xFF"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToCp932(u"\u0080\uF8F0\uF8F3", &lossless), "\x81\x48\x81\x48\x81\x48");
  EXPECT_EQ(Utf16ToCp932(u"\u00A2\u00A3\u00A5\u00AC\u2014\u2016\u203E\u2212\u301C", &lossless),
            "\x81\x91\x81\x92\x5C\x81\xCA\x81\x5C\x81\x61\x7E\x81\x7C\x81\x60");
  EXPECT_TRUE(lossless);
  // A lead byte whose trail byte is no trail byte: the lead becomes U+FFFD, the next byte is read
  // on its own.
  EXPECT_EQ(Cp932ToUtf8("\x81\x20\x82"), "\xEF\xBF\xBD \xEF\xBF\xBD");
  // Invalid UTF-8 is stepped over a sequence at a time.
  EXPECT_EQ(Utf8ToCp932("a\xE3\x81" "b\xC0\x80" "c\xED\xA0\x80"), "a\x81\x48" "b\x81\x48" "c\x81\x48");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"\xD800" u"a\xDC00")), "\xEF\xBF\xBD" "a\xEF\xBF\xBD");
}

// A 64-bit FNV-1a hash of everything converted, one part per kind of input.
class Digest {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) Byte(static_cast<unsigned char>(c));
    Byte(0xFF);  // no conversion ends in this byte alone: it keeps outputs apart
  }
  void Add(std::u16string_view units) {
    for (const char16_t u : units) Byte(u & 0xFF), Byte(u >> 8);
    Byte(0xFF);
  }
  void Add(bool flag) { Byte(flag ? 1 : 0); }
  std::uint64_t value() const { return h_; }

 private:
  void Byte(unsigned b) { h_ = (h_ ^ b) * 0x100000001b3ull; }
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

std::u16string Unit(char32_t u) { return std::u16string(1, static_cast<char16_t>(u)); }

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) s += static_cast<char>(c);
  else if (c < 0x800) s += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  else s += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  return s;
}

// The five conversions of one side.
struct Conversions {
  std::function<std::string(std::string_view)> cp932ToUtf8;
  std::function<std::u16string(std::string_view, bool*)> cp932ToUtf16;
  std::function<std::string(std::string_view, bool*)> utf8ToCp932;
  std::function<std::string(std::u16string_view, bool*)> utf16ToCp932;
  std::function<std::string(std::u16string_view)> utf16ToUtf8;
};

// Written drawings must be byte for byte the same on Linux, Windows and in the browser, so every
// side must convert every input alike: every single- and double-byte code, every UTF-16 unit and
// UTF-8 character of the BMP, surrogates alone and in pairs, and invalid sequences. The expected
// values were recorded from the Linux build (iconv); every other side must give the very same.
void ExpectEveryCodeAsOnLinux(const Conversions& c) {
  const auto Cp932ToUtf8 = c.cp932ToUtf8;
  const auto Cp932ToUtf16 = c.cp932ToUtf16;
  const auto Utf8ToCp932 = c.utf8ToCp932;
  const auto Utf16ToCp932 = c.utf16ToCp932;
  const auto Utf16ToUtf8 = c.utf16ToUtf8;
  struct Part {
    const char* what;
    std::uint64_t expected;
    std::function<void(Digest&)> run;
  };
  const std::vector<std::string> invalidUtf8 = {
      "\x80", "\xBF\x80", "\xC0\x80", "\xC1\xBF", "\xC3", "\xC3\x41", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xE3\x81", "\xE3\x81\x41",
      "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x80\x80\x80", "\xF0\x9F\x98", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",
      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFC\x84\x80\x80\x80\x80", "\xFE", "\xFF",
      "\xEF\xBB\xBF" "a", "a\xE3\x81\x82\xE3" "b\xE3\x81", "\xF0\xA0\xAE\xB7\xE9\x87\x8E"};
  const std::vector<std::u16string> surrogates = {
      u"\xD800", u"\xDBFF", u"\xDC00", u"\xDFFF", u"\xD800\xDC00", u"\xD842\xDFB7", u"\xDBFF\xDFFF", u"\xD800" u"a", u"a\xDC00" u"b",
      u"\xDC00\xD800", u"\xD800\xD800\xDC00", u"\x91CE\xD842\xDFB7\x5BB6", u"Caf\xE9\xD83D\xDE00"};
  const Part parts[] = {
      {"code page 932 bytes alone, to UTF-8 and UTF-16", 0xf786095a22c67418ull,
       [&](Digest& d) {
         for (int b = 0; b < 256; ++b) {
           const std::string in(1, static_cast<char>(b));
           bool lossless = false;
           d.Add(Cp932ToUtf8(in));
           d.Add(Cp932ToUtf16(in, &lossless));
           d.Add(lossless);
         }
       }},
      {"code page 932 byte pairs, to UTF-8 and UTF-16", 0xb94320a61fd66459ull,
       [&](Digest& d) {
         for (int l = 0x80; l < 256; ++l)
           for (int t = 0; t < 256; ++t) {
             const std::string in = {static_cast<char>(l), static_cast<char>(t)};
             bool lossless = false;
             d.Add(Cp932ToUtf8(in));
             d.Add(Cp932ToUtf16(in, &lossless));
             d.Add(lossless);
           }
       }},
      {"every UTF-16 unit alone, to code page 932 and UTF-8", 0x4e7e512a30b52c09ull,
       [&](Digest& d) {
         for (char32_t u = 0; u < 0x10000; ++u) {
           bool lossless = false;
           d.Add(Utf16ToCp932(Unit(u), &lossless));
           d.Add(lossless);
           d.Add(Utf16ToUtf8(Unit(u)));
         }
       }},
      {"every UTF-8 character of the BMP, to code page 932", 0x4fdf81982e862913ull,
       [&](Digest& d) {
         for (char32_t u = 0; u < 0x10000; ++u) {
           if (u >= 0xD800 && u < 0xE000) continue;
           bool lossless = false;
           d.Add(Utf8ToCp932(Utf8Of(u), &lossless));
           d.Add(lossless);
         }
       }},
      {"invalid UTF-8, to code page 932", 0x1d06f17bc5532cfaull,
       [&](Digest& d) {
         for (const std::string& s : invalidUtf8) {
           bool lossless = true;
           d.Add(Utf8ToCp932(s, &lossless));
           d.Add(lossless);
         }
       }},
      {"surrogates alone and in pairs, to code page 932 and UTF-8", 0x33a3e128fdb8530eull,
       [&](Digest& d) {
         for (const std::u16string& s : surrogates) {
           bool lossless = true;
           d.Add(Utf16ToCp932(s, &lossless));
           d.Add(lossless);
           d.Add(Utf16ToUtf8(s));
         }
       }},
      {"runs of code page 932 text with invalid bytes inside", 0x53cbf40171dda1cfull,
       [&](Digest& d) {
         std::string all;
         for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
         for (const std::string& s : {all, std::string("\x82\xA0\x80\x82\xA2\x81"), std::string("\x95\x5C\x81\x20\x83\x5C\xEF\x40\xF0\x40\xFC\xFC"),
                                      std::string("\xA0\xFD\xFE\xFF\x87\x40\xED\x40\xFA\x40\x81")}) {
           bool lossless = true;
           d.Add(Cp932ToUtf8(s));
           d.Add(Cp932ToUtf16(s, &lossless));
           d.Add(lossless);
         }
       }},
  };
  for (const Part& part : parts) {
    Digest d;
    part.run(d);
    EXPECT_EQ(d.value(), part.expected) << part.what << ": 0x" << std::hex << d.value() << " where Linux gives 0x" << part.expected;
  }
}

TEST(Encoding, EveryCodeConvertsAsOnLinux) {
  ExpectEveryCodeAsOnLinux({quorrin::Cp932ToUtf8, quorrin::Cp932ToUtf16, quorrin::Utf8ToCp932, quorrin::Utf16ToCp932, quorrin::Utf16ToUtf8});
}

#ifdef QUORRIN_WEB_CP932_TABLES
// The browser's side converts through tables made from iconv at build time; they must give what
// iconv gives, here where iconv itself is at hand.
TEST(Encoding, TheBrowsersTablesConvertEveryCodeAsOnLinux) {
  const cp932::Tables& t = cp932::GeneratedTables();
  ExpectEveryCodeAsOnLinux({[&](std::string_view s) { return cp932::ToUtf8(t, s); },
                            [&](std::string_view s, bool* lossless) { return cp932::ToUtf16(t, s, lossless); },
                            [&](std::string_view s, bool* lossless) { return cp932::FromUtf8(t, s, lossless); },
                            [&](std::u16string_view s, bool* lossless) { return cp932::FromUtf16(t, s, lossless); },
                            cp932::Utf16ToUtf8});
}
#endif

}  // namespace
}  // namespace quorrin
