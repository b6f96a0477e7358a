// --report FILE.json of restore: the run report's shape (run_report.h) for drawings put back:
// where they were put back, whether it was a dry run or stopped, the counts, and a record per file,
// those skipped first, written whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "app/restore_run.h"
#include "app/run_report.h"

namespace quorrin {

std::string RestoreReportJson(const RestoreResult& run, const std::vector<SkippedFile>& skipped);

}  // namespace quorrin
