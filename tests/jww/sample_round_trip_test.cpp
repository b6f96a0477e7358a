// Real drawings survive the round trip: every drawing of the shared samples is read and written
// back, and the written bytes equal the source's except where a rule of the writer normalises a
// value. Each difference is named with the rule behind it; an unexplained byte fails the test.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <string>

#include "jww/jww_file.h"
#include "jww_test_util.h"
#include "layout_fields.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

// The text of a string field, as ASCII-or-bytes: Unicode-form text is narrowed where it is ASCII.
std::string FieldText(const std::string& field) {
  const auto* b = reinterpret_cast<const unsigned char*>(field.data());
  std::size_t at = 1;
  std::uint32_t n = b[0];
  bool unicode = false;
  if (n == 0xFF) {
    // The low byte comes first: FF FE FF 07 gives n = 0xFFFE, the Unicode mark, and then 7 units
    // of text from byte 4.
    n = b[1] | b[2] << 8, at = 3;
    if (n == 0xFFFE) {
      unicode = true;
      n = b[3], at = 4;
      if (n == 0xFF) n = b[4] | b[5] << 8, at = 6;
    }
  }
  if (!unicode) return field.substr(at, n);
  std::string out;
  // Keeps the low byte of each two-byte unit, so 43 00 becomes C.
  for (std::uint32_t i = 0; i < n; ++i) out.push_back(static_cast<char>(b[at + 2 * i]));
  return out;
}

std::uint32_t U32(const std::string& bytes, std::size_t at = 0) {
  std::uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// An empty text counts as blank too, since nothing is found in it.
bool Blank(const std::string& text) { return text.find_first_not_of(" ") == std::string::npos; }

// What one difference is measured against: the source's fields by name.
struct Difference {
  std::string field;  // e.g. "lineType[17].words"
  std::string family;  // e.g. "lineType[].words"
  int index;           // the number in brackets, or -1
  // The references point into the field lists and the map of ExplainDifferences, so a Difference
  // must not outlive that call.
  const std::string& source;
  const std::string& written;
  const std::map<std::string, std::string>& sourceFields;
  // Builds the name of another field of the same entry: family lineType[].words and index 17 with
  // segmentCount give lineType[17].segmentCount. The lookup throws when the source has no such
  // field, so only rules for indexed families may call it.
  std::string Source(const std::string& sibling) const {
    return sourceFields.at(family.substr(0, family.find('[')) + "[" + std::to_string(index) + "]." + sibling);
  }
};

// Judged from the source's segment count, so that all rules for one line type agree on whether it
// was replaced. Entry 17 with count 3 is replaced, with count 4 it is not, and entry 16 is kept
// whatever its count.
bool LineTypeReplaced(const Difference& d) {
  const std::uint32_t n = U32(d.Source("segmentCount"));
  return d.index > 16 && n != 2 && n != 4 && n != 6 && n != 8;
}

// A rule explains a difference only if its family equals the field name with the numbers taken out
// and its function also accepts the values; a matching name alone is not enough.
struct Rule {
  const char* family;
  const char* rule;
  std::function<bool(const Difference&)> explains;
};

const std::vector<Rule>& Rules() {
  // Built once and kept, so the pointer to a rule that ExplainDifferences holds stays valid.
  static const std::vector<Rule> rules = {
      {"row6", "the reserved header rows are written as zero bytes",
       [](const Difference& d) { return d.written == std::string(56, '\0'); }},
      {"row8", "the reserved header rows are written as zero bytes",
       [](const Difference& d) { return d.written == std::string(4, '\0'); }},
      {"sxfColor[].name", "an SXF colour without a name is written as Color_ and its index",
       [](const Difference& d) { return Blank(FieldText(d.source)) && FieldText(d.written) == "Color_" + std::to_string(d.index); }},
      {"sxfColor[].word3", "SXF colours above 16 write their first word in the third word's place",
       [](const Difference& d) { return d.index > 16 && U32(d.written) == U32(d.Source("words12")); }},
      {"lineType[].pattern", "a line pattern of 0 is written as 0xFFFFFFFF; a replaced line type writes 0xC3C3C3C3",
       [](const Difference& d) {
         return (U32(d.source) == 0 && U32(d.written) == 0xFFFFFFFF) || (LineTypeReplaced(d) && U32(d.written) == 0xC3C3C3C3);
       }},
      {"lineType[].words", "a line type above 16 whose segment count is not 2, 4, 6 or 8 is replaced: words 8, 1, 8",
       [](const Difference& d) { return LineTypeReplaced(d) && U32(d.written, 0) == 8 && U32(d.written, 4) == 1 && U32(d.written, 8) == 8; }},
      {"lineType[].segmentCount", "a replaced line type has segment count 2",
       [](const Difference& d) { return LineTypeReplaced(d) && U32(d.written) == 2; }},
      {"lineType[].pitches", "a replaced line type has the pitches 1.0, 1.0 and eight times 0.0",
       [](const Difference& d) {
         // The field is 80 bytes, exactly ten doubles, and they are compared as values.
         double p[10];
         std::memcpy(p, d.written.data(), sizeof p);
         return LineTypeReplaced(d) && p[0] == 1.0 && p[1] == 1.0 && std::all_of(p + 2, p + 10, [](double x) { return x == 0.0; });
       }},
      {"lineType[].name", "a line type that is replaced or has no name is written as LType_ and its index",
       [](const Difference& d) {
         return (LineTypeReplaced(d) || Blank(FieldText(d.source))) && FieldText(d.written) == "LType_" + std::to_string(d.index);
       }},
  };
  return rules;
}

// Names every difference between the source's and the written fields; returns the unexplained ones.
std::vector<std::string> ExplainDifferences(const std::string& source, const std::string& written, std::map<std::string, int>& byRule) {
  const std::vector<Field> a = LayoutFields::Split(source);
  const std::vector<Field> b = LayoutFields::Split(written);
  std::map<std::string, std::string> sourceFields;
  for (const Field& f : a) sourceFields[f.name] = f.bytes;
  std::vector<std::string> unexplained;
  // A differing count is reported but the comparison goes on, so that the field where the layouts
  // part is named as well.
  if (a.size() != b.size()) unexplained.push_back("field counts differ: " + std::to_string(a.size()) + " and " + std::to_string(b.size()));
  static const std::regex index(R"(\[(\d+)\])");
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i].name != b[i].name) {
      unexplained.push_back("the layouts part at " + a[i].name + " / " + b[i].name);
      // From here on, fields at the same position no longer correspond, and comparing them would
      // only add noise.
      break;
    }
    if (a[i].bytes == b[i].bytes) continue;
    std::smatch m;
    // The first number in the name, such as 17 for lineType[17].words; row6 has none and gets -1.
    const int n = std::regex_search(a[i].name, m, index) ? std::stoi(m[1]) : -1;
    const Difference d{a[i].name, std::regex_replace(a[i].name, index, "[]"), n, a[i].bytes, b[i].bytes, sourceFields};
    const Rule* rule = nullptr;
    // Each family occurs once in the table, so at most one rule can match and the order of the
    // rules does not matter.
    for (const Rule& r : Rules())
      if (d.family == r.family && r.explains(d)) rule = &r;
    if (rule) ++byRule[std::string(rule->family) + ": " + rule->rule];
    else unexplained.push_back(a[i].name);
  }
  return unexplained;
}

class SampleRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleRoundTrip, WrittenBackByteForByteExceptNamedNormalisations) {
  QUORRIN_REQUIRE_SAMPLE(path, GetParam());
  const std::string source = ReadFileBytes(path);
  TJwwData d;
  ASSERT_TRUE(Reads(d, source));
  // Written in the version it was read with, because the layout changes with the version and the
  // fields would not line up otherwise.
  const std::string written = Written(d, d.header.version);

  std::map<std::string, int> byRule;
  const std::vector<std::string> unexplained = ExplainDifferences(source, written, byRule);
  for (const auto& [rule, count] : byRule) std::cout << "  " << GetParam() << ": " << count << " x " << rule << '\n';
  // The message is evaluated only when the check fails, so front is not called on an empty list.
  EXPECT_TRUE(unexplained.empty()) << "unexplained differences, first: " << unexplained.front() << " (" << unexplained.size() << " in all)";

  // The written drawing reads back to the same model, apart from the header values that the
  // writer normalised, and writing it again changes nothing.
  TJwwData back;
  ASSERT_TRUE(Reads(back, written));
  EXPECT_TRUE(back.entityIndex == d.entityIndex);
  // The cast limits the comparison to the TEntityArrays part of the drawing.
  EXPECT_TRUE(static_cast<const TEntityArrays&>(back) == static_cast<const TEntityArrays&>(d));
  EXPECT_TRUE(back.blockDefs == d.blockDefs);
  EXPECT_TRUE(back.layers == d.layers);
  EXPECT_TRUE(back.layerGroups == d.layerGroups);
  EXPECT_TRUE(back.penTable == d.penTable);
  EXPECT_TRUE(back.header == d.header);
  EXPECT_TRUE(back.boundImages == d.boundImages);
  EXPECT_EQ(Written(back, back.header.version), written);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleRoundTrip,
                         ::testing::Values("v600-lines-arcs-texts.jww", "v600-plan-with-solids.jww", "v700-blocks-flag4.jww",
                                           "v700-unicode-strings.jww"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores:
                           // v700-blocks-flag4.jww becomes v700_blocks_flag4_jww. The cast to
                           // unsigned char is needed because isalnum is undefined for negative
                           // character values.
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(SampleRoundTrip, NotADrawingFailsTheSignatureCheck) {
  QUORRIN_REQUIRE_SAMPLE(path, "not-a-drawing.jww");
  TJwwData d;
  // Loaded directly instead of through Reads, which passes on only the message, while the kind of
  // failure and the offset are checked here.
  const DrawingResult r = d.LoadFromFile(Utf8(path));
  EXPECT_EQ(r.failure, DrawingFailure::kNotADrawing) << r.message;
  EXPECT_EQ(r.offset, 0u);
}

}  // namespace
}  // namespace quorrin::test
