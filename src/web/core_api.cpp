// The page's way into the core: plain C functions that the worker (page/worker.js) calls through
// the module's memory. One drawing at a time is converted, its memory given back after it; the
// run's entries are kept for the run's report, which is the command line's (cli/run_report.h).
//
// Texts go out as UTF-8 in a buffer that the next call of the same kind replaces.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "app/conversion_run.h"
#include "app/convert_bytes.h"
#include "app/outcome_texts.h"
#include "app/window_rules.h"
#include "cli/json_writer.h"
#include "cli/run_report.h"
#include "jww/jww_file.h"
#include "platform/path_text.h"
#include "render/before_after.h"
#include "web/preview_bytes.h"

namespace quorrin::web {

namespace {

// What a run keeps: the workspace of its checks (reused from file to file), its entries, and the
// last output, report, text and preview handed out.
struct WebRun {
  BytesWorkspace workspace;
  RunResult run;
  std::string output;
  std::string json;
  std::string text;
  std::string preview;
};

WebRun& State() {
  static WebRun* state = new WebRun;  // lives as long as the module
  return *state;
}

// Why an entry was not converted, in the words of the windows.
const char* Keep(std::string& slot, std::string text) {
  slot = std::move(text);
  return slot.c_str();
}

void EntryJson(cli::JsonWriter& json, const EntryResult& e) {
  json.BeginObject();
  json.Field("outcome", OutcomeName(e.outcome)).Field("failed", e.Failed());
  json.Field("reason", e.reason).Field("reasonJa", e.Failed() ? FailureText(e) : "");
  // Part figures left as blocks in a drawing converted: the windows' note under it, its words alone.
  std::string note;
  if (!e.Failed())
    for (const std::string& text : FiguresLeftTexts(e.expansion)) note += (note.empty() ? "" : "、") + text;
  json.Field("noteJa", note);
  json.Field("version", e.version).Field("insertsDissolved", e.expansion.InsertsDissolved());
  json.Field("entitiesBefore", e.entitiesBefore).Field("entitiesAfter", e.entitiesAfter);
  json.Key("warnings").BeginArray();
  for (const std::string& w : cli::EntryWarnings(e)) json.Value(w);
  json.EndArray();
  json.EndObject();
}

EntryOutcome OutcomeOf(int code) { return static_cast<EntryOutcome>(code); }

}  // namespace

}  // namespace quorrin::web

using namespace quorrin;
using namespace quorrin::web;

