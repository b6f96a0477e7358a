// Placed entities per second, kind by kind, on one core; and a whole drawing dissolved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "expand/expand_part_figures.h"
#include "expand/place_entities.h"
#include "jww/jww_file.h"
#include "part_figure_drawing.h"
#include "support/jww_bytes.h"

namespace quorrin {
namespace {

// Prepared records per benchmark, visited in turn. kClearEvery is 65536, or 64 whole passes over
// them, so each clearing falls at the end of a pass.
constexpr std::size_t kSources = 1024;
constexpr std::size_t kClearEvery = 1 << 16;

// A rotated, non-uniform, mirrored placement: no shortcut of the identity or of kept axes.
FigurePlacement NonUniform() {
  // The scales differ in size, 2.5 against 0.75, and the negative one mirrors; a circle placed
  // this way becomes an ellipse.
  FigurePlacement p;
  p.transform = InsertPlacement(2.5, -0.75, 0.6, 1200, -340);
  p.figureGroup = 3;
  p.insertLayer = 2;
  return p;
}

// A rotated uniform placement.
FigurePlacement Uniform() {
  FigurePlacement p;
  p.transform = InsertPlacement(2, 2, 0.6, 1200, -340);
  p.figureGroup = 3;
  return p;
}

// Equal scales and no rotation: the arc keeps its axes, and no axis is sought.
FigurePlacement KeptAxes() {
  FigurePlacement p;
  p.transform = InsertPlacement(2, 2, 0, 1200, -340);
  p.figureGroup = 3;
  return p;
}

// The distribution is made anew for each number, so the value depends on the generator alone and
// nothing carries over between calls.
double Coordinate(std::mt19937_64& g) { return std::uniform_real_distribution<double>(-500, 500)(g); }

// Times one place function. `make` draws the source records, `place` puts one into the drawing
// under `p`, and `records` names the list that placing fills. That list must match `place`: with
// another one, the filled list would never be emptied and would grow for the whole run.
template <class Record, class Make, class Place>
void Run(benchmark::State& state, Make make, Place place, const FigurePlacement& p, std::vector<Record> TEntityArrays::*records) {
  // The fixed seed gives benchmarks with the same `make` the same sources, so their times differ
  // by the placement alone.
  std::mt19937_64 g(1);
  std::vector<Record> sources;
  for (std::size_t i = 0; i < kSources; ++i) sources.push_back(make(g));
  TJwwData d;
  // Must come before the next line, which indexes the table of layer groups at the placement's
  // group, 3 in the placements above.
  SizeHeaderTables(d);
  d.layerGroups[p.figureGroup].scale = 0.5;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(place(d, sources[i % kSources], p));
    // Keeps memory bounded however many iterations the library chooses. Clearing a vector keeps
    // its capacity, so later rounds refill the same storage. The clearing is timed, but its cost
    // is spread over 65536 placements.
    if (++i % kClearEvery == 0) {
      (d.*records).clear();
      d.entityIndex.clear();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// Initialisers in braces are evaluated from left to right, so the four draws have a fixed order;
// the arguments of an ordinary function call would not.
TEntJwwSen MakeLine(std::mt19937_64& g) { return {{}, Coordinate(g), Coordinate(g), Coordinate(g), Coordinate(g)}; }

TEntJwwTen MakePoint(std::mt19937_64& g) {
  TEntJwwTen t;
  // Makes the point a marker, which turns with its figure, so that the angle below matters to the
  // placement.
  t.common.penStyle = 100;
  t.x = Coordinate(g);
  t.y = Coordinate(g);
  t.angle = 0.3;
  t.scale = 1;
  return t;
}

TEntJwwSolid MakeSolid(std::mt19937_64& g) {
  TEntJwwSolid s;
  s.common.penStyle = 1;
  s.point1X = Coordinate(g), s.point1Y = Coordinate(g), s.point2X = Coordinate(g), s.point2Y = Coordinate(g);
  s.point3X = Coordinate(g), s.point3Y = Coordinate(g), s.point4X = Coordinate(g), s.point4Y = Coordinate(g);
  return s;
}

TEntJwwMoji MakeText(std::mt19937_64& g) {
  TEntJwwMoji t;
  t.startX = Coordinate(g);
  t.startY = Coordinate(g);
  // The end lies at a fixed offset from the start, so every text has the same length and slope and
  // only its position varies.
  t.endX = t.startX + 12;
  t.endY = t.startY + 3;
  t.sizeX = 2.5;
  t.sizeY = 2.5;
  t.spacing = 0.25;
  t.textKind = 2;
  // The bytes are spelled as escapes, so the encoding of the source file cannot change them.
  t.fontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
  t.text = "\x94\xe0 W-1";
  return t;
}

TEntJwwEnko MakeArc(std::mt19937_64& g) {
  TEntJwwEnko a;
  a.centerX = Coordinate(g);
  a.centerY = Coordinate(g);
  a.radius = 25;
  // A tilted elliptic arc of 2.1 radians, not a circle. The shape is the same in every source, and
  // only the centre varies.
  a.flatness = 0.6;
  a.tiltAngle = 0.2;
  a.startAngle = 0.4;
  a.arcAngle = 2.1;
  return a;
}

TEntJwwSunpou MakeDimension(std::mt19937_64& g) {
  TEntJwwSunpou d;
  d.line = MakeLine(g);
  d.label = MakeText(g);
  // Replaces the text that MakeText set; the label's position, size and font stay.
  d.label.text = "1,250";
  d.label.common.penWidth = 0x0002 | 0x0040;
  d.sxfMode = 1;
  return d;
}

// Run defines no figure for this insert to refer to: what is timed is placing the insert record,
// not dissolving it.
TEntJwwBlock MakeInsert(std::mt19937_64& g) {
  TEntJwwBlock b;
  b.refX = Coordinate(g);
  b.refY = Coordinate(g);
  b.scaleX = 1.5;
  b.scaleY = 1.5;
  b.rotation = 0.7;
  return b;
}

void PlaceLines(benchmark::State& s) { Run(s, MakeLine, PlaceLine, NonUniform(), &TJwwData::lines); }
void PlacePoints(benchmark::State& s) { Run(s, MakePoint, PlacePoint, NonUniform(), &TJwwData::points); }
void PlacePlainSolids(benchmark::State& s) { Run(s, MakeSolid, PlaceSolid, NonUniform(), &TJwwData::solids); }
void PlaceTexts(benchmark::State& s) { Run(s, MakeText, PlaceText, NonUniform(), &TJwwData::texts); }
// The same arcs under three placements, which sets the cost of finding new axes beside the cases
// that need less.
void PlaceArcsNonUniform(benchmark::State& s) { Run(s, MakeArc, PlaceArc, NonUniform(), &TJwwData::arcs); }
void PlaceArcsUniformRotated(benchmark::State& s) { Run(s, MakeArc, PlaceArc, Uniform(), &TJwwData::arcs); }
void PlaceArcsKeptAxes(benchmark::State& s) { Run(s, MakeArc, PlaceArc, KeptAxes(), &TJwwData::arcs); }
void PlaceDimensions(benchmark::State& s) { Run(s, MakeDimension, PlaceDimension, NonUniform(), &TJwwData::dimensions); }
void PlaceNestedInserts(benchmark::State& s) { Run(s, MakeInsert, PlaceBlockInsert, NonUniform(), &TJwwData::blockInserts); }

BENCHMARK(PlaceLines);
BENCHMARK(PlacePoints);
BENCHMARK(PlacePlainSolids);
BENCHMARK(PlaceTexts);
BENCHMARK(PlaceArcsNonUniform);
BENCHMARK(PlaceArcsUniformRotated);
BENCHMARK(PlaceArcsKeptAxes);
BENCHMARK(PlaceDimensions);
BENCHMARK(PlaceNestedInserts);

// A drawing of 2000 inserts of a figure of 20 lines, 5 arcs, 5 texts and 5 solids, spelled
// byte by byte, read, then dissolved whole: entities placed per second through the driver.
void DissolveDrawing(benchmark::State& state) {
  constexpr std::uint32_t kInserts = 2000;
  test::JwwFile f(600);
  f.Entities(kInserts);
  // The scales cycle with periods 3 and 5, so they are equal in 3 of every 15 inserts (0, 7 and
  // 14). Insert 4 gets 2 and 3, insert 7 gets 2 and 2. The rotation reaches 19.99 radians, over
  // three turns.
  for (std::uint32_t i = 0; i < kInserts; ++i) f.Insert(0, i * 10.0, i * 3.0, 1 + (i % 3), 1 + (i % 5) * 0.5, i * 0.01);
  // The count must equal the entities spelled below: 20 + 5 + 5 + 5 = 35. A change to one of the
  // loops needs a change here.
  f.BlockDefs(1).BlockDef(0, "part@@SFIGORGFLAG@@1", 35);
  for (int i = 0; i < 20; ++i) f.Line(i, 0, i + 1, 2);
  for (int i = 0; i < 5; ++i) f.Arc(i, i, 3, 0.2, 1.5, 0.1, 0.5, 0);
  for (int i = 0; i < 5; ++i) {
    test::TextSpec t;
    t.startX = i;
    f.Text(t);
  }
  for (int i = 0; i < 5; ++i) f.Solid({0, 0, 1, 0, 1, 1, 0, 1});
  TJwwData source;
  if (!ReadDrawing(source, reinterpret_cast<const std::uint8_t*>(f.b.data.data()), f.b.data.size())) {
    state.SkipWithError("the drawing was not read");
    return;
  }
  std::size_t placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Expansion changes the drawing it is given, so each iteration needs an undissolved copy, made
    // while the clock is stopped.
    TJwwData d = source;
    state.ResumeTiming();
    const ExpansionReport r = ExpandPartFigures(d);
    // Only one figure is defined, so its report holds the whole count: 2000 inserts of 35 entities
    // make 70,000 per iteration when all dissolve.
    placed += r.figures.at(0).entitiesPlaced;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(placed));
}
BENCHMARK(DissolveDrawing)->Unit(benchmark::kMillisecond);

// The drawing of part_figure_drawing.h (50 part figures of 200 entities with arcs, 2,000 inserts
// at arbitrary rotations with equal scales), read once; dissolved whole as the conversion does,
// and planned as `info` does.
const TJwwData& RotatedFigures() {
  // Built on the first call and shared by both benchmarks below. It is const, so a caller that
  // dissolves it must copy it first.
  static const TJwwData d = [] {
    const std::string bytes = bench::MakePartFigureDrawing();
    TJwwData r;
    ReadDrawing(r, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return r;
  }();
  return d;
}

void DissolveRotatedFigures(benchmark::State& state) {
  std::size_t placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TJwwData d = RotatedFigures();
    state.ResumeTiming();
    // The loop binds to a member of the returned report, which keeps the whole temporary alive
    // until the loop ends.
    for (const FigureReport& f : ExpandPartFigures(d).figures) placed += f.entitiesPlaced;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(placed));
}
BENCHMARK(DissolveRotatedFigures)->Unit(benchmark::kMillisecond);

void PlanRotatedFigures(benchmark::State& state) {
  const TJwwData& d = RotatedFigures();
  // The shared drawing is const and planning leaves it as it was, so no copy and no pause are
  // needed.
  for (auto _ : state) benchmark::DoNotOptimize(PlanPartFigures(d));
}
BENCHMARK(PlanRotatedFigures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorrin

BENCHMARK_MAIN();
