// The run from end to end: the destination resolved, the plan made, the entries converted and
// counted.
#include "app/conversion_run.h"

#include <algorithm>
#include <thread>

#include "app/drawing_names.h"
#include "app/run_plan.h"
#include "app/run_scheduler.h"
#include "app/run_texts.h"
#include "platform/path_text.h"

namespace quorrin {

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

RunResult RunConversion(const std::vector<std::string>& sources, const Destination& destination, RunObserver& observer,
                        const RunOptions& options) {
  return RunConversion(sources, ResolveDestination(destination), observer, options);
}

RunResult RunConversion(const std::vector<std::string>& sources, const ResolvedDestination& destination, RunObserver& observer,
                        const RunOptions& options) {
  RunResult r;
  if (destination.missing) {
    r.destination = destination;
    const std::string why = DescribeMissingFolder(*destination.missing) + "; nothing was converted";
    for (const std::string& source : sources) {
      EntryResult& e = r.entries.emplace_back();
      e.source = source;
      if (HasJwwExtension(PathFromUtf8(source))) e.Refuse(EntryFailure::kDestinationMissing, why);
      else e.outcome = EntryOutcome::kNotJww;
    }
    r.finalStatus = MissingFolderStatus(*destination.missing);
  } else {
    const RunPlan plan = PlanRun(sources, destination);
    r.destination = plan.destination;
    observer.RunStarting(r.destination);
    RunPlannedEntries(plan, observer, options, r);
    observer.RunEnding();
  }
  CountOutcomes(r);
  if (!destination.missing) r.finalStatus = r.stopped ? kStoppedStatus : DoneStatus(sources.size(), r.failed);
  observer.SetStatus(r.finalStatus);
  return r;
}

}  // namespace quorrin
