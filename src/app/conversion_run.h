// The conversion run: every JWW drawing of a list is read, stripped of its part figures, written
// beside its target and checked there (verify_output.h); only an output that passes replaces the
// target, after what stood there is copied aside ("._JWW"), and one that fails is reported. An
// output that equals what stands at its target already (a drawing converted before, a run
// repeated) replaces nothing and touches no backup.
//
// The run is the same for the window and the command line; each drives it through a RunObserver.
// It comes in three pieces: the plan (run_plan.h: targets, backups, the entries that meet on a
// file), the conversion of one file (convert_file.h), and the scheduler (run_scheduler.h: jobs,
// the order of reports, stop requests). With one job it runs to its end on the calling thread,
// file after file; with more, entries that share a target, a backup or a source are converted one
// after the other in list order, so that every file comes out as with one job. A window calls it
// from its event loop: the observer's Pause lets the window process its events
// (PauseWithMessages), AfterFile lets it process them once more, and StopRequested answers from a
// flag that its Esc key or close request sets. The caller must not let a second run start while
// one is running; the list is copied at the start, so the window may edit its own while the run
// waits in a pause.
#pragma once

#include <string>
#include <vector>

#include "app/destination.h"
#include "app/entry_result.h"
#include "app/run_observer.h"

namespace quorrin {

// Runs over the list, each job with drawings of its own. n and N in the status texts count every
// entry of the list, whether it names a drawing or not. Never throws for a file's sake: whatever
// goes wrong with one file is that file's outcome, and the run goes on.
RunResult RunConversion(const std::vector<std::string>& sources, const Destination& destination, RunObserver& observer,
                        const RunOptions& options = {});
// The same over a destination resolved already (by a caller that reports a missing folder in its
// own words before the run).
RunResult RunConversion(const std::vector<std::string>& sources, const ResolvedDestination& destination, RunObserver& observer,
                        const RunOptions& options = {});

}  // namespace quorrin
