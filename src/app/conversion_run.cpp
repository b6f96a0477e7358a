#include "app/conversion_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "util/atomic_file.h"
#include "app/file_copy.h"
#include "app/memory_policy.h"
#include "app/platform_folders.h"
#include "app/verify_output.h"
#include "jww/jww_file.h"

namespace quorrin {

namespace fs = std::filesystem;

const char* const kStoppedStatus = "変換を中断しました(ESC)";

namespace {

std::string Counter(std::size_t n, std::size_t count) { return "(" + std::to_string(n) + "/" + std::to_string(count) + ") "; }

// Names for the places paths stand at: the folder resolved, then the path's own name. Two paths
// with the same key are one directory entry, so replacing the one replaces the other. Each folder
// is resolved once: the entries of a batch mostly share a few folders.
class Places {
 public:
  std::string Key(const fs::path& p) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(p, ec);
    if (ec) return p.lexically_normal().string();
    const fs::path parent = absolute.parent_path();
    auto found = folders_.find(parent.native());
    if (found == folders_.end()) {
      const fs::path resolved = fs::weakly_canonical(parent, ec);
      found = folders_.emplace(parent.native(), ec ? parent : resolved).first;
    }
    return (found->second / absolute.filename()).lexically_normal().string();
  }

  // The keys under which a source can be reached: its own place and, through links, the file it reads.
  std::set<std::string> SourceKeys(const fs::path& p) {
    std::set<std::string> keys = {Key(p)};
    std::error_code ec;
    const fs::path file = fs::canonical(p, ec);
    if (!ec) keys.insert(file.string());
    return keys;
  }

 private:
  std::map<std::string, fs::path> folders_;
};

bool Meet(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const std::string& k : a)
    if (b.count(k)) return true;
  return false;
}

// Why a file that failed the signature check failed it.
void ExplainNoSignature(const fs::path& source, EntryResult& e) {
  std::FILE* f = std::fopen(source.c_str(), "rb");
  if (f == nullptr) {
    e.outcome = EntryOutcome::kLoadFailed;
    e.reason = std::string("cannot be opened: ") + std::strerror(errno);
    return;
  }
  char head[8];
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    e.outcome = EntryOutcome::kLoadFailed;
    e.reason = "cannot be read";
    return;
  }
  e.outcome = EntryOutcome::kNotADrawing;
  e.reason = n < sizeof head ? "not a JWW drawing: shorter than its 8-byte signature \"JwwData.\""
                             : "not a JWW drawing: it does not begin with \"JwwData.\"";
}

// Union-find over the entries of a run: entries that meet on a file go into one group.
class Groups {
 public:
  explicit Groups(std::size_t n) : parent_(n) {
    for (std::size_t i = 0; i < n; ++i) parent_[i] = i;
  }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

// What the run remembers about the targets of one group of entries. Entries of different groups
// never meet on a file, so each group's memory is its own and its entries run in list order.
struct TargetMemory {
  std::map<std::string, std::size_t> writtenBy;
  std::set<std::string> originalInBackup;  // targets whose backup holds what stood there before the run
};

// The drawings one job works with: the one converted and the one its output is read back into.
struct Job {
  TJwwData* drawing = nullptr;
  std::unique_ptr<TJwwData> own;
  VerifyScratch check;
};

class Run {
 public:
  Run(std::vector<std::string> sources, TJwwData& d, RunObserver& o, const RunOptions& options)
      : sources_(std::move(sources)), o_(o), options_(options) {
    const unsigned jobs = std::max(1u, options.jobs);
    jobs_.resize(std::min<std::size_t>(jobs, std::max<std::size_t>(1, sources_.size())));
    for (std::size_t j = 0; j < jobs_.size(); ++j) {
      jobs_[j] = std::make_unique<Job>();
      if (j == 0) {
        jobs_[j]->drawing = &d;
      } else {
        jobs_[j]->own = std::make_unique<TJwwData>();
        jobs_[j]->drawing = jobs_[j]->own.get();
      }
    }
  }

  RunResult Go(const Destination& destination) {
    r_.destination = ResolveDestination(destination);
    r_.entries.resize(sources_.size());
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      r_.entries[i].source = sources_[i];
      if (!HasJwwExtension(sources_[i])) r_.entries[i].outcome = EntryOutcome::kNotJww;
    }
    IndexSources();

