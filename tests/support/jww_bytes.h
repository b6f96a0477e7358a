// Drawings spelled out byte by byte from the file layouts, for fixtures.
//
// Nothing here uses the program's own writer: a fixture states the bytes a drawing of a given
// version holds, so that the reader is tested against the layout and not against itself.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin::test {

class Bytes {
 public:
  Bytes& u8(unsigned v) { return put<std::uint8_t>(static_cast<std::uint8_t>(v)); }
  Bytes& u16(unsigned v) { return put<std::uint16_t>(static_cast<std::uint16_t>(v)); }
  Bytes& u32(std::uint32_t v) { return put(v); }
  Bytes& i32(std::int32_t v) { return put(v); }
  Bytes& f64(double v) { return put(v); }
  Bytes& zeros(std::size_t n) {
    data.append(n, '\0');
    return *this;
  }
  Bytes& raw(std::string_view s) {
    data.append(s);
    return *this;
  }
  Bytes& raw(const Bytes& b) { return raw(b.data); }
  // A byte string in its shortest form: u8 length below 255, else 0xFF and a u16.
  Bytes& str(std::string_view s) {
    if (s.size() < 255) u8(static_cast<unsigned>(s.size()));
    else u8(0xFF).u16(static_cast<unsigned>(s.size()));
    return raw(s);
  }
  // A string in Unicode form: 0xFF, the marker 0xFFFE, the length in code units, UTF-16LE.
  Bytes& ustr(std::u16string_view s) {
    u8(0xFF).u16(0xFFFE);
    if (s.size() < 255) u8(static_cast<unsigned>(s.size()));
    else u8(0xFF).u16(static_cast<unsigned>(s.size()));
    for (char16_t c : s) u16(c);
    return *this;
  }
  // A list count: u16, or 0xFFFF and a u32.
  Bytes& count(std::uint32_t n) {
    if (n < 0xFFFF) return u16(n);
    return u16(0xFFFF).u32(n);
  }
  std::size_t size() const { return data.size(); }

  std::string data;

 private:
  template <class T>
  Bytes& put(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    data.append(b, sizeof(T));
    return *this;
  }
};

// The attribute block of a record.
struct Attr {
  std::uint32_t group = 0;
  std::uint8_t penStyle = 1;
  std::uint16_t penColor = 1;
  std::uint16_t penWidth = 1;
  std::uint16_t layer = 0;
  std::uint16_t layerGroup = 0;
  std::uint16_t flags = 0;
};

