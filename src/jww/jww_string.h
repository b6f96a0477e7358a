// A string as a drawing stores it.
//
// The program works on code page 932 bytes (`bytes`). A drawing may also store a string in
// Unicode form (UTF-16); such a string keeps its original so that it is written back exactly
// as it came, characters that code page 932 cannot hold included. Whether the program changed
// it is told by comparing `bytes` with the code page 932 form of that original.
#pragma once

#include <compare>
#include <memory>
#include <string>
#include <string_view>

namespace quorrin {

struct JwwString {
  std::string bytes;

  JwwString() = default;
  JwwString(std::string b) : bytes(std::move(b)) {}  // NOLINT: a plain byte string converts implicitly
  JwwString(const char* b) : bytes(b) {}             // NOLINT
  JwwString(const JwwString& other) : bytes(other.bytes), original_(Copy(other.original_)) {}
  JwwString(JwwString&&) noexcept = default;
  JwwString& operator=(const JwwString& other) {
    if (this != &other) {
      bytes = other.bytes;
      original_ = Copy(other.original_);
    }
    return *this;
  }
  JwwString& operator=(JwwString&&) noexcept = default;

  // Replaces the text; the string keeps the form in which it is stored.
  JwwString& operator=(std::string b) {
    bytes = std::move(b);
    return *this;
  }
  JwwString& operator=(const char* b) { return *this = std::string(b); }

  // Stored in Unicode form, with original() the UTF-16 text as read.
  bool unicodeForm() const { return original_ != nullptr; }
  // The UTF-16 text as read; empty for a string not stored in Unicode form.
  const std::u16string& original() const {
    static const std::u16string kNone;
    return original_ ? *original_ : kNone;
  }
  // Makes the string one stored in Unicode form, read as `utf16`.
  void SetOriginal(std::u16string utf16) { original_ = std::make_unique<std::u16string>(std::move(utf16)); }

  bool empty() const { return bytes.empty(); }
  std::size_t size() const { return bytes.size(); }
  operator std::string_view() const { return bytes; }  // NOLINT

  bool operator==(const JwwString& other) const {
    return bytes == other.bytes && unicodeForm() == other.unicodeForm() && original() == other.original();
  }

 private:
  static std::unique_ptr<std::u16string> Copy(const std::unique_ptr<std::u16string>& p) {
    return p ? std::make_unique<std::u16string>(*p) : nullptr;
  }

  // Apart, as few strings have it: a drawing's many texts stay small.
  std::unique_ptr<std::u16string> original_;
};

}  // namespace quorrin