    o_.RunStarting(r_.destination);
    if (jobs_.size() <= 1) RunInOrder();
    else RunInParallel();
    SyncWrittenFolders();
    o_.RunEnding();
    r_.finalStatus = r_.stopped ? kStoppedStatus : DoneStatus(sources_.size());
    o_.SetStatus(r_.finalStatus);
    Count();
    return std::move(r_);
  }

 private:
  // Targets are decided before any file is touched, and the entries grouped by the files they
  // meet on: the target, its backup, and the source (by its own place and through links).
  void IndexSources() {
    const std::size_t n = sources_.size();
    Places places;
    sourceKeys_.resize(n);
    targets_.resize(n);
    targetKeys_.resize(n);
    group_.assign(n, 0);
    Groups groups(n);
    std::map<std::string, std::size_t> firstWithKey;
    const auto meet = [&](std::size_t i, const std::string& key) {
      const auto [it, added] = firstWithKey.emplace(key, i);
      if (!added) groups.Join(it->second, i);
    };
    for (std::size_t i = 0; i < n; ++i) {
      if (!r_.entries[i].IsJww()) continue;
      sourceKeys_[i] = places.SourceKeys(sources_[i]);
      for (const std::string& k : sourceKeys_[i]) lastSourceWithKey_[k] = i;
      const fs::path source(sources_[i]);
      targets_[i] = r_.destination.sourceFolderMode ? source : r_.destination.folder / source.filename();
      for (const std::string& k : sourceKeys_[i]) meet(i, k);
      targetKeys_[i] = places.Key(targets_[i]);
      meet(i, targetKeys_[i]);
      meet(i, places.Key(BackupPath(targets_[i])));
      std::error_code ec;
      const fs::path resolved = fs::canonical(targets_[i], ec);
      if (!ec) meet(i, resolved.string());
    }
    for (std::size_t i = 0; i < n; ++i) group_[i] = groups.Find(i);
    memory_.resize(n);
  }

  // Each file is on the disk before it is renamed over its target; the folders' new entries are
  // flushed once, at the end, rather than after every file.
  void SyncWrittenFolders() const {
    std::set<fs::path> folders;
    for (const EntryResult& e : r_.entries)
      if (!e.target.empty() && (e.outcome == EntryOutcome::kConverted || !e.backup.empty())) folders.insert(fs::path(e.target).parent_path());
    for (const fs::path& folder : folders) SyncFolder(folder);
  }

