// info [--json] FILE...: what each drawing holds.
#include <array>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/drawing_io.h"
#include "app/json_writer.h"
#include "app/part_figure_report.h"
#include "expand/expand_part_figures.h"
#include "expand/part_figure_name.h"
#include "jww/block_usage.h"
#include "jww/entity_kinds.h"
#include "jww/string_forms.h"

namespace quorrin::cli {

namespace {

std::array<std::size_t, 8> CountKinds(const std::vector<TEntJwwRef>& order) {
  std::array<std::size_t, 8> n{};
  for (const TEntJwwRef& e : order)
    if (IsEntityKind(e.kind)) ++n[e.kind];
  return n;
}

void PrintText(std::ostream& out, const std::string& path, const TJwwData& d) {
  out << path << '\n';
  out << "  version: " << d.header.version << '\n';
  out << "  memo: " << DisplayText(d.header.memo) << '\n';
  const auto counts = CountKinds(d.entityIndex);
  out << "  entities:";
  for (std::uint32_t k = kLine; k <= kBlockInsert; ++k) out << (k == kLine ? " " : ", ") << kEntityKindNames[k].plural << ' ' << counts[k];
  out << '\n';
  out << "  block definitions: " << d.blockDefs.size() << '\n';
  const BlockUsage usage = ComputeBlockUsage(d);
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

void PrintJson(JsonWriter& json, const std::string& path, const TJwwData& d) {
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
  json.Key("partFigures");
  WritePartFiguresJson(json, PlanPartFigures(d));
  json.EndObject();
}

}  // namespace

int RunInfo(const Arguments& args, Streams io) {
  const bool asJson = args.Has("json");
  const std::vector<std::string>& files = args.operands;
  if (files.empty()) return UsageError(io, "info needs at least one FILE");

  int code = kExitOk;
  JsonWriter json(io.out);
  if (asJson) json.BeginObject().Key("drawings").BeginArray();
  for (const std::string& path : files) {
    // Read and checked whole, but of the drawing's own entities only the inserts are kept: the
    // rest is counted by the drawing order, and nothing here is written.
    TJwwData d;
    if (const DrawingResult loaded = LoadDrawing(path, d, RecordsKept::kInsertsOnly); !loaded) {
      const std::string& why = loaded.message;
      Complain(io, path + ": " + why);
      code = kExitFailed;
      if (asJson) json.BeginObject().Field("file", path).Field("error", why).EndObject();
    } else if (asJson) {
      PrintJson(json, path, d);
    } else {
      PrintText(io.out, path, d);
    }
  }
  if (asJson) {
    json.EndArray().EndObject();
    io.out << '\n';
  }
  return code;
}

}  // namespace quorrin::cli
