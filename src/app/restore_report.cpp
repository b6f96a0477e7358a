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
  for (const SkippedFile& s : skipped)
    json.BeginObject().Field("source", s.path).Field("outcome", "skipped").Field("reason", s.reason).Field("failure", FailureName(s.failure)).EndObject();
  for (const EntryResult& e : run.entries) {
    json.BeginObject().Field("source", e.source).Field("outcome", OutcomeName(e.outcome));
    if (!e.reason.empty()) json.Field("reason", e.reason);
    if (e.failure != EntryFailure::kNone) json.Field("failure", FailureName(e.failure));
    if (e.outcome != EntryOutcome::kNotJww && e.outcome != EntryOutcome::kNotReached) {
      json.Field("target", e.target).Field("backup", e.backup);
      if (e.version != 0) json.Field("version", e.version);
      json.Field("seconds", e.seconds);
    }
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  out << '\n';
  return out.str();
}

}  // namespace quorrin
