// The JSON writer's texts: valid UTF-8 whatever it is given, with the bytes of a text that is not
// kept beside it.
#include <gtest/gtest.h>

#include <sstream>

#include "app/json_writer.h"
#include "jww_test_util.h"
#include "support/json_check.h"

namespace quorrin::test {
namespace {

// Checks how a string that may not be UTF-8 comes out as JSON: readable text with U+FFFD, whose
// three UTF-8 bytes stand here, in place of bad bytes, and the raw bytes in hex beside it. Each
// case is written once as an object field and once as a bare array value, and the whole output is
// compared.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(JsonWriter, TextsThatAreNotUtf8ShowReplacementsAndKeepTheirBytes) {
  // In these rows every rejected byte gets a replacement of its own, so a three-byte surrogate
  // shows three. In the code page 932 row 0x7D is plain ASCII and stays as }, leaving three
  // replacements for four bytes. Literals such as "a\xFF" "b" are split because the hex escape
  // would otherwise take in the b.
  const struct {
    const char* what;
    std::string text;
    std::string shown;  // the field's value as written, between the quotes
    bool hex;           // a Hex field follows
  } cases[] = {
      {"ASCII", "plain", "plain", false},
      {"escapes", "a\"\\\n\x01", "a\\\"\\\\\\n\\u0001", false},
      {"UTF-8 of two, three and four bytes", "\xC3\xA9\xE5\x9B\xB3\xF0\x9F\x98\x80", "\xC3\xA9\xE5\x9B\xB3\xF0\x9F\x98\x80", false},
      {"the largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", false},
      {"code page 932", "\x90\x7D\x96\xCA", kFffd + "}" + kFffd + kFffd, true},
      {"a lone 0xFF", "a\xFF" "b", "a" + kFffd + "b", true},
      {"a lone continuation byte", "\x80", kFffd, true},
      {"an overlong NUL", "\xC0\x80", kFffd + kFffd, true},
      {"an overlong three-byte form", "\xE0\x80\xAF", kFffd + kFffd + kFffd, true},
      {"a surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd, true},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd, true},
      {"cut short at the end", "x\xE3\x81", "x" + kFffd + kFffd, true},
      {"a lead byte before ASCII", "\xE3" "a", kFffd + "a", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream out;
    JsonWriter json(out);
    json.BeginObject().Field("name", c.text).Field("n", 1).EndObject();
    std::string expected = "{\"name\":\"" + c.shown + "\"";
    // The extra field's name is the field's own plus Hex, and it holds the whole text, valid bytes
    // included, so the original can be rebuilt.
    if (c.hex) expected += ",\"nameHex\":\"" + LowerHex(c.text) + "\"";
    expected += ",\"n\":1}";
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(JsonCheck::Problem(out.str()), "");

    std::ostringstream array;
    JsonWriter bare(array);
    bare.BeginArray().Value(c.text).EndArray();
    EXPECT_EQ(array.str(), "[\"" + c.shown + "\"]") << "a bare value gets no Hex field";
  }
}

}  // namespace
}  // namespace quorrin::test
