// The part figures of a drawing as the commands show them: what the expansion did (expand) or
// would do (info), in text and in JSON.
#pragma once

#include <ostream>

#include "cli/json_writer.h"
#include "expand/expand_part_figures.h"

namespace quorrin::cli {

enum class ReportTense { kPlanned, kDone };

// Lines indented by `indent`: a count, one line per part figure, one per warning.
void PrintPartFigures(std::ostream& out, const ExpansionReport& report, const TJwwData& d, ReportTense tense, const char* indent);

// An array of objects, one per part figure.
void WritePartFiguresJson(JsonWriter& json, const ExpansionReport& report, const TJwwData& d);

}  // namespace quorrin::cli
