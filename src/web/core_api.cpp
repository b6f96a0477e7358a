// The page's way into the core: plain C functions that a worker (page/worker.js) calls through
// the module's memory. The page runs a pool of workers, each with a module of its own: a worker
// converts the drawings it is given one at a time, its memory given back after each, and hands
// back each one's output, its entry for the page's list and its record for the run's report; one
// of them puts the report together at the end from the records of all, as the command line
// writes it (app/run_report.h).
//
// Texts go out as UTF-8 in a buffer that the next call of the same kind replaces.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/conversion_run.h"
#include "app/convert_drawing.h"
#include "app/drawing_names.h"
#include "app/entry_failure.h"
#include "app/in_place_target.h"
#include "app/json_writer.h"
#include "app/restore_check.h"
#include "app/restore_run.h"
#include "app/run_report.h"
#include "app/run_texts.h"
#include "app/window_rules.h"
#include "jww/jww_file.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "render/before_after.h"
#include "util/fingerprint.h"
#include "web/preview_bytes.h"

namespace quorrin::web {

namespace {

// What a worker's core keeps: the converter (its buffers reused from drawing to drawing), the last
// drawing converted, the run being reported (its entries' outcomes and records) or put back, and
// the last texts and preview handed out.
struct WebRun {
  DrawingConverter converter;
  EntryResult last;
  // The last drawing's source as it was read, to tell it again in its folder, and what its target
  // came to (InPlaceStep) when it is converted in place.
  std::uint64_t sourceSize = 0, sourceFingerprint = 0;
  InPlaceStep step = InPlaceStep::kLeave;
  RunResult run;
  std::vector<std::string> records;
  std::string json;
  std::string record;
  std::string text;
  std::string preview;
};

WebRun& State() {
  static WebRun* state = new WebRun;  // lives as long as the module
  return *state;
}

// A text handed out: it lives in `slot` until the next text of its kind.
const char* Keep(std::string& slot, std::string text) {
  slot = std::move(text);
  return slot.c_str();
}

void EntryJson(JsonWriter& json, const EntryResult& e) {
  json.BeginObject();
  json.Field("outcome", OutcomeName(e.outcome)).Field("failed", e.Failed());
  json.Field("reason", e.reason).Field("reasonJa", e.Failed() ? FailureText(e.failure) : "");
  // Part figures left as blocks in a drawing converted: the windows' note under it, its words alone.
  std::string note;
  if (!e.Failed())
    for (const std::string& text : FiguresLeftTexts(e.expansion)) note += (note.empty() ? "" : "、") + text;
  json.Field("noteJa", note);
  json.Field("version", e.version).Field("insertsDissolved", e.expansion.InsertsDissolved());
  json.Field("entitiesBefore", e.entitiesBefore).Field("entitiesAfter", e.entitiesAfter);
  json.Key("warnings").BeginArray();
  for (const std::string& w : EntryWarnings(e)) json.Value(w);
  json.EndArray();
  json.EndObject();
}

EntryOutcome OutcomeOf(int code) { return static_cast<EntryOutcome>(code); }

std::string_view Bytes(const std::uint8_t* data, std::size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// "NotJww" -> "notJww": the names the page's script knows the rows by.
std::string ScriptName(const char* name) {
  std::string s = name;
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

// An entry of the run being reported, and its record (empty: written from the entry).
void Report(EntryResult e, std::string record) {
  WebRun& s = State();
  s.run.entries.push_back(std::move(e));
  s.records.push_back(std::move(record));
}

}  // namespace

}  // namespace quorrin::web

using namespace quorrin;
using namespace quorrin::web;

extern "C" {

// Converts a drawing of `size` bytes at `data`; the outcome (EntryOutcome's number). Its entry
// and record wait in quorrin_last_entry_*, a converted drawing's output in quorrin_output_*.
// `inPlace`: it goes back into its own folder (quorrin_in_place), where it must be told again; a
// drawing for the zip is not looked at twice.
EMSCRIPTEN_KEEPALIVE int quorrin_convert(const std::uint8_t* data, std::size_t size, const char* source, const char* target, int inPlace) {
  WebRun& s = State();
  s.last = EntryResult{};
  s.last.source = source;
  s.last.target = target;
  s.sourceSize = size;
  s.sourceFingerprint = inPlace != 0 ? Fingerprint(Bytes(data, size)) : 0;
  s.step = InPlaceStep::kLeave;
  s.converter.Convert(Bytes(data, size), s.last);
  return static_cast<int>(s.last.outcome);
}

// A drawing the worker could not hand to the core (its bytes could not be read, or had no room in
// the module's memory): the last entry, failed with `failure` (its number in quorrin_vocabulary).
EMSCRIPTEN_KEEPALIVE void quorrin_refuse(const char* source, const char* target, int failure, const char* reason) {
  WebRun& s = State();
  s.last = EntryResult{};
  s.last.source = source;
  s.last.target = target;
  s.last.Refuse(static_cast<EntryFailure>(failure), reason);
  s.converter.Release();
}

// The last drawing's outcome (EntryOutcome's number), amended or not.
EMSCRIPTEN_KEEPALIVE int quorrin_last_outcome() { return static_cast<int>(State().last.outcome); }

EMSCRIPTEN_KEEPALIVE const std::uint8_t* quorrin_output_data() { return reinterpret_cast<const std::uint8_t*>(State().converter.Output().data()); }
EMSCRIPTEN_KEEPALIVE std::size_t quorrin_output_size() { return State().converter.Output().size(); }
// The output is copied out by then: the memory of the drawing goes back.
EMSCRIPTEN_KEEPALIVE void quorrin_output_release() { State().converter.Release(); }

// The backup of the drawing of this name (its path as the page lists it), and the key under which
// two backups are one file on any disk: {"backup": ..., "key": ...}.
EMSCRIPTEN_KEEPALIVE const char* quorrin_backup_of(const char* name) {
  WebRun& s = State();
  const std::filesystem::path backup = BackupPath(PathFromUtf8(name));
  std::ostringstream out;
  JsonWriter json(out);
  json.BeginObject().Field("backup", PathToUtf8(backup)).Field("name", PathToUtf8(backup.filename())).Field("key", FoldedNameKey(backup)).EndObject();
  return Keep(s.text, out.str());
}

// The last drawing converted, to be put in its own folder in place of its source (app/
// in_place_target.h): what stands at its name there (`standingFound` 0 nothing, 1 a file whose
// bytes are given, 2 something else), whether a file stands at its backup's name, whether an
// earlier drawing of the run made or kept that backup. The step (InPlaceStep's number: 0 nothing
// to write, the entry says why; 1 copy what stands there to the backup, then write; 2 write, the
// backup kept); the entry is amended.
EMSCRIPTEN_KEEPALIVE int quorrin_in_place(const std::uint8_t* standing, std::size_t standingSize, int standingFound, int backupThere, int backupTaken) {
  WebRun& s = State();
  EntryResult& e = s.last;
  s.step = InPlaceStep::kLeave;
  if (e.outcome != EntryOutcome::kConverted) return static_cast<int>(s.step);
  const std::string_view bytes = Bytes(standing, standingSize);
  InPlaceFacts facts;
  facts.targetThere = standingFound == 1;
  facts.stillTheSource = facts.targetThere && bytes.size() == s.sourceSize && Fingerprint(bytes) == s.sourceFingerprint;
  facts.holdsOutput = facts.targetThere && bytes == s.converter.Output();
  facts.backupThere = backupThere != 0;
  facts.backupTakenInRun = backupTaken != 0;
  if (standingFound == 2) e.Refuse(EntryFailure::kTargetNotAFile, e.target + " is not a file; nothing was written");
  else s.step = DecideInPlace(facts, e.target, PathToUtf8(BackupPath(PathFromUtf8(e.target))), e);
  return static_cast<int>(s.step);
}

// What became of the step: `what` 0 the output written, `written` its bytes read back; 1 what stood
// there could not be copied aside; 2 the output could not be written. `detail`: the browser's words.
// The entry is amended.
EMSCRIPTEN_KEEPALIVE void quorrin_in_place_done(int what, const char* detail, const std::uint8_t* written, std::size_t writtenSize) {
  WebRun& s = State();
  EntryResult& e = s.last;
  const std::string backup = PathToUtf8(BackupPath(PathFromUtf8(e.target)));
  if (what == 1) {
    e.Refuse(EntryFailure::kBackupFailed, "the existing " + e.target + " could not be copied aside (" + detail + "); it was not replaced");
    return;
  }
  if (s.step == InPlaceStep::kCopyAside) e.backup = backup;
  if (what == 2) {
    e.Refuse(EntryFailure::kOutputNotWritten, "cannot be written: " + std::string(detail) + "; " + e.target + " was left as it was");
    return;
  }
  CheckWrittenBack(Bytes(written, writtenSize), s.converter.Output(), e.target, e);
}

// The last drawing for the page: outcome, whether it failed, the reason in English and Japanese,
// and what the conversion did.
EMSCRIPTEN_KEEPALIVE const char* quorrin_last_entry_json() {
  WebRun& s = State();
  std::ostringstream out;
  JsonWriter json(out);
  EntryJson(json, s.last);
  return Keep(s.json, out.str());
}

// The last drawing's record for the run's report.
EMSCRIPTEN_KEEPALIVE const char* quorrin_last_entry_record() {
  WebRun& s = State();
  return Keep(s.record, EntryRecordJson(s.last));
}

// A run to report: its destination as the report names it (a zip's name, or each source's own
// folder). Its entries follow in the list's order.
EMSCRIPTEN_KEEPALIVE void quorrin_report_begin(int sourceFolderMode, const char* destination) {
  WebRun& s = State();
  s.run = RunResult{};
  s.records.clear();
  s.run.destination.sourceFolderMode = sourceFolderMode != 0;
  s.run.destination.folder = PathFromUtf8(destination);
}

// An entry that a worker converted, or tried to: its outcome and its record from there.
EMSCRIPTEN_KEEPALIVE void quorrin_report_entry(int outcome, const char* record) {
  EntryResult e;
  e.outcome = OutcomeOf(outcome);
  Report(std::move(e), record);
}

// An entry that the page passed over: a name that is not ".jww", a file listed twice (worded by the
// core), an entry not reached after a stop.
EMSCRIPTEN_KEEPALIVE void quorrin_report_note(const char* source, int outcome, const char* reason) {
  EntryResult e;
  e.source = source;
  e.outcome = OutcomeOf(outcome);
  e.reason = reason;
  if (e.outcome == EntryOutcome::kDuplicate) e.Refuse(EntryFailure::kListedTwice, FailureWords(EntryFailure::kListedTwice));
  Report(std::move(e), "");
}

// The end of the run, converted by `jobs` workers: the counts, and the run's report as the
// command line writes it.
EMSCRIPTEN_KEEPALIVE const char* quorrin_report_end(int stopped, int jobs) {
  WebRun& s = State();
  RunResult& r = s.run;
  r.stopped = stopped != 0;
  CountOutcomes(r);
  r.finalStatus = r.stopped ? kStoppedStatus : DoneStatus(r.entries.size(), r.failed);
  return Keep(s.json, RunReportFromRecords(r, s.records, static_cast<unsigned>(jobs < 1 ? 1 : jobs)));
}

EMSCRIPTEN_KEEPALIVE int quorrin_run_failed() { return static_cast<int>(State().run.failed); }

// The status line: 0 "変換中(n/N) name", 1 "バックアップ中(n/N) name", 2 the end of a run of N
// entries ("変換完了(N)", with " 失敗(k)" when k of them failed), 3 the end of a stopped run,
// 4 "元に戻し中(n/N) name", 5 the end of a stopped 元に戻す.
EMSCRIPTEN_KEEPALIVE const char* quorrin_status(int kind, int n, int count, const char* name) {
  WebRun& s = State();
  const auto un = static_cast<std::size_t>(n), ucount = static_cast<std::size_t>(count);
  switch (kind) {
    case 0: return Keep(s.text, ConvertStatus(un, ucount, name));
    case 1: return Keep(s.text, BackupStatus(un, ucount, name));
    case 2: return Keep(s.text, DoneStatus(ucount, s.run.failed));
    case 4: return Keep(s.text, RestoreStatus(un, ucount, name));
    case 5: return Keep(s.text, kRestoreStoppedStatus);
    default: return Keep(s.text, kStoppedStatus);
  }
}

// The run's vocabulary, as the page's script knows it: {"outcomes": {name: number}, "failures":
// {name: number}}, the names those of the rows of app/entry_failure.h without their "k".
EMSCRIPTEN_KEEPALIVE const char* quorrin_vocabulary() {
  WebRun& s = State();
  std::ostringstream out;
  JsonWriter json(out);
  json.BeginObject().Key("outcomes").BeginObject();
  for (std::size_t i = 0; i < kOutcomeCount; ++i) json.Field(ScriptName(kOutcomeNames[i]), i);
  json.EndObject().Key("failures").BeginObject();
  for (std::size_t i = 0; i < kFailureCount; ++i) json.Field(ScriptName(kFailureNames[i]), i);
  json.EndObject().EndObject();
  return Keep(s.text, out.str());
}

// The window's texts: 0 the empty list's status, 1 the question before a run, 2 the question
// before 元に戻す, 3 the status when no drawing is selected for it.
EMSCRIPTEN_KEEPALIVE const char* quorrin_window_text(int which) {
  switch (which) {
    case 0: return kEmptyListStatus;
    case 2: return kConfirmRestoreText;
    case 3: return kNothingToRestoreStatus;
    default: return kConfirmRunText;
  }
}

// A 元に戻す of the listed drawings, one after another in this worker: its entries follow.
EMSCRIPTEN_KEEPALIVE void quorrin_restore_begin() {
  WebRun& s = State();
  s.run = RunResult{};
  s.records.clear();
  s.run.destination.sourceFolderMode = true;
}

// 元に戻す (app/restore_check.h): the page reads a listed drawing and the NAME._JWW beside it in
// their folder, and the core decides. `drawingFound`, `backupFound`: 0 nothing there, 1 a file
// whose bytes are given, 2 something that is no file. Noted as an entry of the 元に戻す (begun by
// quorrin_restore_begin) and as the last entry; 1 when the page is to put the backup's bytes in the
// drawing's place.
EMSCRIPTEN_KEEPALIVE int quorrin_restore_check(const std::uint8_t* drawing, std::size_t drawingSize, int drawingFound, const std::uint8_t* backup,
                                               std::size_t backupSize, int backupFound, const char* source, const char* backupName) {
  WebRun& s = State();
  const auto found = [](int code) { return code == 1 ? FoundAt::kFile : code == 0 ? FoundAt::kNothing : FoundAt::kNotAFile; };
  EntryResult e;
  e.source = source;
  e.target = source;
  RestoreCheck c;
  try {
    c = CheckFoundAgainstBackup(found(drawingFound), std::string_view(reinterpret_cast<const char*>(drawing), drawingSize), source,
                                found(backupFound), std::string_view(reinterpret_cast<const char*>(backup), backupSize), backupName, s.converter);
  } catch (const std::exception& x) {
    c.failure = EntryFailure::kUnexpected;
    c.reason = std::string("an unexpected error: ") + x.what();
  }
  e.version = c.version;
  if (backupFound == 1) e.backup = backupName;
  if (c.ok()) {
    e.outcome = EntryOutcome::kRestorable;
    if (c.sameValues) e.reason = kSameValuesNote;
  } else {
    e.Refuse(c.failure, c.reason);
  }
  s.last = e;
  s.run.entries.push_back(std::move(e));
  return c.ok() ? 1 : 0;
}

// What became of the last entry that the core let the page put back: 0 put back, its backup
// removed; 1 the drawing or its backup in the folder was not what was compared (changed since);
// 2 the drawing could not be written; 3 written, it reads back otherwise; 4 put back, the backup
// not removed. `detail`: the browser's words, for 2 to 4.
EMSCRIPTEN_KEEPALIVE void quorrin_restore_done(int what, const char* detail) {
  WebRun& s = State();
  if (s.run.entries.empty()) return;
  EntryResult& e = s.run.entries.back();
  const std::string words = detail;
  switch (what) {
    case 0:
    case 4:
      e.outcome = EntryOutcome::kRestored;
      if (what == 4)
        e.reason += (e.reason.empty() ? "" : "; ") + ("the backup " + e.backup + " could not be removed (" + words + "); it holds the drawing's bytes now");
      break;
    case 1:
      e.Refuse(EntryFailure::kChangedWhileRestored, e.target + " or its backup changed while it was put back; the drawing was left as it is");
      break;
    case 2: e.Refuse(EntryFailure::kOutputNotWritten, "cannot be written: " + words + "; " + e.target + " was left as it was"); break;
    default:
      e.Refuse(EntryFailure::kCheckFailed, "the drawing written back is not its backup's bytes; the original is still in " + e.backup);
      break;
  }
  s.last = e;
}

// The end of 元に戻す: "元に戻しました(N)", with " 失敗(k)" when k drawings were not put back.
EMSCRIPTEN_KEEPALIVE const char* quorrin_restore_end() {
  WebRun& s = State();
  std::size_t restored = 0, failed = 0;
  for (const EntryResult& e : s.run.entries) {
    restored += e.outcome == EntryOutcome::kRestored;
    failed += e.Failed();
  }
  return Keep(s.text, RestoredStatus(restored, failed));
}

// The preview of a drawing before and after its conversion (web/preview_bytes.h); 0 bytes with
// the reason in quorrin_preview_problem when it cannot be read.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quorrin_preview(const std::uint8_t* data, std::size_t size) {
  WebRun& s = State();
  s.preview.clear();
  TJwwData d;
  const DrawingResult read = ReadDrawing(d, data, size);
  if (read) {
    try {
      s.preview = PreviewBytes(render::MakeBeforeAndAfter(d));
    } catch (const std::exception& x) {
      s.text = x.what();
    }
  } else {
    s.text = read.message;
  }
  return reinterpret_cast<const std::uint8_t*>(s.preview.data());
}
EMSCRIPTEN_KEEPALIVE std::size_t quorrin_preview_size() { return State().preview.size(); }
EMSCRIPTEN_KEEPALIVE const char* quorrin_preview_problem() { return State().text.c_str(); }
EMSCRIPTEN_KEEPALIVE void quorrin_preview_release() { std::string().swap(State().preview); }

}  // extern "C"
