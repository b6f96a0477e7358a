#include "util/full_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_encoding.h"

namespace quorrin {
namespace {

std::string Repeat(std::string_view unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Decodes through iconv's code page 932 table, which is independent of the mapping under test.
std::u16string Decoded(std::string_view cp932) {
  bool lossless = false;
  std::u16string wide = Cp932ToUtf16(cp932, &lossless);
  EXPECT_TRUE(lossless) << "not code page 932: " << cp932;
  return wide;
}

TEST(FullWidth, AsciiBecomesTheUnicodeFullWidthForms) {
  EXPECT_EQ(ToFullWidth(" "), "\x81\x40");  // ideographic space "　"
  for (char c = 0x21; c <= 0x7E; ++c) {
    const std::string out = ToFullWidth(std::string(1, c));
    EXPECT_EQ(out.size(), 2u) << c;
    EXPECT_EQ(Decoded(out), std::u16string(1, static_cast<char16_t>(0xFF01 + (c - 0x21)))) << c;
  }
  // The choices where code page 932 has more than one candidate.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\\", "\x81\x5F"},                                  // "＼", not "￥"
      {"-", "\x81\x7C"},                                   // "－"
      {"~", "\x81\x60"},                                   // "～"
      {"\"'", "\xFA\x57\xFA\x56"},                         // "＂＇"
      {"R=1.5", "\x82\x71\x81\x81\x82\x50\x81\x44\x82\x54"},  // "Ｒ＝１．５"
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(ToFullWidth(in), want) << in;
}

TEST(FullWidth, HalfWidthKatakanaAndMarksBecomeFullWidth) {
  std::string all;
  for (int b = 0xA1; b <= 0xDF; ++b) all.push_back(static_cast<char>(b));
  // The last three are ﾝﾞﾟ: ﾝ takes no sound mark, so nothing is composed here.
  EXPECT_EQ(Decoded(ToFullWidth(all)),
            u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
}

TEST(FullWidth, SoundMarksComposeWhereACharacterExists) {
  const std::vector<std::pair<std::string, std::u16string>> cases = {
      {"\xB6\xDE", u"ガ"},             // ｶﾞ
      {"\xB7\xDE", u"ギ"},             // ｷﾞ
      {"\xC1\xDE", u"ヂ"},             // ﾁﾞ
      {"\xC2\xDE", u"ヅ"},             // ﾂﾞ, after the small ッ in the full-width rows
      {"\xC4\xDE", u"ド"},             // ﾄﾞ
      {"\xCA\xDE", u"バ"},             // ﾊﾞ
      {"\xCA\xDF", u"パ"},             // ﾊﾟ
      {"\xCC\xDE", u"ブ"},             // ﾌﾞ
      {"\xCE\xDF", u"ポ"},             // ﾎﾟ
      {"\xB3\xDE", u"ヴ"},             // ｳﾞ
      {"\xB9\xDE\xDD\xBC\xDE\xAE", u"ゲンジョ"},  // ｹﾞﾝｼﾞｮ
      // No composed character: both halves stay, each in full width.
      {"\xB1\xDE", u"ア゛"},           // ｱﾞ
      {"\xB6\xDF", u"カ゜"},           // ｶﾟ
      {"\xC5\xDE", u"ナ゛"},           // ﾅﾞ
      {"\xDC\xDE", u"ワ゛"},           // ﾜﾞ: ヷ is not in code page 932
      {"\xA6\xDE", u"ヲ゛"},           // ｦﾞ
      {"\xDE", u"゛"},
      {"\xDE\xB6", u"゛カ"},           // a mark attaches only to what precedes it
      {"\xB6\xDE\xDE", u"ガ゛"},
      {"\xCA\xDE\xDF", u"バ゜"},
      {"\xB6" "A\xDE", u"カＡ゛"},
      {"\xB6\x82\xA0\xDE", u"カア゛"},  // ｶ, hiragana "あ", ﾞ
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Decoded(ToFullWidth(in)), want) << in;
}

TEST(FullWidth, HiraganaBecomesKatakana) {
  for (int trail = 0x9F; trail <= 0xF1; ++trail) {
    const std::string hiragana = {'\x82', static_cast<char>(trail)};
    const std::u16string before = Decoded(hiragana);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_TRUE(before[0] >= u'ぁ' && before[0] <= u'ん') << trail;
    // Unicode keeps katakana 0x60 above their hiragana.
    EXPECT_EQ(Decoded(ToFullWidth(hiragana)), std::u16string(1, static_cast<char16_t>(before[0] + 0x60))) << trail;
  }
}

TEST(FullWidth, OtherCharactersStayAsTheyAre) {
  const std::vector<std::string> unchanged = {
      "",
      "\x8A\xBF\x8E\x9A",          // "漢字"
      "\x82\x60\x83\x40\x83\x94",  // "Ａァヴ", already full width
      "\x81\x4A",                  // "゛"
      "\x82\x9E\x82\xF2",          // the codes just outside the hiragana rows
      "\t\r\n\x7F\xA0\xFE\xFF",
      std::string(1, '\0'),
      "\x80" "A",                  // 0x80 leads a double-byte character, so the A is its second byte
      "\x82",                      // a lone lead byte at the end
  };
  for (const std::string& text : unchanged) EXPECT_EQ(ToFullWidth(text), text) << text;
}

TEST(FullWidth, PairsSplitBetweenPiecesAreNotComposed) {
  const std::string a = "a";
  const std::string fullA = "\x82\x81";     // "ａ"
  const std::string kaVoiced = "\xB6\xDE";  // ｶﾞ
  const std::string ga = "\x83\x4B";        // "ガ"
  const std::string kaThenMark = "\x83\x4A\x81\x4A";  // "カ゛"
  const std::string hiraA = "\x82\xA0";     // "あ"
  const std::string kataA = "\x83\x41";     // "ア"
  struct Case {
    const char* what;
    std::string in;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"pair at bytes 125, 126", Repeat(a, 124) + kaVoiced, Repeat(fullA, 124) + ga},
      {"pair at bytes 126, 127", Repeat(a, 125) + kaVoiced, Repeat(fullA, 125) + kaThenMark},
      // "あ" at bytes 126 and 127 goes whole into the second piece, which then runs from 126 to 251.
      {"second piece starts one byte early, pair at 251, 252",
       Repeat(a, 125) + hiraA + Repeat(a, 123) + kaVoiced,
       Repeat(fullA, 125) + kataA + Repeat(fullA, 123) + kaThenMark},
      {"second piece starts one byte early, pair at 250, 251",
       Repeat(a, 125) + hiraA + Repeat(a, 122) + kaVoiced,
       Repeat(fullA, 125) + kataA + Repeat(fullA, 122) + ga},
  };
  for (const Case& c : cases) EXPECT_EQ(ToFullWidth(c.in), c.want) << c.what;
}

TEST(FullWidth, LongTextsConvertWhole) {
  EXPECT_EQ(ToFullWidth(Repeat("1", 10000)), Repeat("\x82\x50", 10000));  // "１"
  // Starting at an odd byte, no double-byte character may be cut at a piece's end.
  EXPECT_EQ(ToFullWidth("x" + Repeat("\x82\xA0", 3000)), "\x82\x98" + Repeat("\x83\x41", 3000));  // "ｘ", "ア"

  // After "x", each ｶ of the 1000 ｶﾞ pairs lies on an even byte; pieces end on bytes
  // 126, 252, ..., so every piece end cuts one pair.
  std::string want = "\x82\x98";  // "ｘ"
  int cut = 0;
  for (int j = 0; j < 1000; ++j) {
    const int kaByte = 2 + 2 * j;
    if (kaByte % 126 == 0) {
      want += "\x83\x4A\x81\x4A";  // "カ゛"
      ++cut;
    } else {
      want += "\x83\x4B";  // "ガ"
    }
  }
  ASSERT_EQ(cut, 15);
  EXPECT_EQ(ToFullWidth("x" + Repeat("\xB6\xDE", 1000)), want);
}

}  // namespace
}  // namespace quorrin
