// info [--json] FILE...: what each drawing holds.
#include <array>
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/drawing_names.h"
#include "app/json_writer.h"
#include "app/part_figure_report.h"
#include "app/restore_run.h"
#include "cli/cli_command.h"
#include "cli/drawing_io.h"
#include "expand/expand_part_figures.h"
#include "expand/part_figure_name.h"
#include "jww/block_usage.h"
#include "jww/entity_kinds.h"
#include "jww/string_forms.h"
#include "platform/path_text.h"

namespace quorrin::cli {

namespace {

// The kind number is the index into the counts. A reference whose kind IsEntityKind refuses is
// left out, so the counts can add up to less than the size of the order.
std::array<std::size_t, 8> CountKinds(const std::vector<TEntJwwRef>& order) {
  std::array<std::size_t, 8> n{};
  for (const TEntJwwRef& e : order)
    if (IsEntityKind(e.kind)) ++n[e.kind];
  return n;
}

// For a drawing with a backup beside it: whether restore would put the backup back, that is
// whether the drawing is unchanged since its conversion in place, or why not.
struct BackupState {
  std::string backup;
  RestoreCheck check;
};

// Empty when no backup lies beside the drawing; the text then has no backup line and the JSON no
// "backup" key. The drawing is checked against its backup only when there is one.
std::optional<BackupState> BackupStateOf(const std::string& path) {
  const std::filesystem::path p = PathFromUtf8(path);
  if (!HasBackupBeside(p)) return std::nullopt;
  return BackupState{PathToUtf8(BackupPath(p)), CheckDrawingAgainstBackup(p)};
}

// Three outcomes: unchanged, changed since the conversion, or any other reason for which restore
// would leave the drawing. The last is worded apart so that it does not claim a change that was
// not found.
void PrintBackupText(std::ostream& out, const BackupState& b) {
  out << "  backup: " << b.backup << " beside it; ";
  if (b.check.ok()) out << "unchanged since its conversion (restore would put the backup back)" << (b.check.sameValues ? std::string(": ") + kSameValuesNote : "") << '\n';
  else if (b.check.failure == EntryFailure::kChangedSinceConversion) out << "changed since its conversion (restore would leave it): " << b.check.reason << '\n';
  else out << "restore would leave the drawing: " << b.check.reason << '\n';
}

// "file" and "unchangedSinceConversion" are written for every backup. "valueForValue" appears only
// when true, and "failure" with "reason" only when the check did not pass, so a reader of the JSON
// must allow for their absence.
void PrintBackupJson(JsonWriter& json, const BackupState& b) {
  json.Key("backup").BeginObject().Field("file", b.backup).Field("unchangedSinceConversion", b.check.ok());
  if (b.check.sameValues) json.Field("valueForValue", true);
  if (!b.check.ok()) json.Field("failure", FailureName(b.check.failure)).Field("reason", b.check.reason);
  json.EndObject();
}

// Works on a drawing loaded with its inserts only: the entity counts come from the drawing order,
// not from the entities kept. The drawing is const here, so the part figures are planned and
// reported as such, not dissolved.
void PrintText(std::ostream& out, const std::string& path, const TJwwData& d) {
  out << path << '\n';
  out << "  version: " << d.header.version << '\n';
  out << "  memo: " << DisplayText(d.header.memo) << '\n';
  const auto counts = CountKinds(d.entityIndex);
  out << "  entities:";
  // Walks the kind numbers from kLine to kBlockInsert, both included, so a kind without entities
  // is still listed with 0. The first is preceded by a space, the others by a comma.
  for (std::uint32_t k = kLine; k <= kBlockInsert; ++k) out << (k == kLine ? " " : ", ") << kEntityKindNames[k].plural << ' ' << counts[k];
  out << '\n';
  out << "  block definitions: " << d.blockDefs.size() << '\n';
  const BlockUsage usage = ComputeBlockUsage(d);
  // usage.used runs parallel to blockDefs and is read by position i, not by the definition's own
  // number, which is only printed.
  for (std::size_t i = 0; i < d.blockDefs.size(); ++i) {
    const TEntJwwBlockDef& def = d.blockDefs[i];
    out << "    #" << def.number << " \"" << DisplayText(def.name) << "\": " << def.EntityCount() << " entities, "
        << (usage.used[i] ? "used" : "not used") << (IsPartFigureName(def.name.bytes) ? ", part figure" : "") << '\n';
  }
  out << "  bound images: " << d.boundImages.size() << '\n';
  for (const TBindImageType& image : d.boundImages)
    out << "    \"" << DisplayText(image.name) << "\": " << image.size << " bytes\n";
  PrintPartFigures(out, PlanPartFigures(d), ReportTense::kPlanned, "  ");
}

// Writes one complete object, for which the caller must have an array open. It holds the same
// facts as the text form, so a fact added to one belongs in the other too.
void PrintJson(JsonWriter& json, const std::string& path, const TJwwData& d, const std::optional<BackupState>& backup) {
  json.BeginObject().Field("file", path).Field("version", d.header.version).Field("memo", DisplayText(d.header.memo));
  const auto counts = CountKinds(d.entityIndex);
  json.Key("entities").BeginObject();
  for (std::uint32_t k = kLine; k <= kBlockInsert; ++k) json.Field(kEntityKindNames[k].key, counts[k]);
  json.EndObject();
  json.Key("blockDefinitions").BeginArray();
  const BlockUsage usage = ComputeBlockUsage(d);
  for (std::size_t i = 0; i < d.blockDefs.size(); ++i) {
    const TEntJwwBlockDef& def = d.blockDefs[i];
    json.BeginObject()
        .Field("number", def.number)
        .Field("name", DisplayText(def.name))
        .Field("entities", def.EntityCount())
        .Field("used", static_cast<bool>(usage.used[i]))
        .Field("partFigure", IsPartFigureName(def.name.bytes))
        .EndObject();
  }
  json.EndArray();
  json.Key("boundImages").BeginArray();
  for (const TBindImageType& image : d.boundImages)
    json.BeginObject().Field("name", DisplayText(image.name)).Field("size", image.size).EndObject();
  json.EndArray();
  // The key is written first and WritePartFiguresJson supplies its value; nothing may be written
  // between the two.
  json.Key("partFigures");
  WritePartFiguresJson(json, PlanPartFigures(d));
  if (backup) PrintBackupJson(json, *backup);
  json.EndObject();
}

}  // namespace

// A drawing that cannot be read does not stop the others: the loop goes on, and the exit code
// stays kExitFailed even if every later file is read well.
int RunInfo(const Arguments& args, Streams io) {
  const bool asJson = args.Has("json");
  const std::vector<std::string>& files = args.operands;
  if (files.empty()) return UsageError(io, "info needs at least one FILE");

  int code = kExitOk;
  JsonWriter json(io.out);
  // Opened only after the usage check, so a call without files leaves no half-written JSON on the
  // output.
  if (asJson) json.BeginObject().Key("drawings").BeginArray();
  for (const std::string& path : files) {
    // Read and checked whole, but of the drawing's own entities only the inserts are kept: the
    // rest is counted by the drawing order, and nothing here is written.
    TJwwData d;
    // The failure goes to the error stream in both forms; with --json it also takes the drawing's
    // place in the array, so the array has one object for each file given, in their order.
    if (const DrawingResult loaded = LoadDrawing(path, d, RecordsKept::kInsertsOnly); !loaded) {
      const std::string& why = loaded.message;
      Complain(io, path + ": " + why);
      code = kExitFailed;
      if (asJson) json.BeginObject().Field("file", path).Field("error", why).EndObject();
    } else if (asJson) {
      PrintJson(json, path, d, BackupStateOf(path));
    } else {
      PrintText(io.out, path, d);
      if (const std::optional<BackupState> backup = BackupStateOf(path)) PrintBackupText(io.out, *backup);
    }
  }
  // Closed whatever became of the files, so the JSON is complete even when none could be read.
  if (asJson) {
    json.EndArray().EndObject();
    io.out << '\n';
  }
  return code;
}

}  // namespace quorrin::cli
