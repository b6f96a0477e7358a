// The windows' texts of the outcomes. A switch without a default, so that an outcome added to the
// run without its text here is a compiler warning, not a blank line in the window.
#include "app/outcome_texts.h"

#include "platform/path_text.h"

namespace quorrin {

const char* OutcomeText(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::kNotJww: return "拡張子が .jww ではありません";
    case EntryOutcome::kNotReached: return "変換していません";
    case EntryOutcome::kConverted: return "変換しました";
    case EntryOutcome::kDuplicate: return "同じファイルを先に変換しました";
    case EntryOutcome::kTargetInUse: return "保存先が一覧の別の図面と重なるため、置き換えていません";
    case EntryOutcome::kBackupFailed: return "保存先のバックアップ(._JWW)を作れないため、置き換えていません";
    case EntryOutcome::kTargetNotWritable: return "保存先が読み取り専用か使用中のため、置き換えていません";
    case EntryOutcome::kNotADrawing: return "JWWの図面ではありません";
    case EntryOutcome::kLoadFailed: return "図面を読み込めません(ファイルが無いか、壊れているか、未対応の版)";
    case EntryOutcome::kExpandFailed: return "部品図形を分解できません";
    case EntryOutcome::kWriteFailed: return "書き込めませんでした(保存先はそのままです)";
    case EntryOutcome::kSourceChanged: return "変換中に図面が書き換えられたため、置き換えていません";
    case EntryOutcome::kVerifyFailed: return "書き出した図面が確認に通らないため、置き換えていません";
    case EntryOutcome::kRestored: return "元に戻しました";
    case EntryOutcome::kRestorable: return "元に戻せます";
    case EntryOutcome::kNoBackup: return "バックアップ(._JWW)が無いため、元に戻していません";
    case EntryOutcome::kBackupUnusable: return "バックアップ(._JWW)が壊れているか図面ではないため、元に戻していません";
    case EntryOutcome::kChangedSinceConversion: return "変換した後に図面が変更されているため、元に戻していません";
    case EntryOutcome::kChangedWhileRestored: return "元に戻す間に図面が書き換えられたため、置き換えていません";
  }
  return "?";
}

std::string FailureLine(EntryOutcome outcome) { return std::string("　失敗：") + OutcomeText(outcome); }

std::string BackupBesideLine(const EntryResult& entry) {
  if (entry.outcome != EntryOutcome::kConverted || entry.otherBackup.empty()) return {};
  const auto name = [](const std::string& path) { return PathToUtf8(PathFromUtf8(path).filename()); };
  return "　バックアップ：" + name(entry.backup) + "（" + name(entry.otherBackup) + " には別の図面があるため上書きしていません）";
}

}  // namespace quorrin
