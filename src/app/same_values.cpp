#include "app/same_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "jww/archive.h"
#include "jww/entity_kinds.h"
#include "jww/entity_records.h"
#include "jww/header_layout.h"
#include "jww/image_section.h"

namespace quorrin {

namespace {

// A real's bit pattern, and the real of one (std::bit_cast is not in every library this is built with).
std::uint64_t RealBits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
double RealFromBits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// One value of a record or header row, as its description hands it to an archive.
struct Field {
  enum class Kind : std::uint8_t { kWord, kReal, kText };
  Kind kind = Kind::kWord;
  std::uint64_t bits = 0;           // a word's value, a real's bit pattern
  std::string_view bytes;           // a text's bytes
  const JwwString* text = nullptr;  // and its stored form, where it is a string of the format
};

// An archive that writes nothing: it lists the values a description walks, in its order, so that
// two records are compared field by field through the very list that reads and writes them.
class FieldList {
 public:
  static constexpr bool kReading = false;
  std::int32_t version = 0;

  void u8(std::uint8_t v) { Word(v); }
  void u16(std::uint16_t v) { Word(v); }
  void u32(std::uint32_t v) { Word(v); }
  void i32(std::int32_t v) { Word(static_cast<std::uint32_t>(v)); }
  void f64(double v) { fields_.push_back({Field::Kind::kReal, RealBits(v), {}, nullptr}); }
  template <std::size_t N>
  void f64(const std::array<double, N>& a) {
    for (double v : a) f64(v);
  }
  void Reserved(std::size_t) {}  // the same zeros in every file written
  // Every field of the attribute block, as held: those a version or a kind leaves out of the file
  // are read alike from two files of the same version.
  void Common(const TEntJwwCommon& c, std::uint32_t /*kind*/) {
    Word(c.group), Word(c.penStyle), Word(c.penColor), Word(c.penWidth), Word(c.layer), Word(c.layerGroup), Word(c.flags);
  }
  void Str(const JwwString& s, StrRule) { fields_.push_back({Field::Kind::kText, 0, s.bytes, &s}); }
  void Signature(const std::string& s) { fields_.push_back({Field::Kind::kText, 0, s, nullptr}); }
  void Version(std::int32_t v) {
    version = v;
    i32(v);
  }

  void Clear() { fields_.clear(); }
  const std::vector<Field>& fields() const { return fields_; }

 private:
  void Word(std::uint64_t v) { fields_.push_back({Field::Kind::kWord, v, {}, nullptr}); }
  std::vector<Field> fields_;
};

bool SameText(const Field& a, const Field& b) {
  if (a.bytes != b.bytes || (a.text == nullptr) != (b.text == nullptr)) return false;
  return a.text == nullptr || *a.text == *b.text;
}

// Equal field for field; the reals of a placed entity within the rounding of its placement.
bool SameFields(const FieldList& a, const FieldList& b, bool placed) {
  const std::vector<Field>& x = a.fields();
  const std::vector<Field>& y = b.fields();
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i].kind != y[i].kind) return false;
    switch (x[i].kind) {
      case Field::Kind::kWord:
        if (x[i].bits != y[i].bits) return false;
        break;
      case Field::Kind::kReal:
        if (x[i].bits != y[i].bits &&
            !(placed && SamePlacedValue(RealFromBits(x[i].bits), RealFromBits(y[i].bits))))
          return false;
        break;
      case Field::Kind::kText:
        if (!SameText(x[i], y[i])) return false;
        break;
    }
  }
  return true;
}

