// Drawings that hold values that are not finite numbers (NaN, infinities) or huge ones: every
// drawing that reads converts and passes its check, the values go out as 0, and the run counts
// them. A table of one drawing per entity kind, and a property test over fixtures changed at random.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "app/conversion_run.h"
#include "jww/archive.h"
#include "jww_test_util.h"
#include "run_fixtures.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Converts one drawing through the run into a folder of its own; the entry's result.
EntryResult ConvertOne(const TempFolder& dir, const std::string& bytes) {
  const fs::path in = dir / "in";
  const fs::path out = dir / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  const fs::path source = in / "drawing.jww";
  WriteFileBytes(source, bytes);
  RecordingObserver observer;
  RunResult r = RunConversion({source.string()}, Destination{DestinationKind::kNamedFolder, out.string()}, observer);
  EXPECT_EQ(r.entries.size(), 1u);
  return r.entries.empty() ? EntryResult{} : r.entries[0];
}

// Every double of every record that the drawing holds, top-level and in its definitions.
std::vector<double> RecordValues(const TEntityArrays& a) {
  std::vector<double> v;
  const auto line = [&](const TEntJwwSen& l) { v.insert(v.end(), {l.startX, l.startY, l.endX, l.endY}); };
  const auto point = [&](const TEntJwwTen& p) { v.insert(v.end(), {p.x, p.y, p.angle, p.scale}); };
  const auto text = [&](const TEntJwwMoji& t) {
    v.insert(v.end(), {t.startX, t.startY, t.endX, t.endY, t.sizeX, t.sizeY, t.spacing, t.angle});
  };
  for (const auto& l : a.lines) line(l);
  for (const auto& r : a.arcs) v.insert(v.end(), {r.centerX, r.centerY, r.radius, r.startAngle, r.arcAngle, r.tiltAngle, r.flatness});
  for (const auto& p : a.points) point(p);
  for (const auto& t : a.texts) text(t);
  for (const auto& m : a.dimensions) {
    for (const auto* l : {&m.line, &m.subLine1, &m.subLine2}) line(*l);
    text(m.label);
    for (const auto* p : {&m.subPoint1, &m.subPoint2, &m.subPoint3, &m.subPoint4}) point(*p);
  }
  for (const auto& s : a.solids)
    v.insert(v.end(), {s.point1X, s.point1Y, s.point2X, s.point2Y, s.point3X, s.point3Y, s.point4X, s.point4Y});
  for (const auto& b : a.blockInserts) v.insert(v.end(), {b.refX, b.refY, b.scaleX, b.scaleY, b.rotation});
  return v;
}

// True when no record of the file at `path` holds a value that is not a finite number.
::testing::AssertionResult AllFiniteOnDisk(const fs::path& path) {
  TJwwData d;
  if (const DrawingResult r = d.LoadFromFile(path.string()); !r) return ::testing::AssertionFailure() << "the output does not read: " << r.message;
  std::vector<double> all = RecordValues(d);
  for (const TEntJwwBlockDef& def : d.blockDefs) {
    const std::vector<double> own = RecordValues(def);
    all.insert(all.end(), own.begin(), own.end());
  }
  for (double v : all)
    if (!std::isfinite(v)) return ::testing::AssertionFailure() << "the output holds " << v;
  return ::testing::AssertionSuccess();
}

// A drawing with one carried record of a kind (written by `record`, one entity), an insert of a
// part figure that is dissolved beside it, and an ordinary block for inserts to show.
std::string OneCarried(int version, const std::function<void(JwwFile&)>& record) {
  JwwFile f(version);
  f.Entities(2);
  record(f);
  f.Insert(1, 10, 10);
  f.BlockDefs(2);
  f.BlockDef(1, "P@@SFIGORGFLAG@@1", 1).Line(0, 0, 5, 5);
  f.BlockDef(5, "ordinary", 1).Line(0, 0, 1, 1);
  if (version >= 700) f.Images({});
  return f.b.data;
}

