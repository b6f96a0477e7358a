// The fingerprint of a record: any one value of any record changed changes it, each change to
// another fingerprint; a value the writer puts as 0 is taken as that 0, and one the layout does not
// write does not count. Taken of all the records at once or one by one, it is the same.
#include "jww/record_fingerprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "jww/entity_kinds.h"
#include "jww/entity_records.h"

namespace quorrin::test {
namespace {

// An archive for the layouts that changes the n-th value it meets, and no other: each value of the
// attribute block counts as one, and so does each string.
class ChangeNth {
 public:
  static constexpr bool kReading = true;
  explicit ChangeNth(int n, std::int32_t v = 700) : version(v), n_(n) {}
  std::int32_t version;

  void u8(std::uint8_t& v) { Int(v); }
  void u16(std::uint16_t& v) { Int(v); }
  void u32(std::uint32_t& v) { Int(v); }
  void i32(std::int32_t& v) { Int(v); }
  void f64(double& v) {
    if (Hit()) v += 1.5;
  }
  void Common(TEntJwwCommon& c, std::uint32_t) {
    Int(c.group);
    Int(c.penStyle);
    Int(c.penColor);
    Int(c.penWidth);
    Int(c.layer);
    Int(c.layerGroup);
    Int(c.flags);
  }
  void Str(JwwString& s, StrRule) {
    if (Hit()) s.bytes += "x";
  }
  int met() const { return met_; }

 private:
  template <class T>
  void Int(T& v) {
    if (Hit()) v = static_cast<T>(v + 1);
  }
  bool Hit() { return met_++ == n_; }
  int n_;
  int met_ = 0;
};

// One record of each kind, with values of their own; the dimension and the text carry strings.
TEntityArrays OneOfEach() {
  TEntityArrays a;
  const TEntJwwCommon c{.group = 3, .penStyle = 1, .penColor = 2, .penWidth = 4, .layer = 5, .layerGroup = 6, .flags = 7};
  a.lines.push_back({c, 1, 2, 3, 4});
  a.arcs.push_back({c, 1, 2, 3, 0.5, 1.5, 0.25, 0.75, 0});
  TEntJwwTen marker{c, 1, 2, 0, 9, 0.5, 2};
  marker.common.penStyle = kMarkerPointStyle;
  a.points.push_back(marker);
  TEntJwwMoji text;
  text.common = c;
  text.startX = 1;
  text.sizeX = 2.5;
  text.fontName = "font";
  text.text = "text";
  a.texts.push_back(text);
  TEntJwwSunpou dimension;
  dimension.common = c;
  dimension.line = {c, 0, 0, 10, 0};
  dimension.label = text;
  dimension.sxfMode = 2;
  a.dimensions.push_back(dimension);
  TEntJwwSolid solid{c, 0, 0, 1, 0, 1, 1, 0, 1, 0};
  solid.common.penColor = 10;  // the solid's own colour is written
  solid.solidColor = 0x123456;
  a.solids.push_back(solid);
  a.blockInserts.push_back({c, 1, 2, 1.5, 2.5, 0.3, 4});
  return a;
}

TEST(RecordFingerprint, EveryValueWrittenChangesItEachToAFingerprintOfItsOwn) {
  const TEntityArrays base = OneOfEach();
  for (std::uint32_t kind = kLine; kind <= kBlockInsert; ++kind) {
    WithRecordType(kind, [&]<class R>(std::type_identity<R>) {
      SCOPED_TRACE(KindName(kind));
      const R& record = RecordsOf<R>(base).front();
      const std::uint64_t original = FingerprintOf(record, kind, 700);
      ChangeNth count(-1);
      R copy = record;
      SerializeRecord(count, copy);
      ASSERT_TRUE(copy == record) << "counting changes nothing";
      ASSERT_GE(count.met(), 8) << "the attribute block and a value at least";
      std::set<std::uint64_t> seen{original};
      for (int n = 0; n < count.met(); ++n) {
        R changed = record;
        ChangeNth change(n);
        SerializeRecord(change, changed);
        ASSERT_FALSE(changed == record) << "value " << n;
        EXPECT_TRUE(seen.insert(FingerprintOf(std::as_const(changed), kind, 700)).second) << "value " << n << " changed";
      }
    });
  }
}

TEST(RecordFingerprint, TakesValuesAsTheWriterWritesThem) {
  const TEntityArrays base = OneOfEach();
  const auto line = [](double startX) {
    TEntJwwSen l;
    l.startX = startX;
    return FingerprintOf(l, kLine, 700);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(line(nan), line(0)) << "not a number: written as 0";
  EXPECT_EQ(line(-inf), line(0)) << "an infinity: written as 0";
  EXPECT_NE(line(-0.0), line(0)) << "a negative zero is written as one";

  // A point that is not a marker writes no code, angle or scale.
  TEntJwwTen plain = base.points.front();
  plain.common.penStyle = 1;
  TEntJwwTen other = plain;
  other.code = 77;
  other.angle = 1;
  EXPECT_EQ(FingerprintOf(plain, kPoint, 700), FingerprintOf(other, kPoint, 700));
  // A dimension's SXF parts are written from version 420 on only.
  TEntJwwSunpou dimension = base.dimensions.front();
  TEntJwwSunpou moved = dimension;
  moved.subLine1.endX = 5;
  EXPECT_EQ(FingerprintOf(dimension, kDimension, 351), FingerprintOf(moved, kDimension, 351));
  EXPECT_NE(FingerprintOf(dimension, kDimension, 420), FingerprintOf(moved, kDimension, 420));
  // The same string held in its Unicode form is another string.
  TEntJwwMoji text = base.texts.front();
  TEntJwwMoji unicode = text;
  unicode.text.SetOriginal(u"text");
  EXPECT_NE(FingerprintOf(text, kText, 700), FingerprintOf(unicode, kText, 700));
}

TEST(RecordFingerprint, OfAllTheRecordsIsOfEachOne) {
  TEntityArrays a = OneOfEach();
  a.lines.push_back({{}, 5, 6, 7, 8});
  const RecordFingerprints all = FingerprintRecords(a, 700);
  for (std::uint32_t kind = kLine; kind <= kBlockInsert; ++kind) {
    SCOPED_TRACE(KindName(kind));
    const std::size_t n = kind == kLine ? 2 : 1;
    ASSERT_EQ(all[kind].size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t one = RecordFingerprint(a, {kind, static_cast<std::int32_t>(i)}, 700);
      EXPECT_EQ(all[kind][i], one);
      EXPECT_NE(one, 0u);
    }
  }
  EXPECT_NE(all[kLine][0], all[kLine][1]);
  EXPECT_EQ(RecordFingerprint(a, {kLine, 2}, 700), 0u) << "an entry that names no record";
  EXPECT_EQ(RecordFingerprint(a, {kRemoved, 0}, 700), 0u);
}

}  // namespace
}  // namespace quorrin::test
