/*
 * Streams one finished restore run into a JSON text in memory: run-wide fields first, then a
 * single array holding skipped files and entries.
 */
#include "app/restore_report.h"

#include <sstream>

#include "app/json_writer.h"

namespace quorrin {

std::string RestoreReportJson(const RestoreResult& run, const std::vector<SkippedFile>& skipped) {
  std::ostringstream out;
  JsonWriter json(out);
  json.BeginObject();
  json.Field("destination", "each drawing's own folder");
  json.Field("dryRun", run.dryRun).Field("stopped", run.stopped);
  json.Field("restored", run.restored).Field("failed", run.failed);
  json.Key("files").BeginArray();
  WriteSkippedRecords(json, skipped);
  for (const EntryResult& e : run.entries) {
    // False means no record was opened, so the closing EndObject must be passed over too.
    if (!BeginEntryRecord(json, e)) continue;
    json.Field("target", e.target).Field("backup", e.backup);
    // Zero means the backup was not read as a drawing, so the field is omitted.
    if (e.version != 0) json.Field("version", e.version);
    json.Field("seconds", e.seconds);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  out << '\n';
  return out.str();
}

}  // namespace quorrin