  // One job, on the calling thread: the observer sees every step as it happens.
  void RunInOrder() {
    Job& job = *jobs_[0];
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      if (o_.StopRequested()) {
        r_.stopped = true;
        break;
      }
      if (!r_.entries[i].IsJww()) continue;
      o_.ShowFile(r_.entries[i].source);
      o_.Pause(kShowFilePauseMs);
      Convert(i, job, [this](const std::string& status) { o_.SetStatus(status); });
      o_.AfterFile(r_.entries[i]);
    }
  }

  // Several jobs: this thread hands out the entries in list order, keeping a few ready for each
  // job so that a job that finishes takes its next entry at once; it holds an entry back while an
  // earlier one of its group is under way, and reports the finished entries in list order. A stop
  // takes back the entries handed out and not yet begun.
  void RunInParallel() {
    const std::size_t n = sources_.size();
    statuses_.assign(n, {});
    done_.assign(n, false);
    jww_.assign(n, false);
    takenBack_.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) jww_[i] = r_.entries[i].IsJww();
    busyGroup_.assign(n, false);
    std::vector<std::thread> threads;
    threads.reserve(jobs_.size());
    for (std::size_t j = 0; j < jobs_.size(); ++j) threads.emplace_back([this, j] { Work(*jobs_[j]); });

    std::size_t reported = 0;  // entries before this one are reported
    std::size_t waiting = 0;   // entries handed out and not reported yet
    std::unique_lock lock(mutex_);
    // Reports the entries that are done, in list order; the lock is let go while the observer works.
    const auto reportDone = [&] {
      while (reported < n && (done_[reported] || !jww_[reported] || takenBack_[reported])) {
        const std::size_t i = reported++;
        if (!jww_[i] || takenBack_[i]) continue;
        --waiting;
        lock.unlock();
        o_.ShowFile(r_.entries[i].source);
        o_.Pause(kShowFilePauseMs);
        for (const std::string& status : statuses_[i]) o_.SetStatus(status);
        o_.AfterFile(r_.entries[i]);
        lock.lock();
      }
    };
    std::size_t i = 0;
    for (; i < n; ++i) {
      // Room in the queue, no earlier entry of the group under way, and reports not too far behind.
      while (jww_[i]) {
        reportDone();
        if (queue_.size() < jobs_.size() && !busyGroup_[group_[i]] && waiting < 2 * jobs_.size() + kReportLag) break;
        signal_.wait(lock);
      }
      lock.unlock();
      const bool stop = o_.StopRequested();
      lock.lock();
      if (stop) {
        r_.stopped = true;
        for (const std::size_t k : queue_) {
          takenBack_[k] = true;
          busyGroup_[group_[k]] = false;
          --waiting;
        }
        queue_.clear();
        break;
      }
      if (!jww_[i]) continue;
      busyGroup_[group_[i]] = true;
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
      try {
        Convert(i, job, [&statuses](const std::string& status) { statuses.push_back(status); });
      } catch (const std::exception& x) {
        // Nothing of a file's may end the run: the entry says what happened instead.
        r_.entries[i].outcome = EntryOutcome::kLoadFailed;
        r_.entries[i].reason = std::string("an unexpected error: ") + x.what();
        job.drawing->boundImages.Release();
        job.drawing->Clear();
      }
      lock.lock();
      statuses_[i] = std::move(statuses);
      done_[i] = true;
      busyGroup_[group_[i]] = false;
      signal_.notify_all();
    }
  }

  // The work of one entry; `status` shows a status text.
  template <class ShowStatus>
  void Convert(std::size_t i, Job& job, ShowStatus status) {
    const auto started = std::chrono::steady_clock::now();
    EntryResult& e = r_.entries[i];
    TargetMemory& memory = memory_[group_[i]];
    const std::size_t n = i + 1, count = sources_.size();
    const fs::path source(sources_[i]);
    const fs::path& target = targets_[i];
    e.target = target.string();
    if (!Refused(i, memory)) {
      std::error_code ec;
      bool go = true;
      if (fs::exists(target, ec)) {
        const fs::path backup = BackupPath(target);
        status(BackupStatus(n, count, e.target));
        std::string why;
        if (!CopyFileKeepDate(target, backup, &why)) {
          // What stands at the target would be lost without its copy: it stays.
          e.outcome = EntryOutcome::kBackupFailed;
          e.reason = "the existing " + e.target + " could not be copied aside (" + why + "); it was not replaced";
          go = false;
        } else {
          e.backup = backup.string();
          // A copy of a file that stood there before the run, not of an output of this run.
          if (!memory.writtenBy.contains(targetKeys_[i])) memory.originalInBackup.insert(targetKeys_[i]);
        }
      }
      if (go) {
        status(ConvertStatus(n, count, e.source));
        ConvertFile(source, target, e, job);
        if (e.outcome == EntryOutcome::kConverted) memory.writtenBy[targetKeys_[i]] = i;
      }
    }
    // The images go first: clearing the drawing forgets their list.
    job.drawing->boundImages.Release();
    job.drawing->Clear();
    e.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

  // A target is not replaced when the drawing it would lose is kept nowhere else: a file listed
  // twice is converted once; a target that this run wrote already is replaced (its output going
  // to the backup, as for any target) unless the backup holds the file that stood there before
  // the run; and a target that is the source of an entry still to come is left for that entry.
  bool Refused(std::size_t i, const TargetMemory& memory) {
    EntryResult& e = r_.entries[i];
    const std::string& key = targetKeys_[i];
    if (const auto w = memory.writtenBy.find(key); w != memory.writtenBy.end()) {
      const std::size_t k = w->second;
      if (Meet(sourceKeys_[k], sourceKeys_[i])) {
        e.outcome = EntryOutcome::kDuplicate;
        e.reason = "the same file as entry " + std::to_string(k + 1) + ", which was converted already";
        return true;
      }
      if (memory.originalInBackup.contains(key)) {
        e.outcome = EntryOutcome::kTargetInUse;
        e.reason = e.target + " was written in this run already, from " + sources_[k] +
                   ", and its backup holds the file that stood there before; it was not replaced";
        return true;
      }
    }
    if (const auto s = lastSourceWithKey_.find(key); s != lastSourceWithKey_.end() && s->second > i) {
      const std::size_t k = s->second;
      if (!Meet(sourceKeys_[k], sourceKeys_[i])) {
        e.outcome = EntryOutcome::kTargetInUse;
        e.reason = e.target + " is entry " + std::to_string(k + 1) + " of the list, not converted yet; it was not replaced";
        return true;
      }
    }
    return false;
  }

  void ConvertFile(const fs::path& source, const fs::path& target, EntryResult& e, Job& job) {
    TJwwData& d = *job.drawing;
    std::error_code ec;
    const fs::file_status status = fs::status(source, ec);
    if (!fs::exists(status)) {
      e.outcome = EntryOutcome::kLoadFailed;
      e.reason = "cannot be opened: no such file";
      return;
    }
    if (!fs::is_regular_file(status)) {
      e.outcome = EntryOutcome::kNotADrawing;
      e.reason = fs::is_directory(status) ? "a folder, not a drawing" : "not a plain file";
      return;
    }
    if (!TJwwData::CheckSignature(source.string())) {
      ExplainNoSignature(source, e);
      return;
    }
    SourceSnapshot before;
    try {
      if (!d.LoadFromFile(source.string())) {
        e.outcome = EntryOutcome::kLoadFailed;
        e.reason = "cannot be read: " + d.lastError;
        return;
      }
      e.version = d.header.version;
      before = TakeSnapshot(d);
      e.entitiesBefore = before.order.size();
    } catch (const std::exception& x) {
      e.outcome = EntryOutcome::kLoadFailed;
      e.reason = std::string("cannot be read: ") + x.what();
      return;
    }
    try {
      e.expansion = ExpandPartFigures(d);
    } catch (const std::exception& x) {
      e.outcome = EntryOutcome::kExpandFailed;
      e.reason = std::string("its part figures could not be dissolved: ") + x.what();
      return;
    }
    // The output is made in memory and written whole, so that the check compares the file with
    // the very bytes that were meant for it.
    std::string bytes;
    try {
      bytes = WriteDrawing(d, e.version, &e.valuesWrittenAsZero);
    } catch (const std::exception& x) {
      e.outcome = EntryOutcome::kWriteFailed;
      e.reason = std::string("cannot be written: ") + x.what();
      return;
    }
    // Written beside the target and checked there; only an output that passes replaces the target.
    AtomicFile out;
    if (!out.Open(target) || !out.Write(bytes.data(), bytes.size())) {
      e.outcome = EntryOutcome::kWriteFailed;
      e.reason = "cannot be written: " + out.error();
      return;
    }
    out.StartFlush();
    if (options_.beforeVerify) options_.beforeVerify(out.TempPath());
    const auto checkStarted = std::chrono::steady_clock::now();
    VerifyResult check;
    try {
      check = VerifyOutput(out.TempPath(), bytes, d, before, e.expansion, job.check);
    } catch (const std::exception& x) {
      check.problem = std::string("the check itself failed: ") + x.what();
    }
    e.verifySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - checkStarted).count();
    if (!check.ok) {
      e.outcome = EntryOutcome::kVerifyFailed;
      e.reason = "the output failed its check: " + check.problem + "; " + e.target + " was left as it was";
      return;
    }
    if (!out.Commit(ModeForReplacing(target))) {
      e.outcome = EntryOutcome::kWriteFailed;
      e.reason = "cannot be written: " + out.error();
      return;
    }
    e.entitiesAfter = check.entitiesAfter;
    e.outcome = EntryOutcome::kConverted;
  }

  void Count() {
    for (const EntryResult& e : r_.entries) {
      if (e.outcome == EntryOutcome::kConverted) ++r_.converted;
      if (e.outcome == EntryOutcome::kNotJww) ++r_.notJww;
      if (e.outcome == EntryOutcome::kDuplicate) ++r_.duplicates;
      if (e.outcome == EntryOutcome::kNotReached) ++r_.notReached;
      if (e.Failed()) ++r_.failed;
    }
  }

  // How many finished entries may wait for their report beyond one per job.
  static constexpr std::size_t kReportLag = 8;

  const std::vector<std::string> sources_;
  RunObserver& o_;
  const RunOptions options_;
  std::vector<std::unique_ptr<Job>> jobs_;
  RunResult r_;
  std::vector<fs::path> targets_;
  std::vector<std::string> targetKeys_;
  std::vector<std::size_t> group_;
  std::vector<std::set<std::string>> sourceKeys_;
  std::map<std::string, std::size_t> lastSourceWithKey_;
  std::vector<TargetMemory> memory_;  // per group, at the index of the group's first entry

  // Shared with the jobs of a parallel run, under mutex_; signal_ tells of every change.
  std::mutex mutex_;
  std::condition_variable signal_;
  std::deque<std::size_t> queue_;  // entries handed out, not yet begun
  std::vector<std::vector<std::string>> statuses_;
  std::vector<bool> done_;
  std::vector<bool> jww_;        // the entries that name a drawing; read by this thread only
  std::vector<bool> takenBack_;  // handed out, then taken back by a stop before they began
  std::vector<bool> busyGroup_;  // a group with an entry handed out and not done
  bool closing_ = false;
};

