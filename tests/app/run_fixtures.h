// Fixtures for the conversion run: small drawings spelled from the layouts, an observer that
// records what the run reports.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app/drawing_names.h"
#include "app/run_texts.h"
#include "jww_test_util.h"
#include "support/jww_bytes.h"

namespace quorrin::test {

// A drawing with one ordinary line and one insert of the part figure "P@@SFIGORGFLAG@@1" (a line).
// A conversion dissolves the insert: the output holds two lines and no insert.
inline std::string PartFigureDrawing(int version = 600, double x = 0) {
  JwwFile f(version);
  f.Entities(2).Line(x, 0, x + 10, 0).Insert(1, 100, 100);
  f.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 1).Line(0, 0, 5, 5);
  if (version >= 700) f.Images({});
  return f.b.data;
}

// PartFigureDrawing with 90,000 lines more of its own: an output of over 4 MiB, which a run writes
// beside its target while it checks it.
inline std::string LargePartFigureDrawing(int version = 600) {
  constexpr int kLines = 90000;
  JwwFile f(version);
  f.Entities(2 + kLines).Line(0, 0, 10, 0).Insert(1, 100, 100);
  for (int i = 0; i < kLines; ++i) f.Line(i, 1, i, 2);
  f.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 1).Line(0, 0, 5, 5);
  if (version >= 700) f.Images({});
  return f.b.data;
}

// A drawing with `figures` part figures, each a line placed once. One conversion dissolves at
// most 15 of them: a drawing with more still holds part figures after its first conversion, and
// its second conversion changes it again.
inline std::string ManyFiguresDrawing(std::uint32_t figures, double x = 0) {
  JwwFile f(600);
  f.Entities(figures);
  for (std::uint32_t k = 1; k <= figures; ++k) f.Insert(k, x + 10.0 * k, 0);
  f.BlockDefs(figures);
  for (std::uint32_t k = 1; k <= figures; ++k) f.BlockDef(k, "F" + std::to_string(k) + "@@SFIGORGFLAG@@1", 1).Line(0, 0, 1, 1);
  return f.b.data;
}

// A drawing of version 700 with a line, a text that shows the bound image "pic.bmp", and an insert,
// turned and scaled unequally, of the part figure "P@@SFIGORGFLAG@@1": an elliptic arc, a line
// and the text "W-1". Layer 0 is named "walls". Its conversion writes, in this order, the line,
// the text, then in place of the insert the placed arc, line and text; no block definition; the
// image.
inline std::string ArcFigureDrawing(double x = 0) {
  HeaderSpec h;
  h.layerNames[0] = "walls";
  JwwFile f(700, h);
  TextSpec image;
  image.text = "^@BM%temp%pic.bmp,100,50";
  f.Entities(3).Line(x + 1.25, 2.5, x + 1000.125, 2.5).Text(image).Insert(1, 100, 50, 2, 1.5, 0.7);
  TextSpec label;
  label.startX = 1, label.endX = 4, label.angle = 15, label.text = "W-1";
  f.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 3).Arc(3, 4, 2, 0.25, 2.0, 0.3, 0.6, 0).Line(0, 0, 5, 5).Text(label);
  f.Images({{"pic.bmp", "BM the image's bytes"}});
  return f.b.data;
}

// Where the records of ArcFigureDrawing's conversion lie in its bytes, found through the layout of
// version 700: an object starts with its class, spelled out (0xFFFF, schema, length, name) where
// the class first appears and referred to in two bytes (0x8000 + its running index) after; then
// the attribute block of 15 bytes and the record's values.
struct ArcFigureOutput {
  std::size_t count = 0;       // the entity list's count (u16)
  std::size_t ownLine = 0;     // startX of the drawing's own line, then startY, endX, endY
  std::size_t arc = 0;         // centerX of the placed arc, then centerY, radius, startAngle, arcAngle, tiltAngle, flatness
  std::size_t placedLine = 0;  // startX of the placed line
  std::size_t placedText = 0;  // the placed text's first byte (its class reference): the last entity
  std::size_t end = 0;         // the end of the entity list
};

