// --report FILE.json of convert: one record per file given, written whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "app/entry_result.h"
#include "app/json_writer.h"

namespace quorrin {

// A file given on the command line that never reached the run, and why.
struct SkippedFile {
  std::string path;
  std::string reason;
  EntryFailure failure = EntryFailure::kNone;
};

// The report as JSON text: the destination, whether the run was stopped, the number of jobs, and
// a record per file: the skipped ones first, then every entry of the run in list order.
std::string RunReportJson(const RunResult& run, const std::vector<SkippedFile>& skipped, unsigned jobs);

// One entry's record in the report, a JSON object.
std::string EntryRecordJson(const EntryResult& e);

// The report of a run whose entries were converted apart from it (by the page's workers, each
// with a core of its own): records[i], where it is not empty, is entry i's record as
// EntryRecordJson wrote it there, and stands for the entry; the run's entries still give the counts.
std::string RunReportFromRecords(const RunResult& run, const std::vector<std::string>& records, unsigned jobs);

// The parts every report of this shape shares (restore's too): a record per file skipped, and the
// head of an entry's record (its source, outcome, reason and failure). BeginEntryRecord closes the
// record of an entry that was passed over or not reached, and says whether the rest may follow.
void WriteSkippedRecords(JsonWriter& json, const std::vector<SkippedFile>& skipped);
bool BeginEntryRecord(JsonWriter& json, const EntryResult& e);

// The warnings of one entry: degenerate geometry given a defined result, part figures not dissolved,
// values that were not numbers written as 0.
std::vector<std::string> EntryWarnings(const EntryResult& e);

// The detail of an entry whose backup, made by an earlier run, was kept (converted in place, or
// holding what stood at the target already): said on its detail line and in the report.
inline constexpr const char* kBackupKeptDetail = "backup kept from an earlier run";

// "3 values that were not numbers written as 0"
std::string NotNumbersNote(std::size_t valuesWrittenAsZero);

}  // namespace quorrin
