// expand IN OUT: read a drawing, dissolve its part figures, write it in its own version, and
// say what was done.
#include <ostream>

#include "cli/cli_command.h"
#include "cli/drawing_io.h"
#include "app/part_figure_report.h"
#include "expand/expand_part_figures.h"

namespace quorrin::cli {

int RunExpand(const Arguments& args, Streams io) {
  const std::vector<std::string>& files = args.operands;
  if (files.size() != 2) return UsageError(io, "expand takes two files: IN OUT");
  TJwwData d;
  if (!LoadOrComplain(files[0], d, io)) return kExitFailed;
  const ExpansionReport report = ExpandPartFigures(d);
  if (!SaveOrComplain(files[1], d, io)) return kExitFailed;
  io.out << files[0] << " -> " << files[1] << '\n';
  PrintPartFigures(io.out, report, ReportTense::kDone, "  ");
  return kExitOk;
}

}  // namespace quorrin::cli
