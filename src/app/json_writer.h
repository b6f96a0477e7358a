// A small JSON writer: objects and arrays written in order, strings escaped.
//
// Its output is always valid UTF-8. A string that is not (a file name in code page 932 on a Linux
// disk, say) is written with U+FFFD for each byte that is not part of a well-formed sequence; a
// field, Field(key, text), then gets a sibling field key + "Hex" right after it, holding the raw
// bytes in lowercase hex, so that nothing is lost. A bare string in an array gets U+FFFD only.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorrin {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  JsonWriter& BeginObject() { return Open('{'); }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray() { return Open('['); }
  JsonWriter& EndArray() { return Close(']'); }

  JsonWriter& Key(std::string_view k) {
    Separate();
    String(k);
    out_ << ':';
    afterKey_ = true;
    return *this;
  }
  JsonWriter& Value(std::string_view s) {
    Separate();
    String(s);
    return *this;
  }
  JsonWriter& Value(const char* s) { return Value(std::string_view(s)); }
  JsonWriter& Value(bool b) {
    Separate();
    out_ << (b ? "true" : "false");
    return *this;
  }
  JsonWriter& Value(std::int64_t n) {
    Separate();
    out_ << n;
    return *this;
  }
  JsonWriter& Value(int n) { return Value(static_cast<std::int64_t>(n)); }
  JsonWriter& Value(std::uint32_t n) { return Value(static_cast<std::int64_t>(n)); }
  JsonWriter& Value(std::size_t n) { return Value(static_cast<std::int64_t>(n)); }
  // Numbers written with "." whatever the locale, shortest form that reads back exactly.
  JsonWriter& Value(double d);

  template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
  JsonWriter& Field(std::string_view k, const T& v) {
    Key(k);
    return Value(v);
  }
  // A text field, and its Hex sibling when the text is not UTF-8.
  JsonWriter& Field(std::string_view k, std::string_view text);
  // A value written already as JSON (by another writer), put in as it stands.
  JsonWriter& Written(std::string_view json) {
    Separate();
    out_ << json;
    return *this;
  }

 private:
  JsonWriter& Open(char c) {
    Separate();
    out_ << c;
    first_.push_back(true);
    return *this;
  }
  JsonWriter& Close(char c) {
    out_ << c;
    first_.pop_back();
    return *this;
  }
  void Separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (!first_.empty()) {
      if (!first_.back()) out_ << ',';
      first_.back() = false;
    }
  }
  void String(std::string_view s);

  std::ostream& out_;
  std::vector<bool> first_;
  bool afterKey_ = false;
};

}  // namespace quorrin