// What a fixture's header holds. The defaults are values that the writer keeps as they are,
// so that a fixture written back is byte-identical.
struct HeaderSpec {
  std::string memo;
  std::map<int, std::string> layerNames;  // index 0..255
  std::map<int, std::string> groupNames;  // index 0..15
  std::array<double, 16> groupScales{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::int32_t word8 = 0;
  // The split word of row 22; by default one that the writer gives back unchanged
  // (15 from version 600 on, where the tens are written too; 5 before).
  std::optional<std::int32_t> word25;
  std::uint32_t word26 = 0;
  bool unicodeStrings = false;  // every string of the drawing in Unicode form
  // In Unicode form, a string equal to a key here is written as the key's UTF-16 text (strings
  // are otherwise ASCII there).
  std::map<std::string, std::u16string> wide;
  std::vector<std::uint8_t> row6;  // the reserved 56 bytes; zeros when empty
  // Row 14 (real12, real13): always from version 300; at versions 231 to 299 only when set, for
  // files of those versions are found both with it and without.
  bool row14Before300 = false;
  double real12 = 0, real13 = 0;
};

// ＭＳ ゴシック, the font name of texts unless one is given.
inline const std::string kDefaultFont = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";

// Text records as the file lays them out.
struct TextSpec {
  Attr attr{};
  double startX = 0, startY = 0, endX = 10, endY = 0;
  std::uint32_t kind = 0;
  double sizeX = 2.5, sizeY = 2.5, spacing = 0, angle = 0;
  std::string font = kDefaultFont;
  std::string text = "A";
};

struct PointSpec {
  Attr attr{};
  double x = 0, y = 0;
  std::uint32_t flag = 0;
  std::uint32_t code = 0;  // the marker fields: written only when attr.penStyle is 100
  double angle = 0, scale = 1;
};

struct LineSpec {
  Attr attr{};
  double x1 = 0, y1 = 0, x2 = 1, y2 = 0;
};

// A whole drawing: header, entity list, block definitions and bound images, with the class
// tags and the running index of MFC's archive kept as a real file keeps them.
class JwwFile {
 public:
  explicit JwwFile(int version, HeaderSpec header = {}) : version_(version), header_(std::move(header)) {
    header_.wide.emplace(kDefaultFont, u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    Header();
  }

  int version() const { return version_; }
  bool narrow() const { return version_ < 351; }

  // Lists: begin a list with its count, then add exactly that many objects.
  JwwFile& Entities(std::uint32_t count) {
    b.count(count);
    return *this;
  }
  JwwFile& BlockDefs(std::uint32_t count) {
    b.count(count);
    return *this;
  }

  JwwFile& Line(const LineSpec& l) {
    Tag("CDataSen");
    LineBody(l);
    ++running_;
    return *this;
  }
  JwwFile& Line(double x1, double y1, double x2, double y2, Attr a = {}) { return Line(LineSpec{a, x1, y1, x2, y2}); }

  JwwFile& Arc(double cx, double cy, double r, double start, double sweep, double tilt, double flat, std::uint32_t full, Attr a = {}) {
    Tag("CDataEnko");
    AttrBytes(a);
    b.f64(cx).f64(cy).f64(r).f64(start).f64(sweep).f64(tilt).f64(flat).u32(full);
    ++running_;
    return *this;
  }

  JwwFile& Point(const PointSpec& p) {
    Tag("CDataTen");
    PointBody(p);
    ++running_;
    return *this;
  }

  JwwFile& Text(const TextSpec& t) {
    Tag("CDataMoji");
    TextBody(t);
    ++running_;
    return *this;
  }

  // A dimension: own attributes, line, label and, from version 420, sxfMode, two extra lines
  // and four extra points.
  JwwFile& Dimension(Attr own, const LineSpec& line, const TextSpec& label, std::uint16_t sxfMode = 0,
                     std::array<LineSpec, 2> subLines = {}, std::array<PointSpec, 4> subPoints = {}) {
    Tag("CDataSunpou");
    AttrBytes(own);
    LineBody(line);
    TextBody(label);
    if (version_ >= 420) {
      b.u16(sxfMode);
      for (const LineSpec& l : subLines) LineBody(l);
      for (const PointSpec& p : subPoints) PointBody(p);
    }
    ++running_;
    return *this;
  }

  JwwFile& Solid(std::array<double, 8> corners, Attr a = {}, std::uint32_t solidColor = 0) {
    Tag("CDataSolid");
    AttrBytes(a);
    for (double v : corners) b.f64(v);
    if (a.penColor == 10) b.u32(solidColor);
    ++running_;
    return *this;
  }

  JwwFile& Insert(std::uint32_t blockNumber, double x, double y, double sx = 1, double sy = 1, double rotation = 0, Attr a = {}) {
    Tag("CDataBlock");
    AttrBytes(a);
    b.f64(x).f64(y).f64(sx).f64(sy).f64(rotation).u32(blockNumber);
    ++running_;
    return *this;
  }

  // A block definition's header and its entity count; its entities follow.
  JwwFile& BlockDef(std::uint32_t number, std::string_view name, std::uint32_t entityCount, std::uint32_t stamp = 0,
                    Attr a = {}, std::uint32_t defFlag = 0, std::string_view stampExtra = {}) {
    Tag("CDataList");
    AttrBytes(a);
    b.u32(number).u32(defFlag).u32(stamp);
    if (stamp & 0x80000000u) b.raw(stampExtra.empty() ? std::string_view("\0\0\0\0\0\0\0\0", 8) : stampExtra);
    Str(name);
    b.count(entityCount);
    ++running_;
    return *this;
  }

  // The image section (version 700 and later): a u32 count, then name, size and data.
  struct Image {
    std::string name;
    std::string data;
  };
  JwwFile& Images(const std::vector<Image>& images) {
    b.u32(static_cast<std::uint32_t>(images.size()));
    for (const Image& i : images) {
      Str(i.name);
      b.u32(static_cast<std::uint32_t>(i.data.size()));
      if (!i.name.empty()) b.raw(i.data);
    }
    return *this;
  }

  // The class tag that the next object starts with; public so that tests can spell damaged ones.
  JwwFile& Tag(const std::string& className) {
    auto it = classes_.find(className);
    if (it == classes_.end()) {
      b.u16(0xFFFF).u16(static_cast<unsigned>(version_ & 0xFFFF)).u16(static_cast<unsigned>(className.size())).raw(className);
      classes_[className] = running_++;
    } else if (it->second < 0x7FFF) {
      b.u16(0x8000 + it->second);
    } else {
      b.u16(0x7FFF).u32(0x80000000u | it->second);
    }
    return *this;
  }
  // Moves the running index on, as objects of another program would have done.
  void SkipIndexes(std::uint32_t n) { running_ += n; }
  std::uint32_t runningIndex() const { return running_; }

  // The header's size up to the end of row 31.
  std::size_t headerSize() const { return headerSize_; }

  Bytes b;

 private:
  void Str(std::string_view s) {
    if (header_.unicodeStrings) {
      if (const auto it = header_.wide.find(std::string(s)); it != header_.wide.end()) {
        b.ustr(it->second);
        return;
      }
      std::u16string wide;
      for (unsigned char c : s) {
        if (c >= 0x80) throw std::invalid_argument("fixture strings in Unicode form are ASCII; spell others with Bytes::ustr");
        wide.push_back(c);
      }
      b.ustr(wide);
    } else {
      b.str(s);
    }
  }

  void AttrBytes(const Attr& a) {
    b.u32(a.group).u8(a.penStyle).u16(a.penColor);
    if (!narrow()) b.u16(a.penWidth);
    b.u16(a.layer).u16(a.layerGroup).u16(a.flags);
  }

  void LineBody(const LineSpec& l) {
    AttrBytes(l.attr);
    b.f64(l.x1).f64(l.y1).f64(l.x2).f64(l.y2);
  }

  void PointBody(const PointSpec& p) {
    AttrBytes(p.attr);
    b.f64(p.x).f64(p.y).u32(p.flag);
    if (p.attr.penStyle == 100) b.u32(p.code).f64(p.angle).f64(p.scale);
  }

  void TextBody(const TextSpec& t) {
    AttrBytes(t.attr);
    b.f64(t.startX).f64(t.startY).f64(t.endX).f64(t.endY).u32(t.kind).f64(t.sizeX).f64(t.sizeY).f64(t.spacing).f64(t.angle);
    Str(t.font);
    Str(t.text);
  }

  void Header() {
    const int v = version_;
    b.raw("JwwData.").i32(v);
    Str(header_.memo);                                                  // row 3
    b.u32(0).u32(0);                                                    // row 4
    for (int g = 0; g < 16; ++g) {                                      // row 5
      b.u32(g == 0 ? 3 : 2).u32(0).f64(header_.groupScales[g]).u32(0);
      for (int l = 0; l < 16; ++l) b.u32(l == 0 ? 3 : 2).u32(0);
    }
    if (header_.row6.empty()) b.zeros(56);                              // row 6
    else b.raw(std::string_view(reinterpret_cast<const char*>(header_.row6.data()), 56));
    b.zeros(20);                                                        // row 7
    b.zeros(4);                                                         // row 8
    b.i32(header_.word8);                                               // row 9
    b.f64(0).f64(0).f64(1).u32(0).u32(0).f64(1).f64(1).f64(1).f64(0).f64(0);  // row 10
    for (int i = 0; i < 256; ++i) Str(Name(header_.layerNames, i));     // row 11
    for (int i = 0; i < 16; ++i) Str(Name(header_.groupNames, i));      // row 12
    b.f64(0).f64(0).u32(0).f64(0);                                      // row 13
    if (v >= 300 || (v > 230 && header_.row14Before300)) b.f64(header_.real12).f64(header_.real13);  // row 14
    b.u32(0).f64(1).f64(0).f64(0).f64(1).f64(0).f64(0);                 // row 15
    if (v > 230) {                                                      // row 16
      for (int k = 1; k <= 8; ++k) b.f64(1).f64(0).f64(0).i32(-1);
      b.f64(0).f64(0).f64(0).u32(0).f64(0).f64(0).f64(0).u32(0);
    } else {
      for (int k = 1; k <= 4; ++k) b.f64(1).f64(0).f64(0);
    }
    b.zeros(80).f64(0);                                                 // row 17
    for (int p = 0; p < 10; ++p) b.u32(0x000000).u32(1);
    for (int p = 0; p < 10; ++p) b.u32(p == 0 ? 0xFFFFFF : 0x0000FF).u32(1).f64(1.0);  // row 18
    b.zeros(128);                                                       // row 19
    b.zeros(164);                                                       // row 20
    b.zeros(40);                                                        // row 21
    b.i32(header_.word25.value_or(v >= 600 ? 15 : 5));                 // row 22
    if (v >= 223) b.u32(header_.word26).zeros(16).zeros(40);           // row 23
    if (v >= 225) b.zeros(32);                                          // row 24
    if (v >= 230) b.zeros(8);                                           // row 25
    if (v >= 420) {
      for (int k = 0; k <= 256; ++k) b.u32(k).u32(0);                   // row 26
      for (int k = 0; k <= 256; ++k) {                                  // row 27
        Str("Color_" + std::to_string(k));
        b.u32(k > 16 ? k : 0).u32(0).f64(0);
      }
      for (int k = 0; k <= 32; ++k) b.u32(0xFFFFFFFF).u32(0).u32(0).u32(0);  // row 28
      for (int k = 0; k <= 32; ++k) {                                   // row 29
        Str("LType_" + std::to_string(k));
        b.u32(2).f64(1).f64(1).zeros(64);
      }
    }
    b.zeros(280);                                                       // row 30
    b.zeros(100);                                                       // row 31
    headerSize_ = b.size();
  }

  static std::string Name(const std::map<int, std::string>& names, int i) {
    const auto it = names.find(i);
    return it == names.end() ? std::string() : it->second;
  }

  int version_;
  HeaderSpec header_;
  std::map<std::string, std::uint32_t> classes_;
  std::uint32_t running_ = 1;
  std::size_t headerSize_ = 0;
};

}  // namespace quorrin::test
