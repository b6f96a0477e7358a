// The scheduler of a conversion run: which job converts which entry and when, in what order the
// observer hears of them, and where a stop request ends the run.
//
// With one job everything happens on the calling thread, file after file, and the observer sees
// each step as it happens. With more, the entries are converted on worker threads, each job with
// a workspace of its own, while the calling thread hands them out in list order and reports each
// one, in list order, once it is done; entries of one group (run_plan.h) are converted one after
// the other, so that every file comes out as with one job.
#pragma once

#include "app/entry_result.h"
#include "app/run_observer.h"
#include "app/run_plan.h"

namespace quorrin {

// Converts the planned entries, each job with drawings of its own; fills result.entries and
// result.stopped.
void RunPlannedEntries(const RunPlan& plan, RunObserver& observer, const RunOptions& options, RunResult& result);

}  // namespace quorrin
