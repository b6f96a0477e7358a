// A small JSON writer: objects and arrays written in order, strings escaped.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin::cli {

// Writes straight to the stream, which must outlive the writer, and places the commas itself. The
// order of calls is not checked: each End needs its matching Begin, and inside an object each
// value needs a Key.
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
  // Without this overload a string literal would convert to bool and be written as true.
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
  JsonWriter& Field(std::string_view k, const T& v) {
    Key(k);
    return Value(v);
  }

 private:
  // Separate comes first, since the comma belongs to the enclosing container; only then does the
  // new one get its own flag.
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
  // A value after a key needs no comma. With "a" and "b" in one object, the first Key clears the
  // flag and the second finds it cleared and writes the comma.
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
  // One flag per open container, innermost last: true until its first element is written.
  std::vector<bool> first_;
  bool afterKey_ = false;
};

}  // namespace quorrin::cli