inline std::uint16_t U16At(const std::string& bytes, std::size_t at) {
  std::uint16_t v = 0;
  if (at + sizeof v <= bytes.size()) std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

inline ArcFigureOutput FindArcFigureRecords(const std::string& bytes) {
  constexpr std::size_t kAttributes = 15;
  constexpr std::uint16_t kLineClass = 0x8001, kTextClass = 0x8003;  // the first and second objects' classes
  ArcFigureOutput at;
  const std::size_t lineClass = bytes.find("CDataSen"), arcClass = bytes.find("CDataEnko");
  EXPECT_NE(lineClass, std::string::npos);
  EXPECT_NE(arcClass, std::string::npos);
  if (lineClass == std::string::npos || arcClass == std::string::npos) return at;
  at.count = lineClass - 8;  // before 0xFFFF, the schema and the name's length
  at.ownLine = lineClass + 8 + kAttributes;
  at.arc = arcClass + 9 + kAttributes;
  const std::size_t placedLineTag = at.arc + 7 * 8 + 4;
  EXPECT_EQ(U16At(bytes, placedLineTag), kLineClass) << "a line follows the arc";
  at.placedLine = placedLineTag + 2 + kAttributes;
  at.placedText = at.placedLine + 4 * 8;
  EXPECT_EQ(U16At(bytes, at.placedText), kTextClass) << "a text follows that line";
  at.end = bytes.find("W-1", at.placedText) + 3;  // its string is the text's last field
  return at;
}

// The double at a byte offset, and the same moved by `ulps` units in the last place.
inline double RealAt(const std::string& bytes, std::size_t at) {
  double v = 0;
  EXPECT_LE(at + sizeof v, bytes.size());
  if (at + sizeof v <= bytes.size()) std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}
inline void PutReal(std::string& bytes, std::size_t at, double v) { std::memcpy(bytes.data() + at, &v, sizeof v); }
inline void MoveByUlps(std::string& bytes, std::size_t at, int ulps) {
  double v = RealAt(bytes, at);
  for (int i = 0; i < std::abs(ulps); ++i) v = std::nextafter(v, ulps > 0 ? INFINITY : -INFINITY);
  PutReal(bytes, at, v);
}

// Counts of what a drawing file holds once read back.
struct Held {
  std::size_t lines = 0;
  std::size_t inserts = 0;
};

inline Held ReadBack(const std::filesystem::path& p) {
  TJwwData d;
  const DrawingResult read = d.LoadFromFile(Utf8(p));
  EXPECT_TRUE(read.ok()) << p << ": " << read.message;
  Held h;
  for (const TEntJwwRef& e : d.entityIndex) {
    if (e.kind == kLine) ++h.lines;
    if (e.kind == kBlockInsert) ++h.inserts;
  }
  return h;
}

// True when the file holds a drawing whose part figure was dissolved.
inline bool IsConvertedDrawing(const std::filesystem::path& p) {
  const Held h = ReadBack(p);
  return h.lines == 2 && h.inserts == 0;
}

// Everything the run told its observer, in order, one line per call.
class RecordingObserver : public RunObserver {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> statuses;
  std::size_t stopAfterFiles = SIZE_MAX;  // asks to stop once this many files are done
  std::size_t filesDone = 0;

  void RunStarting(const ResolvedDestination&) override { calls.push_back("start"); }
  void ShowFile(const std::string& source) override { calls.push_back("show " + source); }
  void Pause(std::uint32_t ms) override { calls.push_back("pause " + std::to_string(ms)); }
  void SetStatus(const std::string& text) override {
    calls.push_back("status " + text);
    statuses.push_back(text);
  }
  bool StopRequested() override {
    calls.push_back("stop?");
    return filesDone >= stopAfterFiles;
  }
  void AfterFile(const EntryResult& e) override {
    ++filesDone;
    calls.push_back(std::string("after ") + OutcomeName(e.outcome));
  }
  void RunEnding() override { calls.push_back("end"); }
};

#ifndef _WIN32
// The mode bits and times of a file, where the system has them.
inline struct stat StatOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st;
}
#endif

}  // namespace quorrin::test
