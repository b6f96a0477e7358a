/*
 * Builds a run's report as JSON text in memory and returns it as a string; writing it to disk is
 * left to the caller. Both full reports go through Report, which writes the head and the list and
 * asks a callback for each entry's record: one callback builds the record from the EntryResult,
 * the other puts in ready text where it has some. The output follows the order of the JsonWriter
 * calls, so objects and arrays are closed in the function that opens them, except that
 * BeginEntryRecord may leave its object open for the caller.
 */
#include "app/run_report.h"

#include <sstream>

#include "app/json_writer.h"
#include "app/part_figure_report.h"
#include "jww/string_forms.h"
#include "platform/path_text.h"

namespace quorrin {

// Only a count of exactly 1 takes the singular. A count of 0 would still give a sentence, so
// EntryWarnings asks for the note only above 0.
std::string NotNumbersNote(std::size_t valuesWrittenAsZero) {
  return std::to_string(valuesWrittenAsZero) + (valuesWrittenAsZero == 1 ? " value that was not a number" : " values that were not numbers") +
         " written as 0";
}

namespace {

// "\"name\": what".
std::string FigureWarning(const FigureReport& f, std::string_view what) {
  return "\"" + DisplayText(f.name) + "\": " + std::string(what);
}

}  // namespace

// The order is fixed: degeneracies by kind, then part figures in the order of the expansion
// report, then the single note on values written as 0.
std::vector<std::string> EntryWarnings(const EntryResult& e) {
  std::vector<std::string> warnings;
  const DegeneracyCounts degenerate = e.expansion.Degeneracies();
  // The index doubles as the enum value, so Degeneracy must number its kinds from 0 without gaps,
  // in the order of the counts.
  for (std::size_t k = 0; k < kDegeneracyKinds; ++k)
    if (degenerate.counts[k] > 0)
      warnings.push_back(std::to_string(degenerate.counts[k]) + " x " + DescribeDegeneracy(static_cast<Degeneracy>(k)));
  for (const FigureReport& f : e.expansion.figures) {
    // The two tests are independent: a figure that was not emptied and also ran out of memory
    // gives two warnings.
    if (f.fate != FigureFate::kEmptied) warnings.push_back(FigureWarning(f, DescribeFate(f.fate)));
    if (f.storageFailed) warnings.push_back(FigureWarning(f, "stopped short, out of memory"));
  }
  if (e.valuesWrittenAsZero > 0) warnings.push_back(NotNumbersNote(e.valuesWrittenAsZero));
  return warnings;
}

// Reason and failure are written even when empty or kNone, unlike in an entry's record, which
// leaves them out.
void WriteSkippedRecords(JsonWriter& json, const std::vector<SkippedFile>& skipped) {
  for (const SkippedFile& s : skipped)
    json.BeginObject().Field("source", s.path).Field("outcome", "skipped").Field("reason", s.reason).Field("failure", FailureName(s.failure)).EndObject();
}

// On true the object is still open and the caller must end it; on false it is closed and nothing
// more may be added to it.
bool BeginEntryRecord(JsonWriter& json, const EntryResult& e) {
  json.BeginObject().Field("source", e.source).Field("outcome", OutcomeName(e.outcome));
  if (!e.reason.empty()) json.Field("reason", e.reason);
  if (e.failure != EntryFailure::kNone) json.Field("failure", FailureName(e.failure));
  // A failed entry passes this test, so its record also gets the target, counts and times.
  if (e.outcome != EntryOutcome::kNotJww && e.outcome != EntryOutcome::kNotReached) return true;
  json.EndObject();
  return false;
}

namespace {

void WriteEntryRecord(JsonWriter& json, const EntryResult& e) {
  if (!BeginEntryRecord(json, e)) return;
  json.Field("target", e.target).Field("backup", e.backup);
  // The first backup held another drawing: it stays, and the copy went beside it.
  if (!e.otherBackup.empty()) json.Field("otherBackup", e.otherBackup);
  // Converted before: the target holds this entry's output already and was left alone.
  if (e.unchanged) json.Field("unchanged", true).Field("detail", "already converted");
  // The backup of an earlier run kept: converted in place, it holds the drawing from before then;
  // into another folder, what stood at the target.
  if (e.backupKept) json.Field("backupKept", true).Field("detail", kBackupKeptDetail);
  // A version of 0 is left out of the record.
  if (e.version != 0) json.Field("version", e.version);
  json.Key("partFigures");
  WritePartFiguresJson(json, e.expansion);
  json.Field("entitiesBefore", e.entitiesBefore).Field("entitiesAfter", e.entitiesAfter);
  json.Key("warnings").BeginArray();
  for (const std::string& w : EntryWarnings(e)) json.Value(w);
  json.EndArray();
  json.Field("seconds", e.seconds).Field("checkSeconds", e.verifySeconds);
  json.Field("valuesWrittenAsZero", e.valuesWrittenAsZero);
  json.EndObject();
}

// The report around its records: `record(json, i)` writes entry i's.
template <class Record>
std::string Report(const RunResult& run, const std::vector<SkippedFile>& skipped, unsigned jobs, Record&& record) {
  std::ostringstream out;
  JsonWriter json(out);
  json.BeginObject();
  const ResolvedDestination& where = run.destination;
  // With the folder missing, the counts and the list of files below are still written, so the
  // report keeps its shape.
  if (where.missing) {
    json.Field("destination", PathToUtf8(where.missing->folder));
    json.Field("destinationMissing", DescribeMissingFolder(*where.missing) + "; nothing was converted");
  } else {
    json.Field("destination", where.sourceFolderMode ? std::string("each source's own folder") : PathToUtf8(where.folder));
  }
  json.Field("jobs", jobs).Field("stopped", run.stopped);
  json.Field("converted", run.converted).Field("failed", run.failed);
  json.Key("files").BeginArray();
  WriteSkippedRecords(json, skipped);
  // The number of entries in the run sets the length of the list, whatever the callback has to
  // draw on.
  for (std::size_t i = 0; i < run.entries.size(); ++i) record(json, i);
  json.EndArray();
  json.EndObject();
  out << '\n';
  return out.str();
}

}  // namespace

std::string RunReportJson(const RunResult& run, const std::vector<SkippedFile>& skipped, unsigned jobs) {
  return Report(run, skipped, jobs, [&](JsonWriter& json, std::size_t i) { WriteEntryRecord(json, run.entries[i]); });
}

// Ends without a line break, unlike the full report, so the text can stand as an element of the
// list in RunReportFromRecords.
std::string EntryRecordJson(const EntryResult& e) {
  std::ostringstream out;
  JsonWriter json(out);
  WriteEntryRecord(json, e);
  return out.str();
}

std::string RunReportFromRecords(const RunResult& run, const std::vector<std::string>& records, unsigned jobs) {
  return Report(run, {}, jobs, [&](JsonWriter& json, std::size_t i) {
    // With three entries and two records, the second one empty, entry 0 is put in as given and
    // entries 1 and 2 are written from the run.
    if (i < records.size() && !records[i].empty()) json.Written(records[i]);
    else WriteEntryRecord(json, run.entries[i]);
  });
}

}  // namespace quorrin