TEST(NonFiniteValues, EachKindOfCarriedRecordConvertsAndIsCounted) {
  const auto markerPoint = [](double x, double angle) {
    PointSpec p;
    p.attr.penStyle = kMarkerPointStyle;
    p.x = x;
    p.angle = angle;
    p.code = 3;
    return p;
  };
  const auto text = [](double startX, double sizeX) {
    TextSpec t;
    t.startX = startX;
    t.sizeX = sizeX;
    return t;
  };
  const struct {
    const char* what;
    std::function<void(JwwFile&)> record;
    std::size_t count;  // values written as 0
  } cases[] = {
      {"line", [](JwwFile& f) { f.Line(kNaN, 0, kInf, 0); }, 2},
      {"arc", [](JwwFile& f) { f.Arc(0, 0, kNaN, 0, -kInf, 0, 1, 0); }, 2},
      {"marker point", [&](JwwFile& f) { f.Point(markerPoint(kNaN, kInf)); }, 2},
      {"plain point", [&](JwwFile& f) { f.Point(PointSpec{.x = -kInf, .y = kNaN}); }, 2},
      {"text", [&](JwwFile& f) { f.Text(text(kNaN, kInf)); }, 2},
      {"dimension", [&](JwwFile& f) { f.Dimension(Attr{}, LineSpec{Attr{}, kNaN, 0, 10, 0}, text(0, kInf)); }, 2},
      {"dimension's extra point", [&](JwwFile& f) { f.Dimension(Attr{}, LineSpec{}, TextSpec{}, 1, {}, {markerPoint(-kInf, 0)}); }, 1},
      {"solid", [](JwwFile& f) { f.Solid({kNaN, 0, 1, 0, 1, kInf, 0, 1}); }, 2},
      {"arc solid", [](JwwFile& f) { f.Solid({0, 0, 1, kNaN, 0.5, 0.5, 0, 100}, Attr{.penStyle = kArcSolid}); }, 1},
      {"block insert of an ordinary block", [](JwwFile& f) { f.Insert(5, kNaN, 0, kInf, 1, -kInf); }, 3},
      {"NaN with a payload, and the largest finite value", [](JwwFile& f) {
         f.Line(std::bit_cast<double>(0x7FF8'0000'0000'1234ull), std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0);
       }, 1},
  };
  for (int version : {351, 420, 700}) {
    for (const auto& c : cases) {
      if (version < kSxfVersion && std::string(c.what) == "dimension's extra point") continue;  // not in older files
      SCOPED_TRACE(std::string(c.what) + ", version " + std::to_string(version));
      TempFolder dir;
      const EntryResult e = ConvertOne(dir, OneCarried(version, c.record));
      EXPECT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
      EXPECT_EQ(e.valuesWrittenAsZero, c.count);
      EXPECT_EQ(e.expansion.InsertsDissolved(), 1u);
      EXPECT_TRUE(AllFiniteOnDisk(e.target));
    }
  }
  // The values go out as 0, and only they do.
  TempFolder dir;
  const EntryResult e = ConvertOne(dir, OneCarried(600, [](JwwFile& f) { f.Line(kNaN, 7, kInf, -kInf); }));
  ASSERT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
  TJwwData back;
  ASSERT_TRUE(back.LoadFromFile(e.target).ok());
  ASSERT_FALSE(back.lines.empty());
  EXPECT_EQ(back.lines[0].startX, 0.0);
  EXPECT_EQ(back.lines[0].startY, 7.0);
  EXPECT_EQ(back.lines[0].endX, 0.0);
  EXPECT_EQ(back.lines[0].endY, 0.0);
}

// Values that stand out in the bytes: each record value of the fixture below is one of these,
// so that its place in the file can be found and changed.
class Marked {
 public:
  double Next() { return 3.0 + static_cast<double>(next_++) / 64.0; }
  std::size_t count() const { return next_; }

 private:
  std::size_t next_ = 0;
};

struct MarkedDrawing {
  std::string bytes;
  std::size_t marked = 0;  // values marked; some are not in the file (a dimension's extra parts before 420)
};

// Every entity kind at the top level and inside two part figures (one holding an insert of the
// other) and an ordinary block that holds an insert of a figure; every value of the records marked.
MarkedDrawing EveryKindMarked(int version) {
  Marked m;
  const auto line = [&] { return LineSpec{Attr{}, m.Next(), m.Next(), m.Next(), m.Next()}; };
  const auto point = [&](std::uint8_t style) {
    PointSpec p{.attr = Attr{.penStyle = style}, .x = m.Next(), .y = m.Next()};
    if (style == kMarkerPointStyle) {
      p.code = 2;
      p.angle = m.Next();
      p.scale = m.Next();
    }
    return p;
  };
  const auto text = [&] {
    TextSpec t;
    t.startX = m.Next(), t.startY = m.Next(), t.endX = m.Next(), t.endY = m.Next();
    t.sizeX = m.Next(), t.sizeY = m.Next(), t.spacing = m.Next(), t.angle = m.Next();
    return t;
  };
  const auto corners = [&] {
    std::array<double, 8> c;
    for (double& v : c) v = m.Next();
    return c;
  };
  const auto everyKind = [&](JwwFile& f, std::uint32_t insertOf) {
    f.Line(line());
    f.Arc(m.Next(), m.Next(), m.Next(), m.Next(), m.Next(), m.Next(), m.Next(), 0);
    f.Point(point(kMarkerPointStyle));
    f.Point(point(1));
    f.Text(text());
    f.Dimension(Attr{}, line(), text(), 1, {line(), line()}, {point(kMarkerPointStyle), point(1), point(1), point(1)});
    f.Solid(corners());
    f.Solid(corners(), Attr{.penStyle = kArcSolid});
    f.Solid(corners(), Attr{.penStyle = kRingSolid});
    f.Solid(corners(), Attr{.penColor = kSolidOwnColor}, 0x123456);
    f.Insert(insertOf, m.Next(), m.Next(), m.Next(), m.Next(), m.Next());
  };
  constexpr std::uint32_t kPerKind = 11;
  JwwFile f(version);
  f.Entities(kPerKind + 2);
  everyKind(f, 3);
  f.Insert(1, m.Next(), m.Next(), m.Next(), m.Next(), m.Next(), Attr{.penStyle = 0x41});
  f.Insert(2, m.Next(), m.Next(), m.Next(), m.Next(), m.Next());
  f.BlockDefs(3);
  f.BlockDef(1, "A@@SFIGORGFLAG@@1", kPerKind);
  everyKind(f, 2);
  f.BlockDef(2, "B@@SFIGORGFLAG@@2", kPerKind);
  everyKind(f, 7);  // an insert of a block that is not there
  f.BlockDef(3, "ordinary", kPerKind);
  everyKind(f, 2);
  if (version >= 700) f.Images({});
  return {f.b.data, m.count()};
}

// The places of the marked values in the bytes.
std::vector<std::size_t> MarkedPlaces(const MarkedDrawing& d, std::size_t headerSize) {
  std::vector<std::size_t> places;
  Marked m;
  for (std::size_t k = 0; k < d.marked; ++k) {
    const double v = m.Next();
    char pattern[8];
    std::memcpy(pattern, &v, 8);
    for (std::size_t at = d.bytes.find(std::string_view(pattern, 8), headerSize); at != std::string::npos;
         at = d.bytes.find(std::string_view(pattern, 8), at + 1))
      places.push_back(at);
  }
  return places;
}

TEST(NonFiniteValues, EveryDrawingThatReadsConvertsAndPassesItsCheck) {
  const double strange[] = {kNaN, kInf, -kInf, std::bit_cast<double>(0x7FF0'0000'0000'0001ull), std::bit_cast<double>(0xFFF8'0000'0000'00ABull),
                            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e300, -1e300,
                            std::numeric_limits<double>::denorm_min(), -0.0, 0.0, 1e-300};
  struct Base {
    int version;
    std::size_t headerSize;
    std::string bytes;
    std::vector<std::size_t> places;
  };
  std::vector<Base> bases;
  for (int version : {300, 351, 420, 600, 700}) {
    const MarkedDrawing marked = EveryKindMarked(version);
    Base b{version, JwwFile(version).headerSize(), marked.bytes, {}};
    b.places = MarkedPlaces(marked, b.headerSize);
    ASSERT_GT(b.places.size(), 300u) << "version " << version;
    bases.push_back(std::move(b));
  }

  std::mt19937 random(20261216);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  constexpr int kDrawings = 400;
  int reads = 0, withZeros = 0;
  TempFolder dir;
  for (int i = 0; i < kDrawings; ++i) {
    const Base& base = bases[pick(bases.size())];
    std::string bytes = base.bytes;
    const std::size_t values = 1 + pick(6);
    for (std::size_t k = 0; k < values; ++k) {
      const double v = strange[pick(std::size(strange))];
      std::memcpy(bytes.data() + base.places[pick(base.places.size())], &v, 8);
    }
    // Now and then a byte changed anywhere past the header as well: such a drawing often does not
    // read, and one that does must convert all the same.
    if (pick(4) == 0) bytes[base.headerSize + pick(bytes.size() - base.headerSize)] ^= static_cast<char>(1 + pick(255));

    TJwwData probe;
    const bool readable = ReadDrawing(probe, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).ok();
    if (!readable) continue;
    ++reads;
    SCOPED_TRACE("drawing " + std::to_string(i) + ", version " + std::to_string(base.version));
    const EntryResult e = ConvertOne(dir, bytes);
    ASSERT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
    EXPECT_TRUE(AllFiniteOnDisk(e.target));
    withZeros += e.valuesWrittenAsZero > 0;
  }
  EXPECT_GT(reads, kDrawings * 3 / 4) << "most changed drawings still read";
  EXPECT_GT(withZeros, reads / 2) << "most put a value that is not a number where it is written";
}

}  // namespace
}  // namespace quorrin::test
