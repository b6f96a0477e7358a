// The conversion of one drawing of a run: converted on the road (convert_drawing.h), the checked
// output written beside its target and compared there with the bytes checked, what stands at the
// target copied aside, and the output put in its place. An output that equals what stands at its target already (a drawing converted
// before) replaces nothing and copies nothing aside.
//
// The decision about the target, the copy aside and the replacement happen under the lock of the
// target's folder (folder_lock.h), so that two runs of the program never interleave on one file;
// converted in place, the file must then still be the one that was read, or nothing is touched.
// A target that is a symbolic link stays one: the file it leads to is replaced, in its own folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/convert_drawing.h"
#include "app/entry_result.h"
#include "app/run_observer.h"
#include "app/run_plan.h"
#include "platform/atomic_file.h"

namespace quorrin {

struct ConvertFileHooks {
  // Called when what stands at the target is about to be copied aside (a status line).
  std::function<void()> backingUp;
  // Called after the output is written beside the target and before it is compared there, with the
  // target and a path that reaches the output now: lets a test damage it.
  std::function<void(const std::string& target, const std::string& output)> beforeVerify;
  // Temporary files that an earlier run, cut off, left beside the targets; removed before the
  // target is written. May be null.
  LeftoverTemporaries* leftovers = nullptr;
  // How long to wait for the folder of the target while another run replaces files there.
  std::chrono::milliseconds lockWait = kFolderLockWait;
  // Called between the tries of that wait (RunOptions::whileWaiting): false gives the wait up and
  // the entry is refused. May be null.
  std::function<bool()> whileWaiting;
  // Called as such a wait begins, with the folder (a status line), and with an empty path when it
  // is over and the entry goes on. May be null.
  std::function<void(const std::filesystem::path& folder)> waitingFor;
};

// Why a drawing that cannot be opened is not taken up: a missing file or a link that leads
// nowhere, something that is not a plain file, or what the system answered.
Refusal UnreadableSource(const SystemResult& why);
// What the system's refusal to put a new file in a drawing's place means for the entry.
EntryFailure RefusedReplacement(SystemErrorKind kind);
// The folders whose locks an entry takes before it replaces anything: the target's, where its
// backup goes, and, for a link, the folder of the file it leads to. Two at once are taken in this
// order by every run.
std::vector<std::filesystem::path> FoldersToLock(const PlannedEntry& entry);

// The conversion of the files of a run, one job's: each planned entry converted on the road
// (convert_drawing.h), and its output put in place. A job keeps one and converts its drawings with
// it one after another, so that a file does not ask the system for fresh memory.
class FileConverter {
 public:
  // Converts the planned entry. Never throws: whatever goes wrong with the file is its outcome.
  EntryResult Convert(const PlannedEntry& entry, const ConvertFileHooks& hooks);

 private:
  DrawingConverter drawing_;
  std::string chunk_;  // a piece of a file read back, compared with the bytes meant for it
};

}  // namespace quorrin
