#include "platform/text_encoding.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorrin
