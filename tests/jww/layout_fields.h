// A second, independent reading of the file layout for tests: it splits a drawing into named
// fields (header rows, names, attribute blocks, coordinates, strings...) without interpreting
// them, so that two files can be compared field by field and every difference named.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin::test {

struct Field {
  std::string name;   // e.g. "sxfColor[12].name", "entity[3].CDataSen.attr"
  std::string bytes;  // the field's bytes as they lie in the file
};

// Walks the file once with the cursor p_. Bytes are consumed only through Take, so the fields
// joined in order give back the file, and no byte can differ without some field differing. Header
// must run before Stream, because the entity and image layouts depend on version_.
class LayoutFields {
 public:
  static std::vector<Field> Split(std::string_view file) {
    LayoutFields f(file);
    f.Header();
    f.Stream();
    if (f.p_ != file.size()) f.Take(file.size() - f.p_, "trailing");
    return std::move(f.fields_);
  }

 private:
  explicit LayoutFields(std::string_view d) : d_(d) {}

  std::string_view Take(std::size_t n, std::string name) {
    // p_ never passes the end, so the subtraction cannot wrap, whereas p_ + n could for a huge n.
    // The name is moved only after this check, since the message needs it.
    if (n > d_.size() - p_) throw std::runtime_error("layout ends inside " + name);
    fields_.push_back({std::move(name), std::string(d_.substr(p_, n))});
    p_ += n;
    // The view points into the field just stored, and the next Take may move the fields when the
    // vector grows. Callers copy what they need before taking more.
    return fields_.back().bytes;
  }
  template <class T>
  T Value(std::string name) {
    T v;
    std::memcpy(&v, Take(sizeof(T), std::move(name)).data(), sizeof(T));
    return v;
  }
  std::uint16_t U16(std::string name) { return Value<std::uint16_t>(std::move(name)); }
  std::uint32_t U32(std::string name) { return Value<std::uint32_t>(std::move(name)); }
  template <class T>
  T Peek(std::size_t at) const {
    T v;
    if (at + sizeof(T) > d_.size()) throw std::runtime_error("layout ends inside a string length");
    std::memcpy(&v, d_.data() + at, sizeof(T));
    return v;
  }
  // A string, prefix and text together, in either the byte or the Unicode form; returns the
  // length of its text.
  std::uint32_t Str(std::string name) {
    std::size_t q = p_;
    std::uint32_t n = Peek<std::uint8_t>(q++);
    std::uint32_t unit = 1;
    // A first byte below 0xFF is the length itself. 0xFF leads to a 16-bit value, which is the
    // length unless it is 0xFFFE, the Unicode mark, or 0xFFFF, which announces a 32-bit length.
    if (n == 0xFF) {
      n = Peek<std::uint16_t>(q), q += 2;
      if (n == 0xFFFE) {
        // After the mark the length starts again from one byte and counts two-byte units. FF FE FF
        // 06 gives n = 6 after 4 prefix bytes, so 4 + 6 * 2 = 16 bytes are taken.
        unit = 2;
        n = Peek<std::uint8_t>(q++);
        if (n == 0xFF) n = Peek<std::uint16_t>(q), q += 2;
      }
      if (n == 0xFFFF) n = Peek<std::uint32_t>(q), q += 4;
    }
    Take(q - p_ + std::size_t{n} * unit, std::move(name));
    return n;
  }

