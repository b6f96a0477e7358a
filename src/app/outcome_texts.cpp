// The windows' texts of the outcomes. A switch without a default, so that an outcome added to the
// run without its text here is a compiler warning, not a blank line in the window.
#include "app/outcome_texts.h"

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
  }
  return "?";
}

const char* EntryText(const EntryResult& entry) {
  if (entry.failure == EntryFailure::kNoMemory) return "図面が大きすぎて、使えるメモリーに収まりません";
  return OutcomeText(entry.outcome);
}

std::string FailureLine(EntryOutcome outcome) { return std::string("　失敗：") + OutcomeText(outcome); }
std::string FailureLine(const EntryResult& entry) { return std::string("　失敗：") + EntryText(entry); }

}  // namespace quorrin
