/*
 * Settles what happens to a drawing converted over its own file. DecideInPlace takes the facts in
 * a fixed order, the first match deciding, and records a refusal or a kept backup in the entry.
 * CheckWrittenBack compares the bytes read back with the output and words a failure by the backup
 * name in that entry. Neither touches the disk itself.
 */
#include "app/in_place_target.h"

#include <algorithm>

#include "app/verify_output.h"

namespace quorrin {

InPlaceStep DecideInPlace(const InPlaceFacts& f, const std::string& target, const std::string& backup, EntryResult& e) {
  if (f.targetThere && f.holdsOutput) {
    // Converted before, or by another run meanwhile, to this very output: nothing to do.
    e.unchanged = true;
    return InPlaceStep::kLeave;
  }
  // A missing target is refused here too, so the backup rules below can rely on the source still
  // standing at its name.
  if (!f.targetThere || !f.stillTheSource) {
    e.Refuse(EntryFailure::kSourceChanged, target + " changed while it was converted (it is no longer the file that was read); " +
                                               "it was left as it is, and nothing was written or copied aside");
    return InPlaceStep::kLeave;
  }
  // Must come before the backupThere test, which could otherwise keep an earlier entry's backup as
  // this drawing's own.
  if (f.backupTakenInRun) {
    e.Refuse(EntryFailure::kBackupTakenInRun, backup + " is the backup of an earlier entry of this run, and " + target +
                                                  " would be backed up to it too; it was not replaced, and nothing of it was written");
    return InPlaceStep::kLeave;
  }
  // e.backup is not set on this path; CheckWrittenBack names a backup only when that field is
  // filled.
  if (!f.backupThere) return InPlaceStep::kCopyAside;
  if (!f.otherDrawingWithBackup.empty()) {
    e.Refuse(EntryFailure::kBackupOfAnotherDrawing, backup + " may be the backup of " + f.otherDrawingWithBackup + " (both names back up to it), not of " +
                                                        target + "; it was not replaced");
    return InPlaceStep::kLeave;
  }
  e.backup = backup;
  e.backupKept = true;
  return InPlaceStep::kKeepBackup;
}

void CheckWrittenBack(std::string_view written, std::string_view output, const std::string& target, EntryResult& e) {
  if (written == output) return;
  // Stops at the end of the shorter text, so "abc" against "abcd" gives offset 3.
  const auto diff = std::mismatch(written.begin(), written.end(), output.begin(), output.end());
  e.Refuse(EntryFailure::kCheckFailed, "the output failed its check: " +
                                           OutputDiffers(written.size(), output.size(), static_cast<std::uint64_t>(diff.first - written.begin())) + "; " +
                                           (e.backup.empty() ? target + " may not hold the drawing as it was" : "the original is in " + e.backup));
}

}  // namespace quorrin
