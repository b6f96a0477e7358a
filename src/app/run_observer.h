// How a run reports as it goes, and what its caller may set for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/destination.h"
#include "app/entry_result.h"

namespace quorrin {

// How the run reports. Every call comes on the run's thread, in this order for each JWW entry:
// ShowFile, Pause, SetStatus ("変換中(", then "待機中(" and "変換中(" again around a wait for a
// folder that another run holds, then "バックアップ中(" when a target is copied aside),
// AfterFile. StopRequested is asked before every entry, JWW or not. A run whose destination is
// missing makes none of these calls, nor RunStarting and RunEnding: only SetStatus with its end
// text.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Before the first entry, with the destination the run resolved: a window shows its progress
  // list and empties it.
  virtual void RunStarting(const ResolvedDestination&) {}
  // A JWW entry is taken up: a window appends it to its progress list and selects it.
  virtual void ShowFile(const std::string& source) = 0;
  // The pause after ShowFile: a window lets its events be processed for ms milliseconds
  // (PauseWithMessages) so that the list can be seen; a terminal does nothing.
  virtual void Pause(std::uint32_t ms) = 0;
  // The status line, to be shown at once.
  virtual void SetStatus(const std::string& text) = 0;
  // True when the user asked the run to stop; the file under way is always finished first.
  virtual bool StopRequested() = 0;
  // A JWW entry is done, whatever became of it; the drawing and its images are cleared already.
  virtual void AfterFile(const EntryResult& entry) = 0;
  // After the last entry, before the final status text: a window hides its progress list, unless
  // a drawing was not converted.
  virtual void RunEnding() {}
};

// How long an entry waits, by default, for the folder of its target while another run of the
// program replaces files there: far longer than copying and replacing one drawing takes.
constexpr std::chrono::milliseconds kFolderLockWait{60'000};

// The pause after each file is shown, for a window to pass to PauseWithMessages.
constexpr std::uint32_t kShowFilePauseMs = 100;

struct RunOptions {
  // Files converted at once. With 1 (or 0) the observer is called as each step happens, on the
  // calling thread; with more, the calling thread calls it for each entry once the entry is done
  // (ShowFile, Pause, the status texts, AfterFile), in list order, and StopRequested before it
  // hands out each entry: entries already handed out are finished.
  unsigned jobs = 1;
  // Called after a drawing is written and before it is checked, with the target's path and a path
  // that reaches the output now (AtomicFile::TempPath): lets a test damage the output. Called on
  // the worker's thread.
  std::function<void(const std::string& target, const std::string& output)> beforeVerify;
  // How long an entry waits for a folder that another run of the program is replacing files in
  // before it is refused.
  std::chrono::milliseconds lockWait = kFolderLockWait;
  // Called over and over, every few milliseconds, while an entry waits for such a folder, on the
  // thread that converts the entry (the calling thread with one job): a window processes its
  // messages there, as in its pauses. False stops the run: the entry waiting is not converted
  // (refused as kFolderBusy, the wait said to be stopped) and no entry after it is begun.
  std::function<bool()> whileWaiting;
};

// The number of processors, at least 1: the default number of jobs of the command line.
unsigned DefaultJobs();

}  // namespace quorrin