constexpr const char* kInstead = "each drawing is written over its source instead, which is first copied aside as ._JWW";

std::string Missing(const std::string& what, const fs::path& p) {
  return "the " + what + " " + p.string() + " does not exist; " + kInstead;
}

}  // namespace

const char* OutcomeName(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::kNotJww: return "not a .jww file";
    case EntryOutcome::kNotReached: return "not reached";
    case EntryOutcome::kConverted: return "converted";
    case EntryOutcome::kDuplicate: return "listed twice";
    case EntryOutcome::kTargetInUse: return "target in use";
    case EntryOutcome::kBackupFailed: return "backup failed";
    case EntryOutcome::kNotADrawing: return "not a drawing";
    case EntryOutcome::kLoadFailed: return "load failed";
    case EntryOutcome::kExpandFailed: return "expansion failed";
    case EntryOutcome::kWriteFailed: return "write failed";
    case EntryOutcome::kVerifyFailed: return "check failed";
  }
  return "?";
}

bool EntryResult::Failed() const {
  switch (outcome) {
    case EntryOutcome::kNotJww:
    case EntryOutcome::kNotReached:
    case EntryOutcome::kConverted:
    case EntryOutcome::kDuplicate:
      return false;
    default:
      return true;
  }
}

Destination DestinationFromSettings(const TSettings& s) {
  if (s.destDesktop) return {DestinationKind::kDesktop, s.namedFolder};
  if (s.destDocuments) return {DestinationKind::kDocuments, s.namedFolder};
  if (s.destSourceFolder) return {DestinationKind::kSourceFolder, s.namedFolder};
  return {DestinationKind::kNamedFolder, s.namedFolder};
}

