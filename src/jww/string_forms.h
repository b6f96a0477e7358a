// The two forms in which a drawing stores a string, and the text rules applied to both.
#pragma once

#include <string>
#include <string_view>

#include "jww/jww_string.h"

namespace quorrin {

// True when a Unicode-form string still holds the text it was read with.
bool KeepsOriginal(const JwwString& s);

// The UTF-16 text to write for a string stored in Unicode form: the original when the program
// did not change the string, else its code page 932 bytes converted.
std::u16string UnicodeToWrite(const JwwString& s);

// The same, sanitized (SanitizeString) when `sanitize`, without copying the original where it
// is written as it stands; `storage` holds the text otherwise.
std::u16string_view UnicodeToWrite(const JwwString& s, bool sanitize, std::u16string& storage);

// SanitizeText on either form: control characters and "^m" pairs removed, " " when nothing is left.
JwwString SanitizeString(const JwwString& s);
// True only when SanitizeString would give `s` back unchanged (exactly so for a string as read in
// Unicode form; of a byte string, as IsSanitized tells); SanitizeInPlace changes it only where not.
bool IsSanitizedString(const JwwString& s);
void SanitizeInPlace(JwwString& s);

// Control characters removed from either form (the reader's clean strings).
void DropControlCharsInPlace(JwwString& s);

// The first `maxBytes` bytes of the text. A Unicode-form string is cut before the character
// that would cross the limit, so that its original is cut at the same place.
void CutToBytes(JwwString& s, std::size_t maxBytes);

// A string read in Unicode form.
JwwString FromUnicode(std::u16string utf16);
// The same without its control characters: what DropControlCharsInPlace leaves of FromUnicode's.
JwwString FromUnicodeWithoutControlChars(std::u16string utf16);

// `s` rewritten as `text` (code page 932), where the two agree up to their first comma: a
// Unicode-form string keeps its original characters before that comma (an image text's name,
// say), so that none is lost to code page 932.
JwwString RewrittenAfterFirstComma(const JwwString& s, std::string_view text);

}  // namespace quorrin

namespace quorrin {

// The text as UTF-8, for showing: a Unicode-form string the program did not change shows its
// original (characters outside code page 932 included).
std::string DisplayText(const JwwString& s);

}  // namespace quorrin