  void Header() {
    Take(8, "signature");
    version_ = Value<std::int32_t>("version");
    const int v = version_;
    Str("memo");
    Take(8, "row4");
    // Layers are numbered through all groups: layer 3 of group 2 is layer[35]. The names further
    // on use the same numbers, so state and name can be matched.
    for (int g = 0; g < 16; ++g) {
      Take(20, "group[" + std::to_string(g) + "]");
      for (int l = 0; l < 16; ++l) Take(8, "layer[" + std::to_string(g * 16 + l) + "].state");
    }
    Take(56, "row6");
    Take(20, "row7");
    Take(4, "row8");
    Take(4, "word8");
    Take(72, "row10");
    for (int i = 0; i < 256; ++i) Str("layer[" + std::to_string(i) + "].name");
    for (int i = 0; i < 16; ++i) Str("group[" + std::to_string(i) + "].name");
    Take(28, "row13");
    if (v >= 300) Take(16, "row14");
    Take(52, "row15");
    // The limits differ at 230 itself: that version has the short row16 here but already has row25
    // below.
    Take(v > 230 ? 280 : 96, "row16");
    Take(88, "row17");
    for (int p = 0; p < 10; ++p) {
      Take(4, "pen[" + std::to_string(p) + "].screenColor");
      Take(4, "pen[" + std::to_string(p) + "].screenWidth");
    }
    for (int p = 0; p < 10; ++p) {
      Take(4, "pen[" + std::to_string(p) + "].printColor");
      Take(4, "pen[" + std::to_string(p) + "].printWidth");
      Take(8, "pen[" + std::to_string(p) + "].printReal");
    }
    Take(128, "row19");
    Take(164, "row20");
    Take(40, "row21");
    Take(4, "word25");
    if (v >= 223) Take(60, "row23");
    if (v >= 225) Take(32, "row24");
    if (v >= 230) Take(8, "row25");
    if (v >= 420) {
      // The 257 entries are stored in two passes, first the words of all entries, then the name
      // and two more fields of each. Only the index in the field name ties the parts of an entry
      // together. The 33 line types are stored in the same way.
      for (int k = 0; k <= 256; ++k) Take(8, "sxfColor[" + std::to_string(k) + "].words12");
      for (int k = 0; k <= 256; ++k) {
        const std::string c = "sxfColor[" + std::to_string(k) + "]";
        Str(c + ".name");
        Take(4, c + ".word3");
        Take(12, c + ".word4real1");
      }
      for (int k = 0; k <= 32; ++k) {
        Take(4, "lineType[" + std::to_string(k) + "].pattern");
        Take(12, "lineType[" + std::to_string(k) + "].words");
      }
      for (int k = 0; k <= 32; ++k) {
        const std::string t = "lineType[" + std::to_string(k) + "]";
        Str(t + ".name");
        Take(4, t + ".segmentCount");
        Take(80, t + ".pitches");
      }
    }
    Take(280, "row30");
    Take(100, "row31");
  }

  // Classes and objects share one numbering that starts at 1. A new class, tag 0xFFFF, takes the
  // next number and its object the one after. If the first two entities are CDataSen, the class is
  // 1 and the lines are 2 and 3; the second line's tag is 0x8001, and a class first met after them
  // becomes 4.
  std::string Tag(const std::string& at) {
    const std::uint16_t t = U16(at + ".tag");
    if (t == 0xFFFF) {
      Take(2, at + ".schema");
      const std::uint16_t n = U16(at + ".classNameLength");
      const std::string name(Take(n, at + ".className"));
      classes_.push_back(name);
      classIndexes_.push_back(running_++);
      return name;
    }
    // Tags below 0x8000 give index 0, which no class has, so they end in the exception. The
    // exception to this is 0x7FFF, where a 32-bit reference follows.
    std::uint32_t index = t >= 0x8000 ? t - 0x8000u : 0;
    if (t == 0x7FFF) index = U32(at + ".longReference") & 0x7FFFFFFF;
    for (std::size_t i = 0; i < classes_.size(); ++i)
      if (classIndexes_[i] == index) return classes_[i];
    throw std::runtime_error("a reference to an unknown class at " + at);
  }

  // The style at byte 4 and the colour at bytes 5 and 6 lie in the same place in the short and the
  // long form. Entity needs them to know whether an optional tail follows.
  std::pair<std::uint8_t, std::uint16_t> Attr(const std::string& at) {
    const std::string_view a = Take(version_ >= 351 ? 15 : 13, at + ".attr");
    std::uint16_t color;
    std::memcpy(&color, a.data() + 5, 2);
    return {static_cast<std::uint8_t>(a[4]), color};
  }

