// A string as a drawing stores it.
//
// The program works on code page 932 bytes (`bytes`). A drawing may also store a string in
// Unicode form (UTF-16); such a string keeps its original so that it is written back exactly
// as it came, characters that code page 932 cannot hold included. Whether the program changed
// it is told by comparing `bytes` with the code page 932 form of that original.
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace quorrin {

struct JwwString {
  std::string bytes;
  std::u16string original;  // the UTF-16 text as read; meaningful only when unicodeForm
  bool unicodeForm = false;

  JwwString() = default;
  JwwString(std::string b) : bytes(std::move(b)) {}  // NOLINT: a plain byte string converts implicitly
  JwwString(const char* b) : bytes(b) {}             // NOLINT

  // Replaces the text; the string keeps the form in which it is stored.
  JwwString& operator=(std::string b) {
    bytes = std::move(b);
    return *this;
  }
  JwwString& operator=(const char* b) { return *this = std::string(b); }

  bool empty() const { return bytes.empty(); }
  std::size_t size() const { return bytes.size(); }
  operator std::string_view() const { return bytes; }  // NOLINT

  bool operator==(const JwwString&) const = default;
};

}  // namespace quorrin
