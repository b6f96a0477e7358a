#include "jww/archive.h"

#include <algorithm>
#include <bit>

#include "jww/common_rules.h"
#include "jww/string_forms.h"
#include "util/sjis.h"

namespace quorrin {

static_assert(std::endian::native == std::endian::little, "the archives copy little-endian values as they lie in memory");

namespace {
constexpr std::uint16_t kUnicodeMarker = 0xFFFE;
constexpr std::uint16_t kLongLength = 0xFFFF;
}  // namespace

void InArchive::Rewind(std::size_t pos) {
  if (pos >= this->pos()) return;
  if (pos >= base_) {
    cur_ = window_ + (pos - base_);
    return;
  }
  // Before the file window: an empty window there, filled by the next value.
  base_ = pos;
  window_ = cur_ = end_ = nullptr;
}

void InArchive::Refill(std::size_t n, const char* what) {
  if (n > remaining() || file_ == nullptr) Fail(std::string("cut short in a ") + what);  // memory holds everything there is
  constexpr std::size_t kWindow = 256 << 10;
  const std::size_t at = pos();
  const std::size_t want = std::min(std::max(n, kWindow), remaining());
  std::uint8_t* const room = storage_->Room(want);
  std::size_t got = 0;
  if (const SystemResult e = file_->ReadAt(at, room, want, got); !e)
    throw DrawingError(DrawingFailure::kSystem, at, "cannot be read: " + e.text, e.kind);
  if (got < n) Fail(std::string("cut short in a ") + what + " (the file shrank while it was read)");
  base_ = at;
  window_ = cur_ = room;
  end_ = window_ + got;
}

void InArchive::Common(TEntJwwCommon& c, std::uint32_t) {
  u32(c.group);
  u8(c.penStyle);
  u16(c.penColor);
  if (version >= kPenWidthVersion)
    u16(c.penWidth);
  else
    c.penWidth = 0;
  u16(c.layer);
  u16(c.layerGroup);
  u16(c.flags);
}

void InArchive::Signature(std::string& s) {
  if (remaining() < kJwwSignatureSize)
    throw DrawingError(DrawingFailure::kNotADrawing, 0, "not a JWW drawing: shorter than its 8-byte signature \"JwwData.\"");
  const std::uint8_t* p = Take(kJwwSignatureSize, "signature");
  s.assign(reinterpret_cast<const char*>(p), kJwwSignatureSize);
  if (s != kJwwSignature) throw DrawingError(DrawingFailure::kNotADrawing, 0, "not a JWW drawing: it does not begin with \"JwwData.\"");
}

void InArchive::Version(std::int32_t& v) {
  const std::size_t at = pos();
  i32(v);
  if (v < kMinVersion)
    throw DrawingError(DrawingFailure::kTooOld, at,
                       "version " + std::to_string(v) + " is older than " + std::to_string(kMinVersion) + ", the oldest this program reads");
  version = v;
}

std::uint32_t InArchive::Count() {
  std::uint16_t n16;
  u16(n16);
  if (n16 != 0xFFFF) return n16;
  std::uint32_t n32;
  u32(n32);
  return n32;
}

void InArchive::Str(JwwString& s, StrRule rule) {
  // The length prefix of MFC's CString: u8; 0xFF and a u16; 0xFF, 0xFFFF and a u32. A u16
  // of 0xFFFE marks a string in Unicode form, whose length in UTF-16 code units follows in
  // the same escalating form.
  std::uint8_t n8;
  u8(n8);
  std::uint32_t n = n8;
  bool unicode = false;
  if (n8 == 0xFF) {
    std::uint16_t n16;
    u16(n16);
    n = n16;
    if (n16 == kUnicodeMarker) {
      unicode = true;
      u8(n8);
      n = n8;
      if (n8 == 0xFF) {
        u16(n16);
        n = n16;
      }
    }
    if (n == kLongLength) u32(n);
  }
  if (unicode) RequireItems(n, 2, "Unicode string length");
  if (skipStrings) {
    Take(unicode ? 2ull * n : n, unicode ? "Unicode string" : "string");
    return;
  }
  if (unicode) {
    std::u16string utf16(n, u'\0');
    std::memcpy(utf16.data(), Take(2ull * n, "Unicode string"), 2ull * n);
    // Without its control characters before it is converted: converted once.
    s = rule == StrRule::kPlain ? FromUnicode(std::move(utf16)) : FromUnicodeWithoutControlChars(std::move(utf16));
  } else {
    const std::uint8_t* p = Take(n, "string");
    s = JwwString(std::string(reinterpret_cast<const char*>(p), n));
    if (rule != StrRule::kPlain) DropControlCharsInPlace(s);
  }
  if (rule == StrRule::kEntityText) CutToBytes(s, kMaxTextBytes);
}

void OutArchive::Common(const TEntJwwCommon& common, std::uint32_t kind) {
  const TEntJwwCommon c = NormalizeCommon(common, version, kind);
  u32(c.group);
  u8(c.penStyle);
  u16(c.penColor);
  if (version >= kPenWidthVersion) u16(c.penWidth);
  u16(c.layer);
  u16(c.layerGroup);
  u16(c.flags);
}

void WriteStringLength(OutArchive& out, std::uint32_t n) {
  if (n < 0xFF) {
    out.u8(static_cast<std::uint8_t>(n));
  } else if (n < kUnicodeMarker) {
    out.u8(0xFF);
    out.u16(static_cast<std::uint16_t>(n));
  } else {
    out.u8(0xFF);
    out.u16(kLongLength);
    out.u32(n);
  }
}

void OutArchive::Str(const JwwString& s, StrRule rule) {
  const bool sanitize = rule == StrRule::kEntityName || rule == StrRule::kEntityText;
  if (s.unicodeForm()) {
    std::u16string storage;
    const std::u16string_view text = UnicodeToWrite(s, sanitize, storage);
    u8(0xFF);
    u16(kUnicodeMarker);
    WriteStringLength(*this, static_cast<std::uint32_t>(text.size()));
    Put(text.data(), text.size() * 2);
    return;
  }
  if (!sanitize || IsSanitized(s.bytes)) {
    WriteStringLength(*this, static_cast<std::uint32_t>(s.bytes.size()));
    Put(s.bytes.data(), s.bytes.size());
    return;
  }
  const std::string text = SanitizeText(s.bytes);
  WriteStringLength(*this, static_cast<std::uint32_t>(text.size()));
  Put(text.data(), text.size());
}

void OutArchive::Count(std::uint32_t n) {
  if (n < 0xFFFF) {
    u16(static_cast<std::uint16_t>(n));
  } else {
    u16(0xFFFF);
    u32(n);
  }
}

void OutArchive::MakeRoom(std::size_t n) {
  // The buffer's room doubles from a small start as the output grows, so that a small drawing
  // never takes a large one; with a file, once it holds kFlushSize it is handed over whenever it
  // is full. A string cannot be lengthened without filling it, so it is lengthened a step at a
  // time into its room: memory the output never reaches is never touched.
  constexpr std::size_t kFirstSize = 64 << 10;
  constexpr std::size_t kStep = 256 << 10;
  if (file_ != nullptr && buffer_.size() >= kFlushSize) Flush();
  const std::size_t used = this->used();
  if (buffer_.size() - used < n) {
    const std::size_t needed = used + n;
    if (buffer_.capacity() < needed) buffer_.reserve(std::max({kFirstSize, 2 * buffer_.capacity(), needed}));
    buffer_.resize(std::min(buffer_.capacity(), std::max(needed, used + kStep)));
  }
  cur_ = buffer_.data() + used;
  end_ = buffer_.data() + buffer_.size();
}

SystemResult OutArchive::Flush() {
  if (file_ != nullptr && used() > 0) {
    if (written_) written_ = file_->Write(buffer_.data(), used());
    cur_ = buffer_.data();
  }
  return written_;
}

}  // namespace quorrin
