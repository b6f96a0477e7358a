// Every JSON the command line writes is valid JSON in UTF-8: texts that are not UTF-8 (file names in
// code page 932, stray bytes) show U+FFFD and keep their bytes in a Hex field beside them, and
// messages about damaged drawings show text, not the drawing's raw bytes.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/command_convert.h"
#include "app/json_writer.h"
#include "app/run_report.h"
#include "cli_run.h"
#include "jww_test_util.h"
#include "run_fixtures.h"
#include "support/json_check.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

const std::string kFffd = "\xEF\xBF\xBD";

// A drawing that reads, with a part figure.
std::string GoodDrawing() {
  JwwFile f(600);
  f.Entities(2).Line(0, 0, 1, 0).Insert(1, 5, 5);
  f.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 1).Line(0, 0, 2, 2);
  return f.b.data;
}

// A drawing whose entity list names a class that is not one of the format's, in raw bytes.
std::string UnknownClass() {
  JwwFile f(600);
  f.Entities(1).Tag("CData\x82\xA0\xFF");
  f.b.zeros(64);
  return f.b.data;
}

TEST(JsonOutput, InfoAndConvertReportsAreUtf8WhateverTheNamesAndMessages) {
  const std::string kShownClass = "unknown class \\\"CData\\\\x82\\\\xa0\\\\xff\\\"";  // as JSON escapes it
  const struct {
    const char* what;
    std::string name;
    std::string bytes;
    const char* inMessage;  // what the error of a damaged drawing says
  } cases[] = {
      {"a name in code page 932", "\x90\x7D\x96\xCA.jww", GoodDrawing(), nullptr},
      {"a name with a lone 0xFF", "a\xFF.jww", GoodDrawing(), nullptr},
      {"a damaged drawing", "damaged.jww", UnknownClass(), kShownClass.c_str()},
      {"a damaged drawing with a name in code page 932", "\x94\x6A\x91\xB9.jww", UnknownClass(), kShownClass.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const fs::path in = dir / "in";
    const fs::path out = dir / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    const bool utf8Name = JsonCheck::Problem("\"" + c.name + "\"").empty();
#ifdef _WIN32
    // Windows keeps every file name in Unicode: a name of bytes that are not UTF-8 cannot exist.
    if (!utf8Name) continue;
#endif
    const std::string source = (in / c.name).string();
    WriteFileBytes(source, c.bytes);

    const CliRun info = Cli({"info", "--json", source});
    EXPECT_EQ(info.code, c.inMessage ? 1 : 0) << info.err;
    EXPECT_EQ(JsonCheck::Problem(info.out), "") << info.out;
    if (!utf8Name) {
      EXPECT_NE(info.out.find("\"fileHex\":\"" + LowerHex(source) + "\""), std::string::npos) << info.out;
    }
    if (c.inMessage) {
      EXPECT_NE(info.out.find(c.inMessage), std::string::npos) << info.out;
      EXPECT_EQ(info.out.find("errorHex"), std::string::npos) << "the error is text that needs no Hex field:\n" << info.out;
    }

    const fs::path report = dir / "report.json";
    std::ostringstream convertOut, convertErr;
    const int code =
        cli::RunConvertWith({"--report", report.string(), "--dest", out.string(), source}, {convertOut, convertErr}, {dir / "q.dat", "/opt/q/"});
    EXPECT_EQ(code, c.inMessage ? 1 : 0) << convertErr.str();
    const std::string json = ReadFileBytes(report);
    EXPECT_EQ(JsonCheck::Problem(json), "") << json;
    if (!utf8Name) {
      EXPECT_NE(json.find("\"sourceHex\":\"" + LowerHex(source) + "\""), std::string::npos) << json;
      EXPECT_NE(json.find("\"targetHex\":\"" + LowerHex((out / c.name).string()) + "\""), std::string::npos) << json;
    }
    if (c.inMessage) {
      EXPECT_NE(json.find(c.inMessage), std::string::npos) << json;
    }
  }
}


// The page's workers each write the records of the drawings they convert; the report made of
// those records is the report of the same run written whole, byte for byte, whichever entries
// came as records.
TEST(JsonOutput, AReportMadeOfRecordsWrittenApartIsTheRunsReport) {
  TempFolder dir;
  const fs::path in = dir / "in";
  fs::create_directories(in);
  fs::create_directories(dir / "out");
  WriteFileBytes(in / "a.jww", GoodDrawing());
  WriteFileBytes(in / "b.jww", GoodDrawing());
  WriteFileBytes(in / "damaged.jww", UnknownClass());
  WriteFileBytes(in / "notes.txt", "not a drawing");
  const std::vector<std::string> sources = {Utf8(in / "a.jww"), Utf8(in / "notes.txt"), Utf8(in / "damaged.jww"),
                                            Utf8(in / "b.jww"), Utf8(in / "a.jww")};
  RecordingObserver observer;
  const RunResult run = RunConversion(sources, {DestinationKind::kNamedFolder, Utf8(dir / "out")}, observer);
  ASSERT_EQ(run.entries.size(), sources.size());
  ASSERT_EQ(run.converted, 2u);
  ASSERT_EQ(run.failed, 1u);
  const std::string whole = RunReportJson(run, {}, 2);
  ASSERT_EQ(JsonCheck::Problem(whole), "") << whole;

  const struct {
    const char* what;
    std::vector<bool> asRecord;  // which entries come as records
  } cases[] = {
      {"every entry a record", {true, true, true, true, true}},
      {"none", {false, false, false, false, false}},
      {"the converted and failed ones, as the page has them", {true, false, true, true, false}},
      {"fewer records than entries", {true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> records;
    for (std::size_t i = 0; i < c.asRecord.size(); ++i) records.push_back(c.asRecord[i] ? EntryRecordJson(run.entries[i]) : "");
    EXPECT_EQ(RunReportFromRecords(run, records, 2), whole);
  }
  // A record stands for its entry: what it says is what the report says.
  std::vector<std::string> records(sources.size());
  records[0] = R"({"source":"elsewhere.jww","outcome":"converted"})";
  const std::string withRecord = RunReportFromRecords(run, records, 2);
  EXPECT_NE(withRecord.find(R"("files":[{"source":"elsewhere.jww","outcome":"converted"},{)"), std::string::npos) << withRecord;
  EXPECT_EQ(JsonCheck::Problem(withRecord), "") << withRecord;
}

}  // namespace
}  // namespace quorrin::test
