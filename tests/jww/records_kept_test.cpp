// What a reading keeps: a reading of the inserts only (for `info`) keeps what counts the entities
// and plans the expansion, and one of the inserts and the attribute blocks (for the output's
// check) the attribute block of every entity besides; both refuse a damaged drawing exactly as the
// whole reading does, and neither can be written. And the counting pass of a long list, which steps over strings without making them,
// meets damage where the reading proper does.
#include <gtest/gtest.h>

#include <algorithm>

#include "jww/entity_kinds.h"
#include "jww/jww_file.h"
#include "jww_test_util.h"
#include "platform/input_file.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

DrawingResult ReadKept(TJwwData& d, const std::string& bytes, std::size_t n, RecordsKept kept) {
  return ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(bytes.data()), n, kept);
}

HeaderSpec Header(bool unicode) {
  HeaderSpec h;
  h.memo = "memo";
  h.unicodeStrings = unicode;
  return h;
}

// Every kind at the top, inserts among them, a definition with entities of its own (an insert
// too), an image; `unicode`: every string in Unicode form.
std::string Mixed(int version, bool unicode) {
  JwwFile f(version, Header(unicode));
  TextSpec text;
  text.text = unicode ? "^@BMa.bmp,10" : "\x8c\x9a\x95\xa8 ^@BMa.bmp,10";
  f.Entities(10).Line(0, 0, 1, 1).Insert(1, 5, 5).Arc(0, 0, 1, 0, 1, 0, 1, 1);
  f.Point(PointSpec{.attr = Attr{.penStyle = 100}, .code = 1}).Text(text).Insert(2, 6, 6, 2, 2, 0.5);
  f.Dimension({}, {}, text).Solid({0, 0, 1, 0, 1, 1, 0, 1}, Attr{.penColor = 10}, 5).Insert(1, 7, 7).Line(2, 2, 3, 3);
  f.BlockDefs(2).BlockDef(1, "a@@SFIGORGFLAG@@1", 2).Line(0, 0, 2, 2).Text(text);
  f.BlockDef(2, "b", 1).Insert(1, 0, 0);
  if (version >= 700) f.Images({{"a.bmp", "0123456789"}});
  return f.b.data;
}

constexpr RecordsKept kLessThanAll[] = {RecordsKept::kInsertsOnly, RecordsKept::kCommonsAndInserts};

const char* Named(RecordsKept kept) { return kept == RecordsKept::kInsertsOnly ? "inserts only" : "attribute blocks and inserts"; }

TEST(InsertsOnly, KeepsTheOrderTheInsertsTheDefinitionsAndTheHeader) {
  for (const RecordsKept kept : kLessThanAll) {
  for (const int version : {230, 351, 420, 700}) {
    for (const bool unicode : {false, true}) {
      SCOPED_TRACE(::testing::Message() << Named(kept) << ", version " << version << (unicode ? ", Unicode strings" : ""));
      const std::string bytes = Mixed(version, unicode);
      TJwwData whole, outline;
      ASSERT_TRUE(ReadKept(whole, bytes, bytes.size(), RecordsKept::kAll).ok());
      const DrawingResult read = ReadKept(outline, bytes, bytes.size(), kept);
      ASSERT_TRUE(read.ok()) << read.message;
      if (kept == RecordsKept::kCommonsAndInserts) {
        // The attribute block of every entity, by its place in the order, as the whole reading has it.
        ASSERT_EQ(outline.commons.size(), whole.entityIndex.size());
        for (std::size_t i = 0; i < whole.entityIndex.size(); ++i) {
          TEntJwwCommon common;
          VisitRecord(whole, whole.entityIndex[i], [&](const auto& r) { common = r.common; });
          EXPECT_EQ(outline.commons[i], common) << "entry " << i;
        }
        EXPECT_NE(outline.commons[3].penStyle, outline.commons[0].penStyle) << "the fixture's attribute blocks differ";
      } else {
        EXPECT_TRUE(outline.commons.empty());
      }
      EXPECT_TRUE(whole.commons.empty()) << "a whole reading keeps them in its records";

      ASSERT_EQ(outline.entityIndex.size(), whole.entityIndex.size());
      for (std::size_t i = 0; i < whole.entityIndex.size(); ++i) {
        const TEntJwwRef& e = whole.entityIndex[i];
        EXPECT_EQ(outline.entityIndex[i], (e.kind == kBlockInsert ? e : TEntJwwRef{e.kind, kRecordNotKept})) << "entry " << i;
      }
      EXPECT_EQ(outline.blockInserts, whole.blockInserts);
      EXPECT_EQ(outline.blockInserts.size(), 3u);
      EXPECT_EQ(outline.RecordCount(), outline.blockInserts.size()) << "no record of another kind is kept";
      EXPECT_TRUE(outline.blockDefs == whole.blockDefs) << "the definitions are kept whole";
      EXPECT_EQ(outline.boundImages, whole.boundImages);
      EXPECT_TRUE(outline.header == whole.header);
      EXPECT_EQ(outline.layers, whole.layers);

      // Such a drawing is not the drawing: it is never written.
      const WrittenDrawing w = WriteDrawing(outline, version);
      EXPECT_FALSE(w.result.ok());
      EXPECT_NE(w.result.message.find("not there"), std::string::npos) << w.result.message;
    }
  }
  }
}