std::string Count(std::size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// "a line", "an arc", "a placed arc".
std::string Entity(std::uint32_t kind, bool placed) {
  const std::string name = std::string(placed ? "placed " : "") + KindName(kind);
  return (std::string_view("aeiou").find(name[0]) != std::string_view::npos ? "an " : "a ") + name;
}

class Comparison {
 public:
  Comparison(const TJwwData& drawing, const TJwwData& output, const std::vector<bool>& placed)
      : drawing_(drawing), output_(output), placed_(placed) {}

  std::optional<std::string> FirstDifference() {
    a_.Clear(), b_.Clear();
    SerializeHeader(a_, static_cast<const THeaderTables&>(drawing_));
    SerializeHeader(b_, static_cast<const THeaderTables&>(output_));
    if (!SameFields(a_, b_, false)) return "its header or one of the header's tables (layers, layer groups, pens, ...)";
    // The version read decides which fields the records hold: the same for both, as the headers are.
    a_.version = b_.version = drawing_.header.version;

    if (auto d = EntityList(drawing_.entityIndex, drawing_, output_.entityIndex, output_, &placed_, "")) return d;

    const std::vector<TEntJwwBlockDef>& defs = drawing_.blockDefs;
    if (defs.size() != output_.blockDefs.size())
      return "it holds " + Count(defs.size(), "block definition", "block definitions") + ", the conversion " + std::to_string(output_.blockDefs.size());
    for (std::size_t k = 0; k < defs.size(); ++k) {
      const TEntJwwBlockDef& x = defs[k];
      const TEntJwwBlockDef& y = output_.blockDefs[k];
      const auto position = static_cast<std::uint32_t>(k + 1);
      a_.Clear(), b_.Clear();
      SerializeBlockDefinition(a_, x, position);
      SerializeBlockDefinition(b_, y, position);
      const std::string where = "block definition " + std::to_string(k + 1);
      if (!SameFields(a_, b_, false)) return where + " (its number, name or attributes)";
      if (auto d = EntityList(x.entities, x, y.entities, y, nullptr, " of " + where)) return d;
    }

    const std::vector<TBindImageType>& images = drawing_.boundImages;
    if (images.size() != output_.boundImages.size())
      return "it binds " + Count(images.size(), "image", "images") + ", the conversion " + std::to_string(output_.boundImages.size());
    for (std::size_t k = 0; k < images.size(); ++k) {
      a_.Clear(), b_.Clear();
      SerializeImageEntry(a_, images[k]);
      SerializeImageEntry(b_, output_.boundImages[k]);
      if (!SameFields(a_, b_, false) || images[k].data != output_.boundImages[k].data) return "bound image " + std::to_string(k + 1);
    }
    return std::nullopt;
  }

 private:
  // Two drawing orders and the records they name; `placed` (the top-level list only) says which
  // entries of `yo` a conversion placed.
  std::optional<std::string> EntityList(const std::vector<TEntJwwRef>& xo, const TEntityArrays& xa, const std::vector<TEntJwwRef>& yo,
                                        const TEntityArrays& ya, const std::vector<bool>* placed, const std::string& of) {
    if (xo.size() != yo.size())
      return "it holds " + Count(xo.size(), "entity", "entities") + of + ", the conversion " + std::to_string(yo.size());
    for (std::size_t i = 0; i < xo.size(); ++i) {
      const bool isPlaced = placed != nullptr && i < placed->size() && (*placed)[i];
      const std::string where = "entity " + std::to_string(i + 1) + of;
      if (xo[i].kind != yo[i].kind) return where + " (" + Entity(xo[i].kind, false) + " where the conversion has " + Entity(yo[i].kind, false) + ")";
      a_.Clear(), b_.Clear();
      const RecordLookup x = VisitRecord(xa, xo[i], [&](const auto& r) { SerializeRecord(a_, r); });
      const RecordLookup y = VisitRecord(ya, yo[i], [&](const auto& r) { SerializeRecord(b_, r); });
      if (x != RecordLookup::kFound || y != RecordLookup::kFound || !SameFields(a_, b_, isPlaced))
        return where + " (" + Entity(xo[i].kind, isPlaced) + ")";
    }
    return std::nullopt;
  }

  const TJwwData& drawing_;
  const TJwwData& output_;
  const std::vector<bool>& placed_;
  FieldList a_, b_;  // the fields of the record of each drawing under comparison, their room kept
};

}  // namespace

bool SamePlacedValue(double a, double b) {
  if (RealBits(a) == RealBits(b)) return true;
  // An infinity would be within any share of itself; neither it nor a NaN is ever written.
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  return std::fabs(a - b) <= kPlacedValueTolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::optional<std::string> FirstValueDifference(const TJwwData& drawing, const TJwwData& output, const std::vector<bool>& placed) {
  return Comparison(drawing, output, placed).FirstDifference();
}

}  // namespace quorrin
