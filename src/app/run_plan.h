// The plan of a conversion run, made before anything is written: where each drawing of the list
// goes, where what stands there is copied aside, and which entries meet on a file (the same
// source, a shared target or backup, a target that is another entry's source) and so must be
// converted one after the other, in list order.
//
// Two names meet on a file when they may name one: when their places are equal with the case of
// their letters folded (on a disk that ignores case they are one file, whatever this system's
// own disks do), and when what stands at them is one file (a link and what it leads to, two hard
// links of one file, two spellings on a disk that ignores case), told by the files' identities.
//
// Whether an entry may replace its target is decided here: what stands at the target when the run
// begins (a folder, a device, a read-only file, a link that leads nowhere is never replaced), and,
// as the run goes, what earlier entries of its group did (the TargetLedger of the group). Replacing
// the file then reports only what the system answers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/destination.h"
#include "app/entry_result.h"

namespace quorrin {

struct PlannedEntry {
  std::string source;  // the list entry as given
  bool jww = false;    // names a drawing (".jww" in any case); the others are passed over
  std::filesystem::path sourcePath;
  std::filesystem::path target;
  // Beside the file the output replaces (the drawing a link at the target leads to, where a later
  // run converting that drawing looks for it), named after it, its extension replaced by "._JWW".
  std::filesystem::path backup;
  // What the entry reads, replaces and copies aside, as keys (run_plan.cpp): two entries with a key
  // in common meet on a file. The source: the file it reads (its identity) and its place. The
  // target: its place and that of the file a link there leads to, each also with its case folded,
  // and the file that stands there. The backup: its place, also with its case folded.
  std::set<std::string> sourceKeys;
  std::set<std::string> targetKeys;
  std::set<std::string> backupKeys;
  // The target is the source itself (the source folder, a destination that is the source's own
  // folder, or a name that leads to the source's file): replacing it replaces the very file that
  // was read.
  bool inPlace = false;
  std::size_t group = 0;           // the first entry of the entries it meets on a file
  // The target is the source of this later entry (another file): it is left for that entry.
  std::optional<std::size_t> laterSource;
  // The file the output replaces: the target, or, for a target that is a symbolic link, the file
  // it leads to (a link stays a link).
  std::filesystem::path replaces;
  // What stands at the target that must not be replaced, as the run began.
  Refusal targetRefusal;
  // Nothing at all stood at the target as the run began (no file, folder or link).
  bool targetFree = false;
};

struct RunPlan {
  ResolvedDestination destination;
  std::vector<PlannedEntry> entries;  // one per list entry, in list order
  std::vector<std::filesystem::path> targetFolders;  // every folder a target lies in, once each
};

RunPlan PlanRun(const std::vector<std::string>& sources, const ResolvedDestination& destination);

// What a run wrote so far at the targets of one group of entries. Entries of different groups
// never meet on a file, so each group has a ledger of its own, and its entries run in list order.
class TargetLedger {
 public:
  // Why entry `i` must not replace its target; no failure when it may. A target is not replaced
  // when the drawing it would lose is kept nowhere else: a file listed twice (under any name that
  // leads to it) is converted once; a target that this run wrote already, under any name that may
  // be it, is replaced (its output going to the backup, as for any target) unless the backup holds
  // the file that stood there before the run; a target that is the source of an entry still to
  // come is left for that entry; and a backup is written at most once in a run: an entry whose
  // backup an earlier entry made is refused before anything of it is written.
  Refusal RefusalFor(const RunPlan& plan, std::size_t i) const;
  // Notes what entry `i` did at its target.
  void Record(const RunPlan& plan, std::size_t i, const EntryResult& result);

 private:
  std::map<std::string, std::size_t> writtenBy_;  // target key -> the entry that wrote it last
  std::map<std::string, std::size_t> backupOf_;  // backup key -> the entry that made or kept that backup
  std::set<std::string> originalInBackup_;  // target keys whose backup holds what stood there before the run
};

}  // namespace quorrin
