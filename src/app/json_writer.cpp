/*
 * Writes the JSON values that need more than a plain stream insertion: floating-point numbers,
 * text fields and escaped strings. Field goes through Key and Value, which place the commas and
 * then hand the text to String.
 */
#include "app/json_writer.h"

#include <cmath>
#include <string>

#include "util/float_text.h"
#include "util/utf8.h"

namespace quorrin {

JsonWriter& JsonWriter::Value(double d) {
  Separate();
  // JSON has no spelling for infinity or NaN.
  if (!std::isfinite(d)) {
    out_ << "null";
    return *this;
  }
  out_ << ShortestText(d);
  return *this;
}

namespace {

constexpr const char* kHex = "0123456789abcdef";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

JsonWriter& JsonWriter::Field(std::string_view k, std::string_view text) {
  Key(k);
  Value(text);
  if (!IsUtf8(text)) {
    std::string hex;
    hex.reserve(text.size() * 2);
    for (char ch : text) {
      // Unsigned first, as a negative char would index before kHex; byte 0x8A gives "8a".
      const auto c = static_cast<unsigned char>(ch);
      hex += kHex[c >> 4];
      hex += kHex[c & 15];
    }
    Key(std::string(k) + "Hex");
    Value(hex);
  }
  return *this;
}

void JsonWriter::String(std::string_view s) {
  out_ << '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Zero means no well-formed sequence starts here; stepping one byte then still finds a valid
    // one right after it.
    const std::size_t n = Utf8SequenceAt(s, i);
    if (n == 0) {
      out_ << kReplacement;
      ++i;
      continue;
    }
    if (n > 1) {
      out_.write(s.data() + i, static_cast<std::streamsize>(n));
      i += n;
      continue;
    }
    switch (c) {
      case '"': out_ << "\\\""; break;
      case '\\': out_ << "\\\\"; break;
      case '\n': out_ << "\\n"; break;
      case '\r': out_ << "\\r"; break;
      case '\t': out_ << "\\t"; break;
      default:
        if (c < 0x20) out_ << "\\u00" << kHex[c >> 4] << kHex[c & 15];
        else out_ << static_cast<char>(c);
    }
    ++i;
  }
  out_ << '"';
}

}  // namespace quorrin
