#include "app/run_scheduler.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/convert_file.h"
#include "app/run_texts.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"

namespace quorrin {

namespace {

// What a job keeps from file to file.
struct Job {
  FileConverter converter;
};

class Scheduler {
 public:
  Scheduler(const RunPlan& plan, RunObserver& observer, const RunOptions& options, RunResult& result)
      : plan_(plan), o_(observer), options_(options), r_(result), ledgers_(plan.entries.size()) {
    const std::size_t jobs = std::min<std::size_t>(std::max(1u, options.jobs), std::max<std::size_t>(1, plan.entries.size()));
    jobs_.resize(jobs);
    for (std::size_t j = 0; j < jobs; ++j) jobs_[j] = std::make_unique<Job>();
    // Before anything is written, so that no temporary file of this run is taken for a leftover.
    for (const auto& folder : plan.targetFolders) leftovers_.Scan(folder);
    r_.entries.resize(plan.entries.size());
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
      r_.entries[i].source = plan.entries[i].source;
      if (!plan.entries[i].jww) r_.entries[i].outcome = EntryOutcome::kNotJww;
    }
  }

  void Run() {
    if (jobs_.size() <= 1) RunInOrder();
    else RunInParallel();
    // Each file is on the disk before it is renamed over its target; the folders' new entries are
    // flushed once, at the end, rather than after every file.
    for (const auto& folder : plan_.targetFolders) SyncFolder(folder);
  }

 private:
  using ShowStatus = std::function<void(const std::string&)>;

  // The work of one entry, the same on every path: its status lines, the refusals that earlier
  // entries of its group decide, and the conversion.
  void Process(std::size_t i, Job& job, const ShowStatus& status) {
    const std::size_t n = i + 1, count = plan_.entries.size();
    status(ConvertStatus(n, count, plan_.entries[i].source));
    TargetLedger& ledger = ledgers_[plan_.entries[i].group];
    EntryResult& e = r_.entries[i];
    if (const Refusal refusal = ledger.RefusalFor(plan_, i); refusal.refused()) {
      e.target = PathToUtf8(plan_.entries[i].target);
      e.Refuse(refusal);
      return;
    }
    ConvertFileHooks hooks;
    hooks.backingUp = [&] { status(BackupStatus(n, count, PathToUtf8(plan_.entries[i].target))); };
    hooks.beforeVerify = options_.beforeVerify;
    hooks.leftovers = &leftovers_;
    hooks.lockWait = options_.lockWait;
    // Said as it happens, with one job; several jobs of the run wait for each other a moment at a
    // folder they share, and their status lines are told once the entry is done.
    if (jobs_.size() <= 1) {
      hooks.waitingFor = [&](const std::filesystem::path& folder) {
        status(folder.empty() ? ConvertStatus(n, count, plan_.entries[i].source) : WaitStatus(n, count, PathToUtf8(folder)));
      };
    }
    if (options_.whileWaiting) {
      hooks.whileWaiting = [this] {
        if (options_.whileWaiting()) return true;
        waitStopped_ = true;
        return false;
      };
    }
    e = job.converter.Convert(plan_.entries[i], hooks);
    ledger.Record(plan_, i, e);
  }

  // One job, on the calling thread: the observer sees every step as it happens.
  void RunInOrder() {
    Job& job = *jobs_[0];
    for (std::size_t i = 0; i < plan_.entries.size(); ++i) {
      if (o_.StopRequested()) {
        r_.stopped = true;
        break;
      }
      if (!plan_.entries[i].jww) continue;
      o_.ShowFile(plan_.entries[i].source);
      o_.Pause(kShowFilePauseMs);
      Process(i, job, [this](const std::string& status) { o_.SetStatus(status); });
      o_.AfterFile(r_.entries[i]);
      if (waitStopped_) {
        // The stop came during the entry's wait for its folder: the run ends with it.
        r_.stopped = true;
        break;
      }
    }
  }

