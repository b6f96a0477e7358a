// Fixtures for the conversion run: small drawings spelled from the layouts, an observer that
// records what the run reports.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdint>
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