TEST(InsertsOnly, SavingItLeavesNoFile) {
  const std::string bytes = Mixed(700, false);
  TJwwData outline;
  ASSERT_TRUE(ReadKept(outline, bytes, bytes.size(), RecordsKept::kInsertsOnly).ok());
  TempFolder dir;
  EXPECT_FALSE(outline.SaveToFile(Utf8(dir / "out.jww"), 700).ok());
  EXPECT_TRUE(Names(dir.path()).empty());
}

// Damage anywhere after the header, cut short or a byte changed: both readings stop at the same
// byte with the same words.
TEST(InsertsOnly, RefusesDamageExactlyAsTheWholeReading) {
  for (const bool unicode : {false, true}) {
    SCOPED_TRACE(unicode ? "Unicode strings" : "byte strings");
    const std::string bytes = Mixed(700, unicode);
    const std::size_t listStart = JwwFile(700, Header(unicode)).b.size();
    // Whether the damaged drawing was read; a failure of the test when the two readings differ.
    const auto readAlike = [](const std::string& damaged, std::size_t n, const std::string& what, RecordsKept kept) {
      TJwwData whole, outline;
      const DrawingResult a = ReadKept(whole, damaged, n, RecordsKept::kAll);
      const DrawingResult b = ReadKept(outline, damaged, n, kept);
      EXPECT_EQ(b.failure, a.failure) << what << ": " << a.message << " / " << b.message;
      EXPECT_EQ(b.offset, a.offset) << what;
      EXPECT_EQ(b.message, a.message) << what;
      EXPECT_EQ(outline.entityIndex.size(), whole.entityIndex.size()) << what;
      return a.ok();
    };
    for (std::size_t n = listStart; n < bytes.size(); ++n) {
      EXPECT_FALSE(readAlike(bytes, n, "cut after " + std::to_string(n) + " bytes", RecordsKept::kInsertsOnly)) << "a cut drawing is refused";
      EXPECT_FALSE(readAlike(bytes, n, "cut after " + std::to_string(n) + " bytes", RecordsKept::kCommonsAndInserts));
      std::string changed = bytes;
      changed[n] = static_cast<char>(~changed[n]);
      readAlike(changed, changed.size(), "byte " + std::to_string(n) + " inverted", RecordsKept::kInsertsOnly);
      readAlike(changed, changed.size(), "byte " + std::to_string(n) + " inverted", RecordsKept::kCommonsAndInserts);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A list longer than the reader counts first, of texts whose strings are both in byte and in
// Unicode form: read the same from a file (through its window) as from memory, and its strings as
// they were written.
TEST(LongLists, StringsSteppedOverWhileCountingAreReadAfterwards) {
  constexpr int kTexts = 20000;
  JwwFile f(700);
  f.Entities(kTexts);
  for (int i = 0; i < kTexts; ++i) {
    TextSpec t;
    t.text = std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
    if (i % 3 == 0) {
      t.text = "t" + std::to_string(i);
      f.Tag("CDataMoji");
      f.b.zeros(83).ustr(u"\u30B4\u30B7\u30C3\u30AF").ustr(std::u16string(u"t") + std::u16string(t.text.begin() + 1, t.text.end()));
    } else {
      f.Text(t);
    }
  }
  f.BlockDefs(0).Images({});
  TempFolder dir;
  WriteFileBytes(dir / "texts.jww", f.b.data);

  TJwwData fromMemory, fromFile;
  ASSERT_TRUE(Reads(fromMemory, f.b.data));
  const DrawingResult read = fromFile.LoadFromFile(Utf8(dir / "texts.jww"));
  ASSERT_TRUE(read.ok()) << read.message;
  ASSERT_EQ(fromMemory.texts.size(), static_cast<std::size_t>(kTexts));
  EXPECT_TRUE(fromFile.texts == fromMemory.texts);
  for (int i : {1, 2, 299, 4000, kTexts - 1})
    EXPECT_EQ(fromMemory.texts[i].text.bytes, std::string(static_cast<std::size_t>(std::min(i % 300, 255)), static_cast<char>('a' + i % 26))) << i;
  for (int i : {0, 3, kTexts - 2}) {
    EXPECT_TRUE(fromMemory.texts[i].text.unicodeForm()) << i;
    EXPECT_EQ(fromMemory.texts[i].text.bytes, "t" + std::to_string(i));
  }
}

// Read for a conversion, a long list takes room for as many records again, untouched: the drawing
// is the same as read without it, and its arrays can take as many records more without moving.
TEST(LongLists, RoomForAsManyAgainReadsTheSameDrawing) {
  constexpr int kLines = 20000;
  JwwFile f(700);
  f.Entities(kLines + 2).Text(TextSpec{.text = "t"});
  for (int i = 0; i < kLines; ++i) f.Line(i, 0, i, 1);
  f.Point(PointSpec{.x = 1}).BlockDefs(0).Images({});
  TempFolder dir;
  WriteFileBytes(dir / "lines.jww", f.b.data);
  const auto read = [&](TJwwData& d, RecordRoom room) {
    InputFile file;
    ASSERT_TRUE(file.Open(dir / "lines.jww"));
    const DrawingResult r = ReadDrawing(d, file, nullptr, room);
    ASSERT_TRUE(r.ok()) << r.message;
  };
  TJwwData exact, roomy;
  read(exact, RecordRoom::kAsRead);
  read(roomy, RecordRoom::kAsMuchAgain);
  EXPECT_TRUE(roomy.lines == exact.lines);
  EXPECT_TRUE(roomy.texts == exact.texts);
  EXPECT_TRUE(roomy.points == exact.points);
  EXPECT_EQ(roomy.entityIndex, exact.entityIndex);
  ASSERT_EQ(roomy.lines.size(), static_cast<std::size_t>(kLines));
  EXPECT_GE(roomy.lines.capacity(), 2 * roomy.lines.size());
  EXPECT_GE(roomy.texts.capacity(), 2u);
  EXPECT_LT(exact.lines.capacity(), 2 * exact.lines.size()) << "read as it is, a list takes the room it fills";
}

// The same list with its last string damaged: the counting pass meets the damage, the reading
// proper meets it again and stops where it stands, keeping the texts before it.
TEST(LongLists, DamageInALastStringIsRefusedWhereItStands) {
  constexpr int kTexts = 20000;
  const struct {
    const char* what;
    void (*damage)(Bytes&);  // the last text's strings, from its font name on
    std::size_t tail;        // bytes after the reader's stop
  } cases[] = {
      {"a string longer than the file", [](Bytes& b) { b.str("font").u8(0xFF).u16(0xFFFF).u32(0x7FFFFFFF).raw("abc"); }, 3},
      {"a Unicode string longer than the file", [](Bytes& b) { b.str("font").u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0x7000).raw("ab"); }, 2},
      {"a string cut short", [](Bytes& b) { b.u8(200).raw("font"); }, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JwwFile f(700);
    f.Entities(kTexts);
    for (int i = 0; i + 1 < kTexts; ++i) f.Line(i, 0, i, 1);
    f.Tag("CDataMoji").b.zeros(83);
    c.damage(f.b);
    const std::size_t at = f.b.size() - c.tail;
    TJwwData d;
    const DrawingResult r = ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(f.b.data.data()), f.b.size());
    EXPECT_EQ(r.failure, DrawingFailure::kDamaged) << r.message;
    EXPECT_EQ(r.offset, at) << r.message;
    EXPECT_NE(r.message.find("text " + std::to_string(kTexts)), std::string::npos) << r.message;
    EXPECT_EQ(d.lines.size(), static_cast<std::size_t>(kTexts - 1)) << "what came before the damage stays";
    EXPECT_TRUE(d.texts.empty()) << "the text cut short is not kept";
  }
}

}  // namespace
}  // namespace quorrin::test
