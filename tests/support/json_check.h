// A strict checker of JSON text (RFC 8259 syntax) that is also valid UTF-8, for tests of what the
// program writes as JSON. It says where and why a text is not, and checks nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorrin::test {

// Checks a text in two passes: the first walks the bytes as UTF-8, the second is a recursive
// descent over the same view with one shared cursor, i_. A parsing method that succeeds leaves the
// cursor just past what it used. One that fails stores the reason and position in why_ and returns
// false, and its callers return at once, so the first problem is the one reported. LowerHex stands
// apart from the check.
class JsonCheck {
 public:
  // Empty when `text` is one JSON value, with whitespace around it, in valid UTF-8; else why not.
  static std::string Problem(std::string_view text) {
    JsonCheck c(text);
    if (std::string why = c.Utf8(); !why.empty()) return why;
    c.Space();
    if (!c.Value(0)) return c.why_;
    c.Space();
    if (c.i_ != text.size()) return c.At("text after the value");
    return {};
  }

 private:
  explicit JsonCheck(std::string_view t) : t_(t) {}

  // Decodes every code point and rejects what UTF-8 does not allow.
  std::string Utf8() const {
    for (std::size_t i = 0; i < t_.size();) {
      const auto b = static_cast<unsigned char>(t_[i]);
      std::size_t n;
      std::uint32_t cp;
      if (b < 0x80) n = 1, cp = b;
      else if ((b & 0xE0) == 0xC0) n = 2, cp = b & 0x1F;
      else if ((b & 0xF0) == 0xE0) n = 3, cp = b & 0x0F;
      else if ((b & 0xF8) == 0xF0) n = 4, cp = b & 0x07;
      else return "not UTF-8: byte " + std::to_string(i) + " starts no character";
      if (i + n > t_.size()) return "not UTF-8: a character cut short at byte " + std::to_string(i);
      for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(t_[i + k]);
        if ((c & 0xC0) != 0x80) return "not UTF-8: a character broken at byte " + std::to_string(i + k);
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = cp << 6 | (c & 0x3F);
      }
      // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
      // below 0x80, and so is overlong.
      static constexpr std::uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (cp < kLeast[n]) return "not UTF-8: an overlong form at byte " + std::to_string(i);
      if (cp >= 0xD800 && cp <= 0xDFFF) return "not UTF-8: a surrogate at byte " + std::to_string(i);
      if (cp > 0x10FFFF) return "not UTF-8: beyond U+10FFFF at byte " + std::to_string(i);
      i += n;
    }
    return {};
  }

  std::string At(const std::string& what) const { return "not JSON: " + what + " at byte " + std::to_string(i_); }
  bool Fail(const std::string& what) {
    why_ = At(what);
    return false;
  }
  bool More() const { return i_ < t_.size(); }
  // The end of the text reads as '\0', which matches no character the parsers look for.
  char Peek() const { return More() ? t_[i_] : '\0'; }
  void Space() {
    while (More() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  // Compares only the word's own length: "truex" succeeds here, and the caller then meets the x.
  // Near the end substr gives a shorter view, which compares unequal.
  bool Word(std::string_view w) {
    if (t_.substr(i_, w.size()) != w) return Fail("an unknown word");
    i_ += w.size();
    return true;
  }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Value(int depth) {
    // Bounds the recursion. The outermost value has depth 0, so 257 arrays inside each other pass
    // if the innermost is empty; a value in that one would have depth 257.
    if (depth > 256) return Fail("nesting too deep");
    switch (Peek()) {
      case '{': return Object(depth);
      case '[': return Array(depth);
      case '"': return String();
      case 't': return Word("true");
      case 'f': return Word("false");
      case 'n': return Word("null");
      default: return Number();
    }
  }

  bool Object(int depth) {
    ++i_;
    Space();
    if (Peek() == '}') return ++i_, true;
    for (;;) {
      Space();
      // A comma leads back here, so {"a":1,} is refused. Names are not compared with each other,
      // so a repeated one passes.
      if (Peek() != '"') return Fail("a member without a string name");
      if (!String()) return false;
      Space();
      if (Peek() != ':') return Fail("a member without ':'");
      ++i_;
      Space();
      if (!Value(depth + 1)) return false;
      Space();
      if (Peek() == ',') {
        ++i_;
        continue;
      }
      if (Peek() == '}') return ++i_, true;
      return Fail("an object not closed");
    }
  }

  bool Array(int depth) {
    ++i_;
    Space();
    if (Peek() == ']') return ++i_, true;
    for (;;) {
      Space();
      if (!Value(depth + 1)) return false;
      Space();
      if (Peek() == ',') {
        ++i_;
        continue;
      }
      if (Peek() == ']') return ++i_, true;
      return Fail("an array not closed");
    }
  }

  bool String() {
    ++i_;
    while (More()) {
      // Unsigned, so that bytes from 0x80 up, already checked by Utf8, are not taken for control
      // characters.
      const auto c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') return ++i_, true;
      if (c < 0x20) return Fail("a control character in a string");
      if (c != '\\') {
        ++i_;
        continue;
      }
      ++i_;
      const char e = Peek();
      if (e == 'u') {
        for (int k = 1; k <= 4; ++k) {
          // The cursor is on the u, so the digits are at i_ + 1 to i_ + 4, and the + 5 below steps
          // past the last.
          const char h = i_ + k < t_.size() ? t_[i_ + k] : '\0';
          if (!Digit(h) && !(h >= 'a' && h <= 'f') && !(h >= 'A' && h <= 'F')) return Fail("a \\u escape without four hex digits");
        }
        i_ += 5;
      } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos && e != '\0') {
        ++i_;
      } else {
        return Fail("an unknown escape");
      }
    }
    return Fail("a string not closed");
  }

  bool Number() {
    const std::size_t start = i_;
    if (Peek() == '-') ++i_;
    // A leading zero stands alone: in 01 the number ends after the 0 and the caller meets the 1.
    if (Peek() == '0') {
      ++i_;
    } else if (Digit(Peek())) {
      while (Digit(Peek())) ++i_;
    } else {
      // Back to the start, so that a lone minus is reported where the value begins.
      i_ = start;
      return Fail("no value");
    }
    if (Peek() == '.') {
      ++i_;
      if (!Digit(Peek())) return Fail("a fraction without digits");
      while (Digit(Peek())) ++i_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++i_;
      if (Peek() == '+' || Peek() == '-') ++i_;
      if (!Digit(Peek())) return Fail("an exponent without digits");
      while (Digit(Peek())) ++i_;
    }
    return true;
  }

  std::string_view t_;
  std::size_t i_ = 0;
  std::string why_;
};

// The bytes as lowercase hex, as the Hex fields of the program's JSON hold them.
inline std::string LowerHex(std::string_view bytes) {
  static const char* const kHex = "0123456789abcdef";
  std::string hex;
  for (char ch : bytes) {
    // Unsigned before the shift, since a negative char would give a negative index. The byte 0xAF
    // becomes "af".
    const auto c = static_cast<unsigned char>(ch);
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return hex;
}

}  // namespace quorrin::test
