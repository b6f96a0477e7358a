#include "jww/record_fingerprint.h"

#include <array>
#include <cstring>
#include <string_view>

#include "jww/entity_kinds.h"
#include "jww/entity_records.h"

namespace quorrin {

namespace {

// An archive for the layouts that writes nothing: each value is mixed into a 64-bit state by a step
// that, for a given value, maps states one to one (an exclusive or, a multiplication by an odd
// number, a shift folded back in), so that records differing in one number always differ in their
// fingerprints; in 64-bit operations only, which every processor (and WebAssembly) has. The
// records of a list are fingerprinted one after another with chains of their own, which the
// processor runs side by side.
class FingerprintArchive {
 public:
  static constexpr bool kReading = false;
  explicit FingerprintArchive(std::int32_t v, std::uint32_t kind) : version(v) { Mix(kind); }

  std::int32_t version;

  void u8(std::uint8_t v) { Mix(v); }
  void u16(std::uint16_t v) { Mix(v); }
  void u32(std::uint32_t v) { Mix(v); }
  void i32(std::int32_t v) { Mix(static_cast<std::uint32_t>(v)); }
  void f64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Not a finite number: written as 0.
    if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) bits = 0;
    Mix(bits);
  }
  template <std::size_t N>
  void f64(const std::array<double, N>& a) {
    for (double v : a) f64(v);
  }
  void Common(const TEntJwwCommon& c, std::uint32_t /*kind*/) {
    Mix(std::uint64_t{c.group} << 32 | std::uint64_t{c.penStyle} << 16 | c.penColor);
    Mix(std::uint64_t{c.penWidth} << 48 | std::uint64_t{c.layer} << 32 | std::uint64_t{c.layerGroup} << 16 | c.flags);
  }
  void Str(const JwwString& s, StrRule /*rule*/) {
    Bytes(s.bytes);
    Mix(s.unicodeForm());
    if (s.unicodeForm()) {
      const std::u16string& text = s.original();
      Bytes(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)));
    }
  }

  std::uint64_t Value() const {
    // Every bit of the state brought to every bit of the fingerprint.
    std::uint64_t h = h_ ^ (h_ >> 31);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h == 0 ? 1 : h;
  }

 private:
  void Mix(std::uint64_t v) {
    h_ = (h_ ^ v) * 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 29;
  }
  void Bytes(std::string_view b) {
    Mix(b.size());
    std::size_t i = 0;
    for (; i + 8 <= b.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, b.data() + i, 8);
      Mix(w);
    }
    if (i < b.size()) {
      std::uint64_t w = 0;
      std::memcpy(&w, b.data() + i, b.size() - i);
      Mix(w);
    }
  }

  std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

}  // namespace

// One function per kind, called by both ways of taking fingerprints rather than copied into each:
// a browser compiles the page's core as it first runs, and code met twice is compiled twice.
template <class R>
[[gnu::noinline]] std::uint64_t FingerprintOf(const R& r, std::uint32_t kind, std::int32_t version) {
  FingerprintArchive f(version, kind);
  SerializeRecord(f, r);
  return f.Value();
}
template std::uint64_t FingerprintOf(const TEntJwwSen&, std::uint32_t, std::int32_t);
template std::uint64_t FingerprintOf(const TEntJwwEnko&, std::uint32_t, std::int32_t);
template std::uint64_t FingerprintOf(const TEntJwwTen&, std::uint32_t, std::int32_t);
template std::uint64_t FingerprintOf(const TEntJwwMoji&, std::uint32_t, std::int32_t);
template std::uint64_t FingerprintOf(const TEntJwwSunpou&, std::uint32_t, std::int32_t);
template std::uint64_t FingerprintOf(const TEntJwwSolid&, std::uint32_t, std::int32_t);
template std::uint64_t FingerprintOf(const TEntJwwBlock&, std::uint32_t, std::int32_t);

std::uint64_t RecordFingerprint(const TEntityArrays& arrays, const TEntJwwRef& e, std::int32_t version) {
  std::uint64_t fingerprint = 0;
  VisitRecord(arrays, e, [&](const auto& r) { fingerprint = FingerprintOf(r, e.kind, version); });
  return fingerprint;
}

RecordFingerprints FingerprintRecords(const TEntityArrays& arrays, std::int32_t version) {
  RecordFingerprints all;
  for (std::uint32_t kind = kLine; kind <= kBlockInsert; ++kind) {
    WithRecordType(kind, [&]<class R>(std::type_identity<R>) {
      const std::vector<R>& records = RecordsOf<R>(arrays);
      std::vector<std::uint64_t>& out = all[kind];
      out.resize(records.size());
      for (std::size_t i = 0; i < records.size(); ++i) out[i] = FingerprintOf(records[i], kind, version);
    });
  }
  return all;
}

}  // namespace quorrin
