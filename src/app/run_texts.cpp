/*
 * Puts together the Japanese texts shown for conversion and restore runs: the status with its
 * position in the list, the closing totals, and the lines under a finished entry. The functions
 * work from their arguments and constant tables and keep nothing between calls; the scheduler's
 * jobs call some of them at the same time. For an entry, LinesUnder leads: it gives either the
 * failure line or the notes gathered from FiguresLeftTexts and BackupBesideLine.
 */
#include "app/run_texts.h"

#include <iterator>
#include <optional>

#include "platform/path_text.h"

namespace quorrin {

const char* const kStoppedStatus = "変換を中断しました(ESC)";
const char* const kRestoreStoppedStatus = "元に戻すのを中断しました(ESC)";

namespace {

// The prefixes begin with a full-width space, as does the text in BackupBesideLine, so these lines
// stand indented under their entry.
constexpr const char* kFailedPrefix = "　失敗：";
constexpr const char* kNotePrefix = "　注意：";

// The row that says why this part figure stays a block, if it does.
std::optional<FiguresLeft> WhyLeft(const FigureReport& f) {
  // The order of the tests matters: a figure gets one reason at most, so one beyond the limit that
  // also ran out of memory counts only for the limit.
  if (f.fate == FigureFate::kNotDissolvedLimit) return FiguresLeft::kBeyondTheLimit;
  if (f.storageFailed) return FiguresLeft::kOutOfMemory;
  // A top-level insert still shows it: placed from inside another part figure dissolved after it.
  if (f.fate == FigureFate::kKeptTopLevelInsert) return FiguresLeft::kInsideAnother;
  // Any other fate has no row, and the figure is not counted.
  return std::nullopt;
}

// n counts from 1, as the scheduler passes i + 1: entry 1 of 10 entries gives "(2/10) ", with the
// space that parts it from the path.
std::string Counter(std::size_t n, std::size_t count) { return "(" + std::to_string(n) + "/" + std::to_string(count) + ") "; }

}  // namespace

std::string BackupStatus(std::size_t n, std::size_t count, const std::string& target) {
  return "バックアップ中" + Counter(n, count) + target;
}

std::string ConvertStatus(std::size_t n, std::size_t count, const std::string& source) {
  return "変換中" + Counter(n, count) + source;
}

std::string WaitStatus(std::size_t n, std::size_t count, const std::string& folder) {
  return "待機中" + Counter(n, count) + folder;
}

// DoneStatus(5, 2) gives "変換完了(5) 失敗(2)"; without failures the second part is left out.
std::string DoneStatus(std::size_t count, std::size_t failed) {
  std::string s = "変換完了(" + std::to_string(count) + ")";
  if (failed > 0) s += " 失敗(" + std::to_string(failed) + ")";
  return s;
}

// An empty folder path has its own text in both branches, since there is no path to show in the
// brackets.
std::string MissingFolderStatus(const MissingFolder& missing) {
  if (missing.kind == DestinationKind::kNamedFolder) {
    if (missing.folder.empty()) return "変換しませんでした: 指定フォルダが入力されていません";
    return "変換しませんでした: 指定フォルダがありません(" + PathToUtf8(missing.folder) + ")";
  }
  // Every kind other than the named folder and the documents is told as the desktop.
  const std::string what = missing.kind == DestinationKind::kDocuments ? "マイドキュメント" : "デスクトップ";
  if (missing.folder.empty()) return "変換しませんでした: " + what + "のフォルダの場所がわかりません";
  return "変換しませんでした: " + what + "のフォルダがありません(" + PathToUtf8(missing.folder) + ")";
}

std::string RestoreStatus(std::size_t n, std::size_t count, const std::string& drawing) { return "元に戻し中" + Counter(n, count) + drawing; }

std::string RestoreCheckStatus(std::size_t n, std::size_t count, const std::string& drawing) { return "確認中" + Counter(n, count) + drawing; }

std::string RestoredStatus(std::size_t restored, std::size_t failed) {
  std::string s = "元に戻しました(" + std::to_string(restored) + ")";
  if (failed > 0) s += " 失敗(" + std::to_string(failed) + ")";
  return s;
}

std::string RestorableStatus(std::size_t restorable, std::size_t failed) {
  std::string s = "元に戻せます(" + std::to_string(restorable) + ")";
  if (failed > 0) s += " 戻せません(" + std::to_string(failed) + ")";
  return s;
}

std::string FailureLine(EntryFailure failure) { return std::string(kFailedPrefix) + FailureText(failure); }

std::string BackupBesideLine(const EntryResult& entry) {
  if (entry.outcome != EntryOutcome::kConverted || entry.otherBackup.empty()) return {};
  // Goes through a path to cut off the folders, with the UTF-8 conversions on both sides because a
  // path made from a plain string may be read in the system's code page.
  const auto name = [](const std::string& path) { return PathToUtf8(PathFromUtf8(path).filename()); };
  return "　バックアップ：" + name(entry.backup) + "（" + name(entry.otherBackup) + " には別の図面があるため上書きしていません）";
}

// Figures are counted by reason first, so each reason gives one text: two beyond the limit and one
// out of memory make two texts, with 2 and 1.
std::vector<std::string> FiguresLeftTexts(const ExpansionReport& report) {
  // Sized by the rows but indexed by the enum value, so each FiguresLeft value must be below the
  // number of rows.
  std::size_t counts[std::size(kFiguresLeftRows)] = {};
  for (const FigureReport& f : report.figures)
    if (const std::optional<FiguresLeft> why = WhyLeft(f)) ++counts[static_cast<std::size_t>(*why)];
  std::vector<std::string> texts;
  // The texts follow the order of the table, not that of the figures.
  for (const FiguresLeftRow& row : kFiguresLeftRows)
    if (const std::size_t n = counts[static_cast<std::size_t>(row.why)]; n > 0) texts.push_back(row.japaneseBefore + std::to_string(n) + row.japaneseAfter);
  return texts;
}

// A failure gives exactly one line and hides the notes; an entry that neither failed nor was
// converted gives none.
std::vector<std::string> LinesUnder(const EntryResult& entry) {
  if (entry.Failed()) return {FailureLine(entry.failure)};
  std::vector<std::string> lines;
  if (entry.outcome != EntryOutcome::kConverted) return lines;
  for (const std::string& text : FiguresLeftTexts(entry.expansion)) lines.push_back(kNotePrefix + text);
  if (std::string beside = BackupBesideLine(entry); !beside.empty()) lines.push_back(std::move(beside));
  return lines;
}

}  // namespace quorrin
