// Damaged drawings are refused cleanly: the load returns false with a reason, never crashes,
// and never allocates more than the bytes that remain could hold; nor does a lack of memory end
// the program.
#include <gtest/gtest.h>

#include <functional>

#include "jww/jww_file.h"
#include "jww_test_util.h"
#include "support/jww_bytes.h"
#include "support/samples.h"

#include "allocation_tracker.h"

namespace quorrin::test {
namespace {

// A small drawing that uses every section: entities of each kind, a definition, an image.
std::string EverySection() {
  JwwFile f(700);
  f.Entities(7).Line(0, 0, 1, 1).Arc(0, 0, 1, 0, 1, 0, 1, 1);
  f.Point(PointSpec{.attr = Attr{.penStyle = 100}, .code = 1});
  TextSpec t;
  t.text = "^@BM%temp%a.bmp,10";
  f.Text(t).Dimension({}, {}, TextSpec{}).Solid({0, 0, 1, 0, 1, 1, 0, 1}, Attr{.penColor = 10}, 5).Insert(0, 1, 1);
  f.BlockDefs(1).BlockDef(0, "b", 1).Line(0, 0, 2, 2);
  f.Images({{"a.bmp", "0123456789"}});
  return f.b.data;
}

DrawingResult ReadBytes(TJwwData& d, const std::string& bytes, std::size_t n) {
  return ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(bytes.data()), n);
}

// A drawing cut anywhere is refused: as no drawing while its signature is not whole, as damaged
// after that, at a byte no further than where it was cut.
TEST(DamagedInput, EveryTruncationOfEverySectionIsRefused) {
  const std::string whole = EverySection();
  TJwwData d;
  ASSERT_TRUE(Reads(d, whole));
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const DrawingResult r = ReadBytes(d, whole, n);
    ASSERT_EQ(r.failure, n < kJwwSignatureSize ? DrawingFailure::kNotADrawing : DrawingFailure::kDamaged) << "cut after " << n << " bytes";
    ASSERT_LE(r.offset, n) << "cut after " << n << " bytes: " << r.message;
    ASSERT_FALSE(r.message.empty());
  }
}

TEST(DamagedInput, EveryTruncationOfARealDrawingIsRefused) {
  QUORRIN_REQUIRE_SAMPLE(path, "v700-unicode-strings.jww");
  const std::string whole = ReadFileBytes(path);
  TJwwData d;
  ASSERT_TRUE(Reads(d, whole));
  for (std::size_t n = kJwwSignatureSize; n < whole.size(); ++n) {
    const DrawingResult r = ReadBytes(d, whole, n);
    ASSERT_EQ(r.failure, DrawingFailure::kDamaged) << "cut after " << n << " bytes";
    ASSERT_LE(r.offset, n) << "cut after " << n << " bytes";
  }
}

// The first twelve bytes: what is no drawing, and what is too old, is told apart from damage.
TEST(DamagedInput, SignatureAndVersion) {
  JwwFile old(219);
  JwwFile oldest(220);
  oldest.Entities(0).BlockDefs(0);
  const struct {
    std::string bytes;
    DrawingFailure failure;
    std::uint64_t offset;
    const char* words;
  } cases[] = {
      {"", DrawingFailure::kNotADrawing, 0, "shorter than its 8-byte signature"},
      {"JwwData", DrawingFailure::kNotADrawing, 0, "shorter than its 8-byte signature"},
      {"jwwData.\x58\x02\0\0", DrawingFailure::kNotADrawing, 0, "does not begin with \"JwwData.\""},
      {std::string("JwwData\0\x58\x02\0\0", 12), DrawingFailure::kNotADrawing, 0, "does not begin with \"JwwData.\""},
      {"JwwData.", DrawingFailure::kDamaged, 8, "cut short"},
      {old.b.data, DrawingFailure::kTooOld, 8, "version 219 is older than 220"},
      {oldest.b.data, DrawingFailure::kNone, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 12));
    TJwwData d;
    const DrawingResult r = ReadBytes(d, c.bytes, c.bytes.size());
    EXPECT_EQ(r.failure, c.failure) << r.message;
    EXPECT_EQ(r.offset, c.offset);
    EXPECT_NE(r.message.find(c.words), std::string::npos) << r.message;
    if (c.failure == DrawingFailure::kTooOld) {
      EXPECT_EQ(d.layers.size(), 256u) << "the tables keep their full size after a refused version";
    }
  }
}

