// What a run did with each entry of its list, and with the list as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/destination.h"
#include "app/entry_failure.h"
#include "expand/expand_part_figures.h"

namespace quorrin {

// Why an entry is not to be taken up, decided before it has a result of its own (the plan, the
// names given, the file found at a name): no failure when nothing stands in the way.
struct Refusal {
  EntryFailure failure = EntryFailure::kNone;
  std::string reason;

  bool refused() const { return failure != EntryFailure::kNone; }
};

struct EntryResult {
  std::string source;  // the list entry as given
  EntryOutcome outcome = EntryOutcome::kNotReached;
  EntryFailure failure = EntryFailure::kNone;  // for an entry that was not converted
  std::string reason;  // why, in words
  std::string target;  // where the drawing went, or would have gone
  // The copy made of what stood at the target, or the one kept (backupKept); empty when none.
  std::string backup;
  // The backup that an earlier run made was kept, and nothing copied over it: converted in place,
  // the one beside the drawing (it holds the drawing as it was before its first conversion); into
  // another folder, one that holds what stood at the target already.
  bool backupKept = false;
  // Into a folder that other drawings go to as well, the target's first backup ("a._JWW") held
  // another drawing: it is left as it is, named here, and `backup` is the copy made beside it
  // ("a._JWW.2", ...).
  std::string otherBackup;
  // Converted, and the output equals what stood at the target already (a drawing converted
  // before): nothing was written and no backup made.
  bool unchanged = false;
  std::int32_t version = 0;  // the format version read and written
  ExpansionReport expansion{};
  std::size_t entitiesBefore = 0;  // top-level entities of the source as read
  std::size_t entitiesAfter = 0;   // top-level entities of the output as read back
  std::size_t valuesWrittenAsZero = 0;  // values of the source that were not finite numbers, written as 0
  double seconds = 0;              // the entry from its backup to the end of its check (monotonic clock)
  double verifySeconds = 0;        // the check of the output alone

  // Not converted, for this reason: the failure, its outcome and the words.
  void Refuse(EntryFailure why, std::string words);
  void Refuse(const Refusal& refusal) { Refuse(refusal.failure, refusal.reason); }
  // A drawing of the list that was reached and did not come out converted.
  bool Failed() const { return IsFailedOutcome(outcome); }
};

struct RunResult {
  ResolvedDestination destination;
  std::vector<EntryResult> entries;  // one per list entry, in list order
  bool stopped = false;
  std::string finalStatus;  // the last status text the run set

  std::size_t converted = 0;
  std::size_t failed = 0;      // entries for which Failed() holds
  std::size_t notJww = 0;
  std::size_t duplicates = 0;
  std::size_t notReached = 0;  // JWW entries left when the run was stopped
};

// Sets the run's counts from its entries' outcomes.
void CountOutcomes(RunResult& result);

}  // namespace quorrin
