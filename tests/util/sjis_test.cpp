#include "util/sjis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quorrin {
namespace {

using namespace std::string_literals;

TEST(Sjis, CopyTakesOnlyWholeCharactersInsideTheRange) {
  struct Case {
    std::string text;
    std::int32_t start;
    std::int32_t count;
    std::string piece;
    std::int32_t taken;
  };
  const std::string aKanaB = "A\x82\xA0" "B";  // A, hiragana "あ", B
  const std::vector<Case> cases = {
      {aKanaB, 1, 2, "A", 1},                  // the double-byte character would be cut at the end
      {aKanaB, 2, 2, "\x82\xA0", 2},
      {aKanaB, 3, 2, "B", 1},                  // start on a trail byte: begins with the next character
      {aKanaB, 5, 2, "", 0},                   // start past the end
      {aKanaB, 1, 4, aKanaB, 4},
      {aKanaB, 0, 4, "", 0},
      {aKanaB, 1, 0, "", 0},
      {aKanaB, 1, -1, "", 0},
      {aKanaB, 2, std::numeric_limits<std::int32_t>::max(), "\x82\xA0" "B", 3},
      {"", 1, 1, "", 0},
      {"ab\x82", 3, 1, "\x82", 1},             // a lead byte at the very end is a character of one byte
      {"\x90\x5E" "^", 2, 2, "^", 1},          // kanji "真": its trail byte 0x5E is not a caret of its own
      {"\x82\x0A" "x", 1, 2, "\x82\x0A", 2},   // a lead byte takes whatever byte follows
  };
  for (const Case& c : cases) {
    const SjisPiece got = SjisCopy(c.text, c.start, c.count);
    EXPECT_EQ(got.text, c.piece) << "start " << c.start << " count " << c.count;
    EXPECT_EQ(got.bytesTaken, c.taken) << "start " << c.start << " count " << c.count;
  }
}

TEST(Sjis, RemoveBlanksDropsSpacesAndControlsEverywhere) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" a\x81\x40" "b\tc ", "abc"},               // full-width space "　" between a and b
      {"", ""},
      {" \x81\x40\r\n", ""},
      {"\x81\x40\x81\x40" "\x82\x50", "\x82\x50"},  // full-width spaces around full-width "１"
      {"\x83\x40" " ", "\x83\x40"},                // katakana "ァ": trail 0x40 is no full-width space
      {"\x81\x81\x40", "\x81\x81\x40"},            // "＝" then "@": 0x81 0x40 is not on a boundary
      {"a\x00" "b"s, "ab"},
      {"x \x82", "x\x82"},                         // a lone lead byte at the end is kept
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(RemoveBlanks(in), want) << in;
}

TEST(Sjis, SanitizeTextDropsControlsAndCaretMPairs) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x^my", "xy"},
      {"\t", " "},                          // never written empty once it had something
      {"^m\r\n^m", " "},
      {"", ""},
      {"\x90\x5E" "m", "\x90\x5E" "m"},      // kanji "真" (trail byte 0x5E) followed by m stays whole
      {"^^m", "^"},
      {"^M", "^M"},
      {"^", "^"},
      {"a\x00" "b\x1F" "c\x7F"s, "abc\x7F"},
      {"\x82\x0A", "\x82\x0A"},              // a double-byte character even though its second byte is a control
      {"ab\x82", "ab\x82"},                 // a lone lead byte at the end is kept
  };
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(SanitizeText(in), want) << in;
    // The quick test never takes a text for clean that SanitizeText would change.
    if (IsSanitized(in)) {
      EXPECT_EQ(want, in) << in;
    }
  }
  for (const char* clean : {"abc", "ab\x82", "\x90\x5F" "c\x7F", "\x82\xA0 x"}) EXPECT_TRUE(IsSanitized(clean)) << clean;
}

TEST(Sjis, DropControlCharsKeepsDoubleByteCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\tb\r\n", "ab"},
      {"", ""},
      {"\x82\x0A" "z", "\x82\x0A" "z"},  // 0x0A as a trail byte belongs to the character
      {"ab\x82", "ab"},                  // a lead byte left alone at the end goes
      {" ^m ", " ^m "},
  };
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(DropControlChars(in), want) << in;
    EXPECT_EQ(HoldsControlChars(in), want != in) << in;
  }
}

TEST(Sjis, UpperLatinAndFindRespectCharacterBoundaries) {
  // Katakana "ヂ" is 0x83 0x61: its trail byte is an 'a' that must not be upper-cased.
  EXPECT_EQ(SjisUpperLatin("ab\x83\x61" "c"), "AB\x83\x61" "C");
  const std::vector<std::tuple<std::string, std::string, std::size_t>> finds = {
      {"\x82\x40" "@", "@", 2},  // the trail byte 0x40 of the first character is no "@"
      {"xx@@SFIG", "@@", 2},
      {"abc", "d", std::string::npos},
      {"abc", "", 0},
  };
  for (const auto& [text, needle, want] : finds) EXPECT_EQ(SjisFind(text, needle), want) << text;
}

}  // namespace
}  // namespace quorrin
