// The conversion of one drawing of a run: read, dissolve its part figures, write the output
// beside its target and check it there, copy what stands at the target aside, and put the output
// in its place. An output that equals what stands at its target already (a drawing converted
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

#include "app/conversion_run.h"
#include "app/run_plan.h"
#include "app/verify_output.h"
#include "jww/model.h"
#include "jww/window_storage.h"
#include "platform/atomic_file.h"

namespace quorrin {

// What one job of a run keeps from file to file: the drawing converted and the check's
// read-back drawing and buffers, so that a file does not ask the system for fresh memory.
struct ConversionWorkspace {
  TJwwData drawing;  // emptied after each file (its arrays keep their room)
  VerifyScratch check;
  // The room of the reader's file window and of the output, kept from file to file.
  WindowStorage sourceWindow;
  std::string output;
};

struct ConvertFileHooks {
  // Called when what stands at the target is about to be copied aside (a status line).
  std::function<void()> backingUp;
  // Called after the output is written and before it is checked, with its target and a path that
  // reaches it now: lets a test damage the output.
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

// Converts the planned entry. Never throws: whatever goes wrong with the file is its outcome.
// The workspace's drawing and its bound images are emptied before it returns.
EntryResult ConvertFile(const PlannedEntry& entry, ConversionWorkspace& workspace, const ConvertFileHooks& hooks);

}  // namespace quorrin