  // Several jobs: this thread hands out the entries in list order, keeping a few ready for each
  // job so that a job that finishes takes its next entry at once; it holds an entry back while an
  // earlier one of its group is under way, and reports the finished entries in list order. A stop
  // takes back the entries handed out and not yet begun.
  void RunInParallel() {
    const std::size_t n = plan_.entries.size();
    statuses_.assign(n, {});
    done_.assign(n, false);
    takenBack_.assign(n, false);
    busyGroup_.assign(n, false);
    std::vector<std::thread> threads;
    threads.reserve(jobs_.size());
    for (std::size_t j = 0; j < jobs_.size(); ++j) threads.emplace_back([this, j] { Work(*jobs_[j]); });

    const auto jww = [&](std::size_t k) { return plan_.entries[k].jww; };
    std::size_t reported = 0;  // entries before this one are reported
    std::size_t waiting = 0;   // entries handed out and not reported yet
    std::unique_lock lock(mutex_);
    // Reports the entries that are done, in list order; the lock is let go while the observer works.
    const auto reportDone = [&] {
      while (reported < n && (done_[reported] || !jww(reported) || takenBack_[reported])) {
        const std::size_t i = reported++;
        if (!jww(i) || takenBack_[i]) continue;
        --waiting;
        lock.unlock();
        o_.ShowFile(plan_.entries[i].source);
        o_.Pause(kShowFilePauseMs);
        for (const std::string& status : statuses_[i]) o_.SetStatus(status);
        o_.AfterFile(r_.entries[i]);
        lock.lock();
      }
    };
    std::size_t i = 0;
    for (; i < n; ++i) {
      // Room in the queue, no earlier entry of the group under way, and reports not too far behind.
      while (jww(i)) {
        reportDone();
        if (queue_.size() < jobs_.size() && !busyGroup_[plan_.entries[i].group] && waiting < 2 * jobs_.size() + kReportLag) break;
        signal_.wait(lock);
      }
      lock.unlock();
      const bool stop = o_.StopRequested() || waitStopped_;
      lock.lock();
      if (stop) {
        r_.stopped = true;
        for (const std::size_t k : queue_) {
          takenBack_[k] = true;
          busyGroup_[plan_.entries[k].group] = false;
          --waiting;
        }
        queue_.clear();
        break;
      }
      if (!jww(i)) continue;
      busyGroup_[plan_.entries[i].group] = true;
      ++waiting;
      queue_.push_back(i);
      signal_.notify_all();
    }
    // Entries from i on were never handed out.
    for (;;) {
      reportDone();
      if (reported >= i) break;
      signal_.wait(lock);
    }
    closing_ = true;
    signal_.notify_all();
    lock.unlock();
    for (std::thread& t : threads) t.join();
    if (waitStopped_) r_.stopped = true;
  }

  void Work(Job& job) {
    std::unique_lock lock(mutex_);
    for (;;) {
      signal_.wait(lock, [&] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      const std::size_t i = queue_.front();
      queue_.pop_front();
      signal_.notify_all();
      lock.unlock();
      std::vector<std::string> statuses;
      Process(i, job, [&statuses](const std::string& status) { statuses.push_back(status); });
      lock.lock();
      statuses_[i] = std::move(statuses);
      done_[i] = true;
      busyGroup_[plan_.entries[i].group] = false;
      signal_.notify_all();
    }
  }

  // How many finished entries may wait for their report beyond one per job.
  static constexpr std::size_t kReportLag = 8;

  const RunPlan& plan_;
  RunObserver& o_;
  const RunOptions& options_;
  RunResult& r_;
  std::vector<std::unique_ptr<Job>> jobs_;
  std::vector<TargetLedger> ledgers_;  // per group, at the index of the group's first entry
  LeftoverTemporaries leftovers_;      // temporary files that earlier runs, cut off, left beside the targets

  // Shared with the jobs of a parallel run, under mutex_; signal_ tells of every change.
  std::mutex mutex_;
  std::condition_variable signal_;
  std::deque<std::size_t> queue_;  // entries handed out, not yet begun
  std::vector<std::vector<std::string>> statuses_;
  std::vector<bool> done_;
  std::vector<bool> takenBack_;  // handed out, then taken back by a stop before they began
  std::vector<bool> busyGroup_;  // a group with an entry handed out and not done
  bool closing_ = false;
  // A wait for a folder was given up by RunOptions::whileWaiting: the run stops.
  std::atomic<bool> waitStopped_{false};
};

}  // namespace

void RunPlannedEntries(const RunPlan& plan, RunObserver& observer, const RunOptions& options, RunResult& result) {
  Scheduler(plan, observer, options, result).Run();
}

}  // namespace quorrin