ResolvedDestination ResolveDestination(const Destination& destination) {
  ResolvedDestination r;
  std::error_code ec;
  auto useFolder = [&](const std::optional<fs::path>& folder, const std::string& what) {
    if (!folder) {
      r.sourceFolderMode = true;
      r.fallbackReason = "the " + what + " cannot be found (no home folder); " + std::string(kInstead);
    } else if (!fs::is_directory(*folder, ec)) {
      r.sourceFolderMode = true;
      r.fallbackReason = Missing(what, *folder);
    } else {
      r.folder = *folder;
    }
  };
  switch (destination.kind) {
    case DestinationKind::kDesktop:
      useFolder(DesktopFolder(), "desktop folder");
      break;
    case DestinationKind::kDocuments:
      useFolder(DocumentsFolder(), "documents folder");
      break;
    case DestinationKind::kSourceFolder:
      r.sourceFolderMode = true;
      break;
    case DestinationKind::kNamedFolder:
      if (destination.namedFolder.empty()) {
        r.sourceFolderMode = true;
        r.fallbackReason = "no destination folder is named; " + std::string(kInstead);
      } else {
        useFolder(fs::path(destination.namedFolder), "folder");
      }
      break;
  }
  return r;
}

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

RunResult RunConversion(std::vector<std::string> sources, const Destination& destination, TJwwData& drawing,
                        RunObserver& observer, const RunOptions& options) {
  KeepFreedMemoryForReuse();
  return Run(std::move(sources), drawing, observer, options).Go(destination);
}

std::string BackupStatus(std::size_t n, std::size_t count, const std::string& target) {
  return "バックアップ中" + Counter(n, count) + target;
}

std::string ConvertStatus(std::size_t n, std::size_t count, const std::string& source) {
  return "変換中" + Counter(n, count) + source;
}

std::string DoneStatus(std::size_t count) { return "変換完了(" + std::to_string(count) + ")"; }

std::string FileExtension(const fs::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasJwwExtension(const fs::path& path) {
  std::string ext = FileExtension(path);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext == ".JWW";
}

fs::path BackupPath(const fs::path& target) {
  const std::string name = target.filename().string();
  const std::size_t dot = name.rfind('.');
  return target.parent_path() / ((dot == std::string::npos ? name : name.substr(0, dot)) + "._JWW");
}

}  // namespace quorrin
