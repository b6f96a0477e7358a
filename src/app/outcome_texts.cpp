// The windows' texts of the outcomes. A switch without a default, so that an outcome added to the
// run without its text here is a compiler warning, not a blank line in the window.
#include "app/outcome_texts.h"

namespace quorrin {

namespace {

constexpr const char* kFailedPrefix = "　失敗：";
constexpr const char* kNotePrefix = "　注意：";

// Why part figures stay blocks in a converted drawing, each with its words around the count.
struct FiguresLeft {
  bool (*counts)(const FigureReport&);
  const char* before;  // before the count
  const char* after;   // after it
};

constexpr FiguresLeft kFiguresLeft[] = {
    {[](const FigureReport& f) { return f.fate == FigureFate::kNotDissolvedLimit; }, "部品図形 ", " 個は分解していません(1図面に15個まで)"},
    {[](const FigureReport& f) { return f.storageFailed; }, "部品図形 ", " 個は一部の配置がブロックのままです(メモリ不足)"},
    // A top-level insert still shows it: placed from inside another part figure dissolved after it.
    {[](const FigureReport& f) { return f.fate == FigureFate::kKeptTopLevelInsert && !f.storageFailed; }, "部品図形 ",
     " 個は一部の配置がブロックのままです(別の部品図形の中の配置)"},
};

}  // namespace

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

const char* FailureText(const EntryResult& entry) {
  // Another run holding the folder is no overlap within the list, as its outcome's text would say.
  if (entry.failure == EntryFailure::kFolderBusy) return "保存先のフォルダを別の変換が使用中のため、置き換えていません";
  return OutcomeText(entry.outcome);
}

std::string FailureLine(EntryOutcome outcome) { return std::string(kFailedPrefix) + OutcomeText(outcome); }

std::vector<std::string> FiguresLeftTexts(const ExpansionReport& report) {
  std::vector<std::string> texts;
  for (const FiguresLeft& why : kFiguresLeft) {
    std::size_t n = 0;
    for (const FigureReport& f : report.figures) n += why.counts(f) ? 1 : 0;
    if (n > 0) texts.push_back(why.before + std::to_string(n) + why.after);
  }
  return texts;
}

std::vector<std::string> LinesUnder(const EntryResult& entry) {
  if (entry.Failed()) return {std::string(kFailedPrefix) + FailureText(entry)};
  std::vector<std::string> lines;
  if (entry.outcome != EntryOutcome::kConverted) return lines;
  for (const std::string& text : FiguresLeftTexts(entry.expansion)) lines.push_back(kNotePrefix + text);
  return lines;
}

}  // namespace quorrin
