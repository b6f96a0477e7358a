#include "util/full_width.h"

#include <array>
#include <cstdint>

#include "util/sjis.h"

namespace quorrin {

namespace {

// Pieces of this size, mapped one at a time, decide where a sound-mark pair can be composed;
// the size is kept so that a text converts the same way it always has.
constexpr std::int32_t kPieceBytes = 126;

// Full-width forms of 0x20..0x7E as code page 932 double-byte codes: the Unicode full-width
// counterparts (U+3000, U+FF01..U+FF5E), so the output does not depend on which font reads it.
// 0x5C becomes "＼" (0x815F), the counterpart of the backslash code point that code page 932
// decodes 0x5C to; Japanese fonts draw that byte as a yen sign, but "￥" would be a different
// character. The quotes " and ' become "＂" and "＇" (0xFA57, 0xFA56), which exist only in
// code page 932's IBM extension rows, not "”" and "’", which are other characters.
constexpr std::array<std::uint16_t, 0x7F - 0x20> kAsciiFullWidth = {
    0x8140, 0x8149, 0xFA57, 0x8194, 0x8190, 0x8193, 0x8195, 0xFA56,  //  ! " # $ % & '
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,  // ( ) * + , - . /
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,  // 0 .. 7
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,  // 8 9 : ; < = > ?
    0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,  // @ A .. G
    0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,  // H .. O
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,  // P .. W
    0x8277, 0x8278, 0x8279, 0x816D, 0x815F, 0x816E, 0x814F, 0x8151,  // X Y Z [ \ ] ^ _
    0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,  // ` a .. g
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F,  // h .. o
    0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,  // p .. w
    0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,          // x y z { | } ~
};

// Full-width forms of the half-width katakana and marks 0xA1..0xDF.
constexpr std::array<std::uint16_t, 0xE0 - 0xA1> kKanaFullWidth = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340,          // 。「」、・ヲァ
    0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362,  // ィゥェォャュョッ
    0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C,  // ーアイウエオカキ
    0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C,  // クケコサシスセソ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,  // タチツテトナニヌ
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D,  // ネノハヒフヘホマ
    0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,  // ミムメモヤユヨラ
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,  // リルレロワン゛゜
};

constexpr unsigned char kHalfVoicedMark = 0xDE;
constexpr unsigned char kHalfSemiVoicedMark = 0xDF;

// The composed character of a half-width kana and a following sound mark, or 0 when code
// page 932 has none (ﾜﾞ and ｦﾞ have no code there, nor do marks on vowels other than ｳ).
std::uint16_t ComposeKana(unsigned char kana, unsigned char mark) {
  const bool kaToTo = kana >= 0xB6 && kana <= 0xC4;  // ｶ .. ﾄ
  const bool haToHo = kana >= 0xCA && kana <= 0xCE;  // ﾊ .. ﾎ
  const std::uint16_t plain = kKanaFullWidth[kana - 0xA1];
  if (mark == kHalfVoicedMark) {
    if (kana == 0xB3) return 0x8394;  // ｳﾞ: ヴ, which does not follow ウ in the table
    // Each voiced syllable directly follows its plain one.
    if (kaToTo || haToHo) return plain + 1;
  } else if (mark == kHalfSemiVoicedMark) {
    if (haToHo) return plain + 2;
  }
  return 0;
}

void AppendCode(std::string& out, std::uint16_t code) {
  out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

bool IsHalfWidthKana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

std::string MapPiece(std::string_view piece) {
  std::string out;
  out.reserve(piece.size() * 2);
  std::size_t i = 0;
  while (i < piece.size()) {
    const std::size_t size = SjisCharSize(piece, i);
    const auto b = static_cast<unsigned char>(piece[i]);
    if (size == 2) {
      const auto trail = static_cast<unsigned char>(piece[i + 1]);
      if (b == 0x82 && trail >= 0x9F && trail <= 0xF1) {
        // Hiragana ぁ..ん sit at the same distance from katakana ァ..ン, except that
        // trail byte 0x7F does not exist and the katakana rows step over it.
        const unsigned katakanaTrail = trail - 0x5F;
        AppendCode(out, static_cast<std::uint16_t>(0x8300 + katakanaTrail + (katakanaTrail >= 0x7F ? 1 : 0)));
      } else {
        out.append(piece.substr(i, 2));
      }
    } else if (b >= 0x20 && b <= 0x7E) {
      AppendCode(out, kAsciiFullWidth[b - 0x20]);
    } else if (IsHalfWidthKana(b)) {
      const std::uint16_t composed =
          i + 1 < piece.size() ? ComposeKana(b, static_cast<unsigned char>(piece[i + 1])) : 0;
      if (composed != 0) {
        AppendCode(out, composed);
        i += 2;
        continue;
      }
      AppendCode(out, kKanaFullWidth[b - 0xA1]);
    } else {
      out.push_back(piece[i]);
    }
    i += size;
  }
  return out;
}

}  // namespace

std::string ToFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t pos = 0;
  while (pos < text.size()) {
    // pos is always on a character boundary, so a window that starts there walks the same
    // characters as the whole text; its one extra byte keeps a double-byte character that
    // straddles the piece's end whole, so that the piece leaves it out.
    const SjisPiece piece = SjisCopy(text.substr(pos, kPieceBytes + 1), 1, kPieceBytes);
    if (piece.bytesTaken == 0) break;
    out += MapPiece(piece.text);
    pos += static_cast<std::size_t>(piece.bytesTaken);
  }
  return out;
}

}  // namespace quorrin
