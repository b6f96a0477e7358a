/*
 * Holds the two parts of the writer that need care: numbers, which must stay valid JSON, and the
 * escaping of strings.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>

namespace quorrin::cli {

JsonWriter& JsonWriter::Value(double d) {
  Separate();
  if (!std::isfinite(d)) {
    out_ << "null";
    return *this;
  }
  // Room enough: the longest shortest-form double, such as -1.7976931348623157e+308, takes 24
  // characters.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  out_.write(buf, r.ptr - buf);
  return *this;
}

void JsonWriter::String(std::string_view s) {
  static const char* const kHex = "0123456789abcdef";
  out_ << '"';
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out_ << "\\\""; break;
      case '\\': out_ << "\\\\"; break;
      case '\n': out_ << "\\n"; break;
      case '\r': out_ << "\\r"; break;
      case '\t': out_ << "\\t"; break;
      default:
        if (c < 0x20) out_ << "\\u00" << kHex[c >> 4] << kHex[c & 15];
        else out_ << ch;
    }
  }
  out_ << '"';
}

}  // namespace quorrin::cli