// Streams that are well framed up to one bad tag or count. Each case returns the byte where the
// reader must stop: right after what it read of the bad item.
TEST(DamagedInput, BadTagsAndCountsAreRefusedWhereTheyStand) {
  struct Case {
    const char* what;
    std::function<std::size_t(JwwFile&)> build;
  };
  const auto here = [](JwwFile& f) { return f.b.size(); };
  const std::vector<Case> cases = {
      {"an unknown class name", [&](JwwFile& f) { f.Entities(1).Tag("CDataUnknown"); const std::size_t at = here(f); f.b.zeros(60); return at; }},
      {"a reference to class index 0", [&](JwwFile& f) { f.Entities(1).b.u16(0x8000); const std::size_t at = here(f); f.b.zeros(60); return at; }},
      {"a reference to a class not yet seen", [&](JwwFile& f) { f.Entities(2).Line(0, 0, 1, 1).b.u16(0x8005); const std::size_t at = here(f); f.b.zeros(60); return at; }},
      {"an object reference", [&](JwwFile& f) { f.Entities(2).Line(0, 0, 1, 1).b.u16(0x0002); const std::size_t at = here(f); f.b.zeros(60); return at; }},
      {"a long reference to an unknown index", [&](JwwFile& f) { f.Entities(1).b.u16(0x7FFF).u32(0x80001234); const std::size_t at = here(f); f.b.zeros(60); return at; }},
      {"an entity count beyond the file", [&](JwwFile& f) { f.Entities(0xFFFFFFFF); const std::size_t at = here(f); f.Line(0, 0, 1, 1); return at; }},
      {"a block definition count beyond the file", [&](JwwFile& f) { f.Entities(0).BlockDefs(0x10000000); const std::size_t at = here(f); f.BlockDef(0, "x", 0); return at; }},
      {"an entity count of a definition beyond the file", [&](JwwFile& f) { f.Entities(0).BlockDefs(1).BlockDef(0, "x", 0xFFFF); const std::size_t at = here(f); f.Line(0, 0, 1, 1); return at; }},
      {"a class name longer than the file", [&](JwwFile& f) { f.Entities(1).b.u16(0xFFFF).u16(700).u16(0xFFF0); const std::size_t at = here(f); f.b.raw("CDataSen").zeros(60); return at; }},
      {"an entity count that the bytes left cannot hold", [&](JwwFile& f) { f.Entities(2); const std::size_t at = here(f); f.Line(0, 0, 1, 1); return at; }},
      {"a string longer than the file", [&](JwwFile& f) {
         f.Entities(1).Tag("CDataMoji").b.zeros(83).u8(0xFF).u16(0xFFFF).u32(0x7FFFFFFF);
         const std::size_t at = here(f);
         f.b.raw("abc");
         return at;
       }},
      {"a Unicode string longer than the file", [&](JwwFile& f) { f.Entities(1).Tag("CDataMoji").b.zeros(83).u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0x7000); const std::size_t at = here(f); f.b.raw("ab"); return at; }},
      {"a Unicode string ending inside a code unit", [&](JwwFile& f) { f.Entities(1).Tag("CDataMoji").b.zeros(83).u8(0xFF).u16(0xFFFE).u8(2); const std::size_t at = here(f); f.b.raw(std::string("a\0b", 3)); return at; }},
      {"an image count beyond the file", [&](JwwFile& f) { f.Entities(0).BlockDefs(0).b.u32(0xFFFFFFFF); return here(f); }},
      {"an image whose size runs past the end", [&](JwwFile& f) { f.Entities(0).BlockDefs(0).b.u32(1).str("a.bmp").u32(1000); const std::size_t at = here(f); f.b.raw("short"); return at; }},
      {"an image cut short after its name", [&](JwwFile& f) { f.Entities(0).BlockDefs(0).b.u32(2).str("a.bmp").u32(1).raw("x").str("b.bmp"); return here(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JwwFile f(700);
    const std::size_t at = c.build(f);
    TJwwData d;
    AllocationTracker tracker;
    const DrawingResult r = ReadBytes(d, f.b.data, f.b.size());
    const std::size_t largest = tracker.Largest();
    EXPECT_EQ(r.failure, DrawingFailure::kDamaged) << r.message;
    EXPECT_EQ(r.offset, at) << r.message;
    EXPECT_NE(r.message.find("(at byte " + std::to_string(at) + ")"), std::string::npos) << r.message;
    // The header's own tables and strings aside, nothing was sized by a count from the file.
    EXPECT_LT(largest, 64u * 1024) << "an allocation of " << largest << " bytes";
  }
}

// A drawing ends with its last section. Bytes after it are damage where they begin: were they
// dropped, the drawing written back would lose them without a word.
TEST(DamagedInput, BytesAfterTheLastSectionAreDamage) {
  const auto withLine = [](int version) {
    JwwFile f(version);
    f.Entities(1).Line(0, 0, 1, 1).BlockDefs(0);
    if (version >= 700) f.Images({{"a.bmp", "image"}});
    return f.b.data;
  };
  const struct {
    const char* what;
    std::string drawing;
    std::string after;
  } cases[] = {
      {"a zero byte after a version 220 drawing", withLine(220), std::string(1, '\0')},
      {"seven bytes after a version 600 drawing", withLine(600), std::string(7, '\0')},
      {"text after the images of a version 700 drawing", withLine(700), "padding"},
      {"a second drawing after the first", withLine(600), withLine(600)},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.drawing + c.after;
    const std::string words = std::to_string(c.after.size()) + " bytes follow the end of its last section (at byte " +
                              std::to_string(c.drawing.size()) + ")";
    TJwwData d;
    DrawingResult r = ReadBytes(d, bytes, bytes.size());
    EXPECT_EQ(r.failure, DrawingFailure::kDamaged) << r.message;
    EXPECT_EQ(r.offset, c.drawing.size());
    EXPECT_EQ(r.message, "cannot be read: " + words);
    EXPECT_EQ(d.lines.size(), 1u) << "what was read stays in the drawing";
    WriteFileBytes(dir / "d.jww", bytes);
    r = d.LoadFromFile(Utf8(dir / "d.jww"));
    EXPECT_EQ(r.failure, DrawingFailure::kDamaged) << "from a file as from memory: " << r.message;
    EXPECT_EQ(r.offset, c.drawing.size());
  }
}

// Wherever memory runs out while a drawing is read or written, the call says so and throws
// nothing: each allocation that reading, loading and writing ask for fails in turn.
TEST(DamagedInput, NoExceptionLeavesReadingOrWritingWhereverMemoryRunsOut) {
  TempFolder dir;
  const std::string whole = EverySection();
  WriteFileBytes(dir / "d.jww", whole);
  const std::string path = Utf8(dir / "d.jww");
  TJwwData source, d;
  ASSERT_TRUE(Reads(source, whole));
  const struct {
    const char* what;
    std::function<DrawingResult()> call;
  } calls[] = {
      {"ReadDrawing", [&] { return ReadBytes(d, whole, whole.size()); }},
      {"LoadFromFile", [&] { return d.LoadFromFile(path); }},
      {"WriteDrawing", [&] { return WriteDrawing(source, 700).result; }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.what);
    std::size_t total = 0;
    {
      AllocationFailure none(0);
      const DrawingResult r = c.call();
      total = none.Count();
      ASSERT_TRUE(r.ok()) << r.message;
    }
    ASSERT_GT(total, 0u);
    for (std::size_t n = 1; n <= total; ++n) {
      DrawingResult r;
      bool threw = false;
      {
        AllocationFailure fail(n);
        try {
          r = c.call();
        } catch (...) {
          threw = true;
        }
      }
      EXPECT_FALSE(threw) << "an exception left it when allocation " << n << " of " << total << " failed";
      EXPECT_TRUE(r.ok() || r.failure == DrawingFailure::kNoMemory) << "allocation " << n << " of " << total << ": " << r.message;
    }
  }
}

TEST(DamagedInput, ReasonNamesWhereTheDrawingBreaks) {
  JwwFile f(600);
  f.Entities(2).Line(0, 0, 1, 1).Tag("CDataEnko").b.zeros(20);  // the arc is cut short
  TJwwData d;
  const DrawingResult r = ReadBytes(d, f.b.data, f.b.size());
  EXPECT_EQ(r.failure, DrawingFailure::kDamaged);
  EXPECT_NE(r.message.find("arc 2 of the entity list"), std::string::npos) << r.message;
  EXPECT_EQ(d.lines.size(), 1u) << "what was read before the damage stays in the drawing";
  std::cout << "  the reason given: " << r.message << '\n';
  EXPECT_NE(r.message.find("(at byte " + std::to_string(r.offset) + ")"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace quorrin::test

namespace quorrin::test {
namespace {

// Bytes changed at random never crash the reader; a drawing that still reads is written and
// read back.
TEST(DamagedInput, RandomlyChangedBytesAreReadOrRefusedCleanly) {
  const std::string whole = EverySection();
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&state] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  int read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = whole;
    const int changes = 1 + static_cast<int>(next() % 4);
    for (int c = 0; c < changes; ++c) bytes[next() % bytes.size()] = static_cast<char>(next());
    TJwwData d;
    if (const DrawingResult r = ReadBytes(d, bytes, bytes.size()); !r) {
      EXPECT_FALSE(r.message.empty());
      EXPECT_NE(r.failure, DrawingFailure::kSystem) << "reading memory is never the system's failure: " << r.message;
      continue;
    }
    ++read;
    TJwwData back;
    ASSERT_TRUE(Reads(back, Written(d, d.header.version))) << "round " << round;
  }
  std::cout << "  " << read << " of 3000 changed drawings still read\n";
}

}  // namespace
}  // namespace quorrin::test