extern "C" {

// A new run: its destination as the report names it (a zip's name, or each source's own folder).
EMSCRIPTEN_KEEPALIVE void quorrin_run_begin(int sourceFolderMode, const char* destination) {
  WebRun& s = State();
  s.run = RunResult{};
  s.run.destination.sourceFolderMode = sourceFolderMode != 0;
  s.run.destination.folder = PathFromUtf8(destination);
}

// Converts a drawing of `size` bytes at `data` and notes it as an entry of the run; the outcome
// (EntryOutcome's number). A converted drawing's output waits in quorrin_output_*.
EMSCRIPTEN_KEEPALIVE int quorrin_convert(const std::uint8_t* data, std::size_t size, const char* source, const char* target) {
  WebRun& s = State();
  ConvertedBytes c = ConvertBytes(std::string_view(reinterpret_cast<const char*>(data), size), s.workspace);
  c.entry.source = source;
  c.entry.target = target;
  s.output = std::move(c.output);
  s.run.entries.push_back(std::move(c.entry));
  return static_cast<int>(s.run.entries.back().outcome);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* quorrin_output_data() { return reinterpret_cast<const std::uint8_t*>(State().output.data()); }
EMSCRIPTEN_KEEPALIVE std::size_t quorrin_output_size() { return State().output.size(); }
// The output is copied out by then: its memory goes back.
EMSCRIPTEN_KEEPALIVE void quorrin_output_release() { std::string().swap(State().output); }

// An entry that the page decided on without converting it: a name that is not ".jww", a file
// listed twice, an entry not reached after a stop.
EMSCRIPTEN_KEEPALIVE void quorrin_note(const char* source, int outcome, const char* reason) {
  EntryResult e;
  e.source = source;
  e.outcome = OutcomeOf(outcome);
  e.reason = reason;
  State().run.entries.push_back(std::move(e));
}

// What became of the last entry at its target after the conversion (the page writes into the
// source's folder itself): its outcome, the reason, and the backup made.
EMSCRIPTEN_KEEPALIVE void quorrin_amend_last(int outcome, const char* reason, const char* backup, int unchanged) {
  std::vector<EntryResult>& entries = State().run.entries;
  if (entries.empty()) return;
  EntryResult& e = entries.back();
  e.outcome = OutcomeOf(outcome);
  e.reason = reason;
  e.backup = backup;
  e.unchanged = unchanged != 0;
}

// The last entry for the page: outcome, whether it failed, the reason in English and Japanese,
// and what the conversion did.
EMSCRIPTEN_KEEPALIVE const char* quorrin_last_entry_json() {
  WebRun& s = State();
  std::ostringstream out;
  cli::JsonWriter json(out);
  if (s.run.entries.empty()) json.BeginObject().EndObject();
  else EntryJson(json, s.run.entries.back());
  return Keep(s.json, out.str());
}

// The end of the run: the counts, and the run's report as the command line writes it.
EMSCRIPTEN_KEEPALIVE const char* quorrin_run_end(int stopped) {
  WebRun& s = State();
  RunResult& r = s.run;
  r.stopped = stopped != 0;
  CountOutcomes(r);
  r.finalStatus = r.stopped ? kStoppedStatus : DoneStatus(r.entries.size(), r.failed);
  return Keep(s.json, cli::RunReportJson(r, {}, 1));
}

EMSCRIPTEN_KEEPALIVE int quorrin_run_failed() { return static_cast<int>(State().run.failed); }

// The status line: 0 "変換中(n/N) name", 1 "バックアップ中(n/N) name", 2 the end of a run of N
// entries ("変換完了(N)", with " 失敗(k)" when k of them failed), 3 the end of a stopped run.
EMSCRIPTEN_KEEPALIVE const char* quorrin_status(int kind, int n, int count, const char* name) {
  WebRun& s = State();
  const auto un = static_cast<std::size_t>(n), ucount = static_cast<std::size_t>(count);
  switch (kind) {
    case 0: return Keep(s.text, ConvertStatus(un, ucount, name));
    case 1: return Keep(s.text, BackupStatus(un, ucount, name));
    case 2: return Keep(s.text, DoneStatus(ucount, s.run.failed));
    default: return Keep(s.text, kStoppedStatus);
  }
}

// The number of an outcome the page names: "notJww", "notReached", "converted", "duplicate",
// "targetInUse", "backupFailed", "writeFailed", "verifyFailed", "sourceChanged"; -1 for another name.
EMSCRIPTEN_KEEPALIVE int quorrin_outcome(const char* name) {
  const std::string_view n = name;
  for (const auto& [key, outcome] : {std::pair{"notJww", EntryOutcome::kNotJww}, std::pair{"notReached", EntryOutcome::kNotReached},
                                     std::pair{"converted", EntryOutcome::kConverted}, std::pair{"duplicate", EntryOutcome::kDuplicate},
                                     std::pair{"targetInUse", EntryOutcome::kTargetInUse}, std::pair{"backupFailed", EntryOutcome::kBackupFailed},
                                     std::pair{"writeFailed", EntryOutcome::kWriteFailed}, std::pair{"verifyFailed", EntryOutcome::kVerifyFailed},
                                     std::pair{"sourceChanged", EntryOutcome::kSourceChanged}})
    if (n == key) return static_cast<int>(outcome);
  return -1;
}

// The window's texts: 0 the empty list's status, 1 the question before a run.
EMSCRIPTEN_KEEPALIVE const char* quorrin_window_text(int which) {
  return which == 0 ? kEmptyListStatus : kConfirmRunText;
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
