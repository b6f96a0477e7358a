// Damaged drawings are refused cleanly: the load returns false with a reason, never crashes,
// and never allocates more than the bytes that remain could hold.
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

TEST(DamagedInput, EveryTruncationOfEverySectionIsRefused) {
  const std::string whole = EverySection();
  TJwwData d;
  ASSERT_TRUE(Reads(d, whole));
  for (std::size_t n = 0; n < whole.size(); ++n) {
    ASSERT_FALSE(ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(whole.data()), n)) << "cut after " << n << " bytes";
    ASSERT_FALSE(d.lastError.empty());
  }
  d.boundImages.Release();
}

TEST(DamagedInput, EveryTruncationOfARealDrawingIsRefused) {
  QUORRIN_REQUIRE_SAMPLE(path, "v700-unicode-strings.jww");
  const std::string whole = ReadFileBytes(path);
  TJwwData d;
  ASSERT_TRUE(Reads(d, whole));
  for (std::size_t n = 0; n < whole.size(); ++n)
    ASSERT_FALSE(ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(whole.data()), n)) << "cut after " << n << " bytes";
}

TEST(DamagedInput, SignatureAndVersion) {
  TempFolder dir;
  const std::vector<std::pair<std::string, bool>> signatures = {
      {"JwwData.", true}, {"JwwData.\x58\x02", true}, {"jwwData.", false}, {std::string("JwwData\0", 8), false}, {"JwwData", false}, {"", false}};
  for (const auto& [bytes, ok] : signatures) {
    WriteFileBytes(dir / "s.jww", bytes);
    EXPECT_EQ(TJwwData::CheckSignature(Utf8(dir / "s.jww")), ok) << bytes;
  }
  EXPECT_FALSE(TJwwData::CheckSignature(Utf8(dir / "missing.jww")));

  TJwwData d;
  EXPECT_FALSE(Reads(d, "JwwData.")) << "a signature alone ends before the version";
  JwwFile old(219);
  EXPECT_FALSE(Reads(d, old.b.data));
  EXPECT_NE(d.lastError.find("219"), std::string::npos) << d.lastError;
  EXPECT_EQ(d.layers.size(), 256u) << "the tables keep their full size after a refused version";
  JwwFile oldest(220);
  oldest.Entities(0).BlockDefs(0);
  EXPECT_TRUE(Reads(d, oldest.b.data));
}

// Streams that are well framed up to one bad tag or count.
TEST(DamagedInput, BadTagsAndCountsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(JwwFile&)> build;
  };
  const std::vector<Case> cases = {
      {"an unknown class name", [](JwwFile& f) { f.Entities(1).Tag("CDataUnknown").b.zeros(60); }},
      {"a reference to class index 0", [](JwwFile& f) { f.Entities(1).b.u16(0x8000).zeros(60); }},
      {"a reference to a class not yet seen", [](JwwFile& f) { f.Entities(2).Line(0, 0, 1, 1).b.u16(0x8005).zeros(60); }},
      {"an object reference", [](JwwFile& f) { f.Entities(2).Line(0, 0, 1, 1).b.u16(0x0002); }},
      {"a long reference to an unknown index", [](JwwFile& f) { f.Entities(1).b.u16(0x7FFF).u32(0x80001234).zeros(60); }},
      {"an entity count beyond the file", [](JwwFile& f) { f.Entities(0xFFFFFFFF).Line(0, 0, 1, 1); }},
      {"a block definition count beyond the file", [](JwwFile& f) { f.Entities(0).BlockDefs(0x10000000).BlockDef(0, "x", 0); }},
      {"an entity count of a definition beyond the file", [](JwwFile& f) { f.Entities(0).BlockDefs(1).BlockDef(0, "x", 0xFFFF).Line(0, 0, 1, 1); }},
      {"a class name longer than the file", [](JwwFile& f) { f.Entities(1).b.u16(0xFFFF).u16(700).u16(0xFFF0).raw("CDataSen"); }},
      {"a string longer than the file", [](JwwFile& f) {
         f.Entities(1).Tag("CDataMoji").b.zeros(83).u8(0xFF).u16(0xFFFF).u32(0x7FFFFFFF).raw("abc");
       }},
      {"a Unicode string longer than the file", [](JwwFile& f) { f.Entities(1).Tag("CDataMoji").b.zeros(83).u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0x7000).raw("ab"); }},
      {"a Unicode string ending inside a code unit", [](JwwFile& f) { f.Entities(1).Tag("CDataMoji").b.zeros(83).u8(0xFF).u16(0xFFFE).u8(2).raw("a\0b"); }},
      {"an image count beyond the file", [](JwwFile& f) { f.Entities(0).BlockDefs(0).b.u32(0xFFFFFFFF); }},
      {"an image whose size runs past the end", [](JwwFile& f) { f.Entities(0).BlockDefs(0).b.u32(1).str("a.bmp").u32(1000).raw("short"); }},
      {"an image cut short after its name", [](JwwFile& f) { f.Entities(0).BlockDefs(0).b.u32(2).str("a.bmp").u32(1).raw("x").str("b.bmp"); }},
  };
  for (const Case& c : cases) {
    JwwFile f(700);
    c.build(f);
    TJwwData d;
    AllocationTracker tracker;
    const bool read = Reads(d, f.b.data);
    const std::size_t largest = tracker.Largest();
    EXPECT_FALSE(read) << c.what;
    EXPECT_FALSE(d.lastError.empty()) << c.what;
    // The header's own tables and strings aside, nothing was sized by a count from the file.
    EXPECT_LT(largest, 64u * 1024) << c.what << ": an allocation of " << largest << " bytes";
    d.boundImages.Release();
  }
}

TEST(DamagedInput, ReasonNamesWhereTheDrawingBreaks) {
  JwwFile f(600);
  f.Entities(2).Line(0, 0, 1, 1).Tag("CDataEnko").b.zeros(20);  // the arc is cut short
  TJwwData d;
  EXPECT_FALSE(Reads(d, f.b.data));
  EXPECT_NE(d.lastError.find("arc 2 of the entity list"), std::string::npos) << d.lastError;
  EXPECT_EQ(d.lines.size(), 1u) << "what was read before the damage stays in the drawing";
  std::cout << "  the reason given: " << d.lastError << '\n';
  EXPECT_NE(d.lastError.find("at byte"), std::string::npos) << d.lastError;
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
    if (!ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {
      EXPECT_FALSE(d.lastError.empty());
      continue;
    }
    ++read;
    TJwwData back;
    ASSERT_TRUE(Reads(back, WriteDrawing(d, d.header.version))) << "round " << round;
    d.boundImages.Release();
    back.boundImages.Release();
  }
  std::cout << "  " << read << " of 3000 changed drawings still read\n";
}

}  // namespace
}  // namespace quorrin::test
