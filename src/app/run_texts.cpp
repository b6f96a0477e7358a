#include "app/run_texts.h"

#include "platform/path_text.h"

namespace quorrin {

const char* const kStoppedStatus = "変換を中断しました(ESC)";
const char* const kRestoreStoppedStatus = "元に戻すのを中断しました(ESC)";

namespace {

std::string Counter(std::size_t n, std::size_t count) { return "(" + std::to_string(n) + "/" + std::to_string(count) + ") "; }

}  // namespace

std::string BackupStatus(std::size_t n, std::size_t count, const std::string& target) {
  return "バックアップ中" + Counter(n, count) + target;
}

std::string ConvertStatus(std::size_t n, std::size_t count, const std::string& source) {
  return "変換中" + Counter(n, count) + source;
}

std::string DoneStatus(std::size_t count, std::size_t failed) {
  std::string s = "変換完了(" + std::to_string(count) + ")";
  if (failed > 0) s += " 失敗(" + std::to_string(failed) + ")";
  return s;
}

std::string MissingFolderStatus(const MissingFolder& missing) {
  if (missing.kind == DestinationKind::kNamedFolder) {
    if (missing.folder.empty()) return "変換しませんでした: 指定フォルダが入力されていません";
    return "変換しませんでした: 指定フォルダがありません(" + PathToUtf8(missing.folder) + ")";
  }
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

std::string FailureLine(EntryFailure failure) { return std::string("　失敗：") + FailureText(failure); }

std::string BackupBesideLine(const EntryResult& entry) {
  if (entry.outcome != EntryOutcome::kConverted || entry.otherBackup.empty()) return {};
  const auto name = [](const std::string& path) { return PathToUtf8(PathFromUtf8(path).filename()); };
  return "　バックアップ：" + name(entry.backup) + "（" + name(entry.otherBackup) + " には別の図面があるため上書きしていません）";
}

}  // namespace quorrin