  void Entity(const std::string& cls, const std::string& at) {
    const auto [style, color] = Attr(at);
    if (cls == "CDataSen") {
      Take(32, at + ".coordinates");
    } else if (cls == "CDataEnko") {
      Take(60, at + ".arc");
    } else if (cls == "CDataTen") {
      Take(20, at + ".point");
      if (style == 100) Take(20, at + ".marker");
    } else if (cls == "CDataMoji") {
      Take(68, at + ".frame");
      Str(at + ".fontName");
      Str(at + ".text");
    } else if (cls == "CDataSunpou") {
      // The nested parts carry no tags of their own, so Entity is called directly and running_
      // does not advance for them.
      Entity("CDataSen", at + ".line");
      Entity("CDataMoji", at + ".label");
      if (version_ >= 420) {
        Take(2, at + ".sxfMode");
        Entity("CDataSen", at + ".subLine1");
        Entity("CDataSen", at + ".subLine2");
        for (int i = 1; i <= 4; ++i) Entity("CDataTen", at + ".subPoint" + std::to_string(i));
      }
    } else if (cls == "CDataSolid") {
      Take(64, at + ".corners");
      if (color == 10) Take(4, at + ".solidColor");
    } else if (cls == "CDataBlock") {
      Take(40, at + ".placement");
      Take(4, at + ".blockNumber");
    } else {
      throw std::runtime_error("unknown class " + cls + " at " + at);
    }
  }

  std::uint32_t Count(const std::string& at) {
    std::uint32_t n = U16(at + ".count");
    if (n == 0xFFFF) n = U32(at + ".count32");
    return n;
  }

  void List(const std::string& at) {
    const std::uint32_t n = Count(at);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::string e = at + "[" + std::to_string(i) + "]";
      const std::string cls = Tag(e);
      Entity(cls, e + "." + cls);
      ++running_;
    }
  }

  void Stream() {
    List("entity");
    const std::uint32_t defs = Count("blockDefinitions");
    for (std::uint32_t b = 0; b < defs; ++b) {
      const std::string at = "blockDefinition[" + std::to_string(b) + "]";
      Tag(at);
      Attr(at);
      Take(4, at + ".number");
      Take(4, at + ".defFlag");
      if (U32(at + ".stamp") & 0x80000000u) Take(8, at + ".stampExtra");
      Str(at + ".name");
      // The definition takes its number before its entities take theirs; in another order, classes
      // first met inside it would be numbered wrongly and later references would miss them.
      ++running_;
      List(at + ".entity");
    }
    if (version_ < 700) return;
    const std::uint32_t images = U32("images.count");
    for (std::uint32_t i = 0; i < images; ++i) {
      const std::string at = "image[" + std::to_string(i) + "]";
      const bool hasName = Str(at + ".name") > 0;
      const std::uint32_t size = U32(at + ".size");
      if (hasName && size > 0) Take(size, at + ".data");
    }
  }

  std::string_view d_;
  std::size_t p_ = 0;
  int version_ = 0;
  std::uint32_t running_ = 1;
  std::vector<std::string> classes_;
  std::vector<std::uint32_t> classIndexes_;
  std::vector<Field> fields_;
};

}  // namespace quorrin::test

namespace quorrin::test {

// Empty when the two drawings are equal byte for byte; otherwise the first field that differs.
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  std::vector<Field> a, b;
  try {
    a = LayoutFields::Split(expected);
    b = LayoutFields::Split(actual);
  } catch (const std::exception& e) {
    // Split throws when either file breaks off or names an unknown class, so the report falls back
    // to the first differing offset. When one file is the beginning of the other, that is the
    // shorter length.
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    return "bytes differ from offset " + std::to_string(i) + " (" + e.what() + ")";
  }
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i].name != b[i].name || a[i].bytes != b[i].bytes) return "first difference in field " + a[i].name + " / " + b[i].name;
  // Reached when the shared fields are all equal. As the fields join up to the whole file, unequal
  // files must then have different counts.
  return "field counts differ: " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

}  // namespace quorrin::test
