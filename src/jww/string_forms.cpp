/*
 * Chooses between the two forms a string may carry: its code page 932 bytes and its UTF-16
 * original. KeepsOriginal decides: the original counts only while converting it still gives
 * `bytes`; after a change to `bytes` alone, the bytes count. Writing, sanitizing, cutting and
 * display all branch on that test, and FromUnicode rebuilds both forms together so that it holds
 * again.
 */
#include "jww/string_forms.h"

#include "platform/text_encoding.h"
#include "util/sjis.h"

namespace quorrin {

bool KeepsOriginal(const JwwString& s) { return s.unicodeForm() && Utf16ToCp932(s.original()) == s.bytes; }

std::u16string UnicodeToWrite(const JwwString& s) {
  if (KeepsOriginal(s)) return s.original();
  return Cp932ToUtf16(s.bytes);
}

namespace {

// True when SanitizeUtf16 gives the text back as it is.
bool IsSanitizedUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] < 0x20 || (text[i] == u'^' && i + 1 < text.size() && text[i + 1] == u'm')) return false;
  return true;
}

std::u16string SanitizeUtf16(std::u16string_view text) {
  if (text.empty()) return {};
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'^' && i + 1 < text.size() && text[i + 1] == u'm') {
      // Steps over the 'm' as well, so "a^mb" becomes "ab"; a '^' without an 'm' after it stays.
      ++i;
    } else if (text[i] >= 0x20) {
      out.push_back(text[i]);
    }
  }
  // Text that was not empty never becomes empty: "^m" alone gives one space.
  if (out.empty()) out.push_back(u' ');
  return out;
}

}  // namespace

JwwString FromUnicode(std::u16string utf16) {
  JwwString s;
  // Converted before the move below empties `utf16`.
  s.bytes = Utf16ToCp932(utf16);
  s.SetOriginal(std::move(utf16));
  return s;
}

JwwString FromUnicodeWithoutControlChars(std::u16string utf16) {
  std::erase_if(utf16, [](char16_t c) { return c < 0x20; });
  return FromUnicode(std::move(utf16));
}

// Keeps the original characters before the first comma when that part is unchanged: "A,1"
// rewritten as "A,2" keeps its UTF-16 "A" and converts only ",2".
JwwString RewrittenAfterFirstComma(const JwwString& s, std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos && KeepsOriginal(s) && s.bytes.compare(0, comma + 1, text.substr(0, comma + 1)) == 0) {
    // A comma is a comma in both forms: no code page 932 character has it as its trail byte.
    const std::u16string head = s.original().substr(0, s.original().find(u','));
    return FromUnicode(head + Cp932ToUtf16(text.substr(comma)));
  }
  // The copy carries the old original along, but once the bytes differ KeepsOriginal rejects it.
  JwwString r = s;
  r.bytes = std::string(text);
  return r;
}

// The view points into `s` or `storage`, so both must outlive it and stay unchanged while it is
// used.
std::u16string_view UnicodeToWrite(const JwwString& s, bool sanitize, std::u16string& storage) {
  if (KeepsOriginal(s)) {
    if (!sanitize || IsSanitizedUtf16(s.original())) return s.original();
    storage = SanitizeUtf16(s.original());
    return storage;
  }
  storage = UnicodeToWrite(sanitize ? SanitizeString(s) : s);
  return storage;
}

bool IsSanitizedString(const JwwString& s) { return KeepsOriginal(s) ? IsSanitizedUtf16(s.original()) : IsSanitized(s.bytes); }

JwwString SanitizeString(const JwwString& s) {
  if (KeepsOriginal(s)) return IsSanitizedUtf16(s.original()) ? s : FromUnicode(SanitizeUtf16(s.original()));
  if (IsSanitized(s.bytes)) return s;
  JwwString out = s;
  out.bytes = SanitizeText(s.bytes);
  return out;
}

void SanitizeInPlace(JwwString& s) {
  if (!IsSanitizedString(s)) s = SanitizeString(s);
}

void DropControlCharsInPlace(JwwString& s) {
  if (s.unicodeForm()) {
    const bool kept = KeepsOriginal(s);
    if (kept) {
      // Filtering the original rather than the bytes keeps characters that code page 932 cannot
      // hold.
      s = FromUnicodeWithoutControlChars(s.original());
      return;
    }
  }
  if (HoldsControlChars(s.bytes)) s.bytes = DropControlChars(s.bytes);
}

void CutToBytes(JwwString& s, std::size_t maxBytes) {
  if (s.bytes.size() <= maxBytes) return;
  if (!KeepsOriginal(s)) {
    s.bytes.resize(maxBytes);
    return;
  }
  // Keep whole characters of the original while their code page 932 form fits.
  std::u16string kept;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < s.original().size();) {
    const char16_t u = s.original()[i];
    // A surrogate pair is taken as one character, so the cut never splits it.
    const std::size_t n = (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.original().size()) ? 2 : 1;
    const std::size_t size = Utf16ToCp932(std::u16string_view(s.original()).substr(i, n)).size();
    // With a limit of 255 and 254 bytes kept, a two-byte character no longer fits and the result
    // stays at 254.
    if (bytes + size > maxBytes) break;
    kept.append(s.original(), i, n);
    bytes += size;
    i += n;
  }
  s = FromUnicode(std::move(kept));
}

}  // namespace quorrin

namespace quorrin {

std::string DisplayText(const JwwString& s) { return KeepsOriginal(s) ? Utf16ToUtf8(s.original()) : Cp932ToUtf8(s.bytes); }

}  // namespace quorrin
