// How a run waits for a folder's lock that another holder has, on either side of the platform
// layer: it tries again after a pause that doubles from 1 ms up to a limit short beside the time
// a holder keeps the lock (copying one drawing aside and renaming another), so that a waiting run
// goes on soon after, until the wait allowed has passed. Included by the folder-lock sources only.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/path_text.h"
#include "platform/system_error.h"

namespace quorrin {

enum class LockTry {
  kTaken,   // the lock is this holder's now
  kBusy,    // another holder has it
  kNoLock,  // the folder keeps no lock that could be had: go on without one
};

// Calls `tryOnce` until it takes the lock or says there is none (both: ok), or until `wait` has
// passed while another holder kept it (kInUse, naming the folder). After each try that finds the
// lock held with time left to wait, `keepWaiting` (when given) says whether to go on: false ends
// the wait as one that ran out.
template <class TryOnce>
SystemResult WaitForFolderLock(const std::filesystem::path& folder, std::chrono::milliseconds wait, TryOnce tryOnce,
                               const std::function<bool()>& keepWaiting) {
  constexpr std::chrono::milliseconds kLongestPause{20};
  const auto until = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (tryOnce() != LockTry::kBusy) return {};
    const auto now = std::chrono::steady_clock::now();
    if (now >= until || (keepWaiting && !keepWaiting())) {
      SystemResult busy = MakeSystemError(SystemErrorKind::kInUse);
      busy.path = folder;
      busy.message = "another run of the program is replacing files in " + PathToUtf8(folder);
      return busy;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, until - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace quorrin
