// Taking conversions in place back: each drawing NAME.jww of a list gets again the bytes of the
// NAME._JWW beside it, with that file's last-write time and permissions, and the backup goes. Only
// a drawing that is still its backup's own bytes, or what converting the backup in place writes
// (restore_check.h), is put back: a drawing edited since its conversion is left as it is, so that
// nothing done after a conversion is ever lost.
//
// The drawing is put back as a conversion replaces it: whole and at once (platform/atomic_file.h),
// under the lock of its folder (and, for a link, of the folder of the file it leads to, which is
// the file replaced: a link stays a link), only if neither the drawing nor its backup changed since
// they were compared; a read-only drawing, or one another program holds open, is not replaced.
//
// The drawings are taken one after another on the calling thread, with the observer called as a
// conversion run calls it (run_observer.h): StopRequested before every entry, then for each
// drawing ShowFile, Pause, the status line and AfterFile; RunStarting and RunEnding around them,
// and the end text last.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/entry_result.h"
#include "app/restore_check.h"
#include "app/run_observer.h"

namespace quorrin {

struct RestoreOptions {
  // Says what would be put back and what would be left, and changes nothing.
  bool dryRun = false;
  // How long an entry waits for a folder that another run of the program replaces files in.
  std::chrono::milliseconds lockWait = kFolderLockWait;
  // Called after a drawing was compared with its backup and before its folder is locked to put it
  // back, with the drawing as listed: lets a test change the files in between.
  std::function<void(const std::string& drawing)> beforePutBack;
};

struct RestoreResult {
  std::vector<EntryResult> entries;  // one per list entry, in list order
  bool dryRun = false;
  bool stopped = false;
  std::string finalStatus;  // the last status text the run set

  std::size_t restored = 0;  // put back; in a dry run, those that would be
  std::size_t failed = 0;    // entries for which Failed() holds
  std::size_t notJww = 0;
  std::size_t duplicates = 0;
  std::size_t notReached = 0;
};

// Never throws for a file's sake: whatever goes wrong with one drawing is its outcome.
RestoreResult RestoreDrawings(const std::vector<std::string>& drawings, RunObserver& observer, const RestoreOptions& options = {});

// True when something stands at the drawing's backup path: the drawings that a walk of a folder
// takes up to be put back.
bool HasBackupBeside(const std::filesystem::path& drawing);

// What restoring the drawing would find, without changing anything: RestoreCheck, or why the
// drawing and its backup cannot be compared (kNoBackup, kBackupUnreadable, kSourceMissing, ...).
RestoreCheck CheckDrawingAgainstBackup(const std::filesystem::path& drawing);

}  // namespace quorrin
