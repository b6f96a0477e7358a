// The part figures of a drawing as the commands show them: what the expansion did (expand,
// convert --report) or would do (info), in text and in JSON; one description of each for all.
#pragma once

#include <ostream>

#include "app/json_writer.h"
#include "expand/expand_part_figures.h"

namespace quorrin {

enum class ReportTense { kPlanned, kDone };

// Lines indented by `indent`: a count, one line per part figure, one per warning.
void PrintPartFigures(std::ostream& out, const ExpansionReport& report, ReportTense tense, const char* indent);

// An array of objects, one per part figure.
void WritePartFiguresJson(JsonWriter& json, const ExpansionReport& report);

}  // namespace quorrin
