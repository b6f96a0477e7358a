/*
 * Records why an entry was refused and tallies a run's outcomes.
 */
#include "app/entry_result.h"

#include <utility>

namespace quorrin {

// `why` must be a real failure: the row of kNone carries kConverted, which would mark the entry as
// converted.
void EntryResult::Refuse(EntryFailure why, std::string words) {
  failure = why;
  outcome = OutcomeOf(why);
  reason = std::move(words);
}

void CountOutcomes(RunResult& r) {
  // Reset first, so that counting again does not add up twice.
  r.converted = r.failed = r.notJww = r.duplicates = r.notReached = 0;
  for (const EntryResult& e : r.entries) {
    if (e.outcome == EntryOutcome::kConverted) ++r.converted;
    if (e.outcome == EntryOutcome::kNotJww) ++r.notJww;
    if (e.outcome == EntryOutcome::kDuplicate) ++r.duplicates;
    if (e.outcome == EntryOutcome::kNotReached) ++r.notReached;
    if (e.Failed()) ++r.failed;
  }
}

}  // namespace quorrin
