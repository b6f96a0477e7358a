// The run's vocabulary: what became of an entry (its outcome) and why it was not converted (its
// failure). Each is one table of rows; the enums, the report's tokens, the words and the outcome of
// each failure are all made from the rows, so that a cause added to the run has its token, its
// outcome and its English and Japanese words, or does not compile.
#pragma once

#include <array>
#include <cstddef>

#include "jww/drawing_result.h"

namespace quorrin {

// X(name, words): the outcomes, from the coarsest view of an entry. The words are the report's
// "outcome" field and the command line's.
#define QUORRIN_ENTRY_OUTCOMES(X)                                                                                                \
  X(kNotJww, "not a .jww file")          /* the name does not end in ".jww" (any case): skipped without a trace */               \
  X(kNotReached, "not reached")          /* the run was stopped before this entry, or its destination is missing */               \
  X(kConverted, "converted")                                                                                                      \
  X(kDuplicate, "listed twice")          /* the same file as an earlier entry, which converted it already */                      \
  X(kTargetInUse, "target in use")       /* the target is another entry's, or another run's: not replaced */                      \
  X(kBackupFailed, "backup failed")      /* an existing target could not be copied aside: it was not replaced */                  \
  X(kTargetNotWritable, "target not writable") /* read-only, held open, no plain file: not replaced */                            \
  X(kNotADrawing, "not a drawing")       /* the file does not begin with "JwwData." */                                            \
  X(kLoadFailed, "load failed")          /* cannot be opened or read, or not a drawing this program reads */                      \
  X(kExpandFailed, "expansion failed")   /* the part figures could not be dissolved */                                            \
  X(kWriteFailed, "write failed")        /* the output could not be written; whatever stood at the target is unchanged */         \
  X(kVerifyFailed, "check failed")       /* the output was written but failed its check; the target was left as it was */         \
  X(kSourceChanged, "changed while converted") /* converted in place, the file was replaced or rewritten meanwhile */  \
  /* Putting back what a conversion in place replaced (restore_run.h): */                                                        \
  X(kRestored, "restored")               /* the drawing holds its backup's bytes again, and the backup is gone */                  \
  X(kRestorable, "would be restored")    /* a dry run: it would be put back */                                                    \
  X(kNoBackup, "no backup")              /* no "._JWW" beside the drawing: nothing to put back */                                  \
  X(kBackupUnusable, "backup unusable")  /* the backup cannot be read as a drawing: nothing was put back */                        \
  X(kChangedSinceConversion, "changed since its conversion") /* not what converting its backup writes: left as it is */         \
  X(kChangedWhileRestored, "changed while restored") /* the drawing or its backup changed while it was restored: left as it is */

enum class EntryOutcome {
#define QUORRIN_OUTCOME_ENUM(name, words) name,
  QUORRIN_ENTRY_OUTCOMES(QUORRIN_OUTCOME_ENUM)
#undef QUORRIN_OUTCOME_ENUM
};

// X(name, token, outcome, English, Japanese): every cause of an entry that was not converted. The
// token names the cause in the report (stable, for programs that read it); the English words say it
// where an entry has no reason of its own, the Japanese words are the line the windows and the page
// show under the drawing. An entry's reason, in English, says more (which file, what the system said).
#define QUORRIN_ENTRY_FAILURES(X)                                                                                                  \
  X(kNone, "", kConverted, "", "")                                                                                                  \
  X(kNotJww, "not-jww", kNotJww, "its name does not end in .jww", "拡張子が .jww ではありません")                                  \
  X(kDestinationMissing, "destination-missing", kNotReached, "the destination folder chosen does not exist, or none was named",                              \
    "保存先のフォルダがないため、変換していません")                                                                                \
  X(kListedTwice, "listed-twice", kDuplicate, "the same file as an earlier entry, which converted it", "同じファイルを先に変換しました") \
  X(kTargetWrittenInRun, "target-written-in-run", kTargetInUse,                                                                     \
    "the target was written earlier in this run, and its backup holds what stood there before",                                    \
    "保存先にはこの変換で先に別の図面を書き込んだため、置き換えていません")                                                        \
  X(kTargetIsLaterSource, "target-is-later-source", kTargetInUse, "the target is a drawing further down the list",                 \
    "保存先が一覧のあとの図面そのものなので、置き換えていません")                                                                  \
  X(kBackupTakenInRun, "backup-taken-in-run", kTargetInUse, "its backup is another entry's backup in this run",                    \
    "バックアップ(._JWW)が一覧の別の図面のものと重なるため、置き換えていません")                                                   \
  X(kSourceMissing, "source-missing", kLoadFailed, "no such file, or a link that leads nowhere", "図面のファイルがありません")      \
  X(kSourceNotAFile, "source-not-a-file", kNotADrawing, "not a file (a folder, a device, a pipe or a socket)",                      \
    "ファイルではありません(フォルダや装置など)")                                                                                  \
  X(kSourceUnreadable, "source-unreadable", kLoadFailed, "the system would not open or read it", "図面を開けないか、読み込めません") \
  X(kNotADrawing, "not-a-drawing", kNotADrawing, "it does not begin with \"JwwData.\"", "JWWの図面ではありません")                 \
  X(kTooOld, "too-old", kLoadFailed, "a format version before 220", "未対応の古い版(220より前)の図面です")                         \
  X(kDamagedDrawing, "damaged-drawing", kLoadFailed, "the drawing is damaged (cut short, or a count beyond the file)",             \
    "図面が壊れています(途中で切れているなど)")                                                                                    \
  X(kNoMemory, "no-memory", kLoadFailed, "too large to hold in memory", "図面が大きすぎて、使えるメモリーに収まりません")                   \
  X(kExpansionFailed, "expansion-failed", kExpandFailed, "its part figures could not be dissolved", "部品図形を分解できません")   \
  X(kUnwritableDrawing, "unwritable-drawing", kWriteFailed, "the drawing could not be put in bytes", "図面を書き出せません")      \
  X(kOutputNotWritten, "output-not-written", kWriteFailed, "the system would not take the output (a full disk, a folder not writable)", \
    "書き込めませんでした(保存先はそのままです)")                                                                                  \
  X(kCheckFailed, "check-failed", kVerifyFailed, "the output was written and failed its check",                                    \
    "書き出した図面が確認に通らないため、置き換えていません")                                                                      \
  X(kReadOnlyTarget, "read-only-target", kTargetNotWritable, "the target is read-only", "置き換える図面が読み取り専用のため、置き換えていません") \
  X(kTargetNotAFile, "target-not-a-file", kTargetNotWritable, "the target is not a file (a folder, a device, a pipe or a socket)", \
    "置き換える先がファイルではない(フォルダなど)ため、置き換えていません")                                                              \
  X(kTargetHeld, "target-held", kTargetNotWritable, "another program has the target open",                                          \
    "置き換える図面を別のプログラムが使用中のため、置き換えていません")                                                                    \
  X(kBrokenLink, "broken-link", kTargetNotWritable, "the target is a link that leads nowhere or loops",                            \
    "置き換える先のリンクの行き先がない(または循環している)ため、置き換えていません")                                                    \
  X(kFolderBusy, "folder-busy", kTargetInUse, "another run of the program is replacing files in the target's folder",             \
    "フォルダを別のQuorrinの処理が使用中のため、置き換えていません")                                                                \
  X(kBackupOfAnotherDrawing, "backup-of-another-drawing", kBackupFailed, "the backup beside the target may be another drawing's",  \
    "バックアップ(._JWW)が別の図面のものかもしれないため、置き換えていません")                                                     \
  X(kBackupFailed, "backup-failed", kBackupFailed, "what stands at the target could not be copied aside",                          \
    "保存先のバックアップ(._JWW)を作れないため、置き換えていません")                                                               \
  X(kSourceChanged, "source-changed", kSourceChanged, "converted in place, the file was replaced or rewritten meanwhile",           \
    "変換中に図面が書き換えられたため、置き換えていません")                                                                        \
  X(kUnexpected, "unexpected-error", kLoadFailed, "an unexpected error", "予期しないエラーが起きました")                            \
  /* Why a drawing was not put back as it was before its conversion in place: */                                                  \
  X(kNoBackup, "no-backup", kNoBackup, "no backup (._JWW) beside it", "バックアップ(._JWW)が無いため、元に戻していません")          \
  X(kBackupNotADrawing, "backup-not-a-drawing", kBackupUnusable, "its backup is not a drawing this program reads",                  \
    "バックアップ(._JWW)が図面ではないため、元に戻していません")                                                                   \
  X(kBackupDamaged, "backup-damaged", kBackupUnusable, "its backup is cut short or damaged",                                       \
    "バックアップ(._JWW)が壊れているため、元に戻していません")                                                                     \
  X(kBackupUnreadable, "backup-unreadable", kBackupUnusable, "the system would not open or read its backup",                       \
    "バックアップ(._JWW)を読み込めないため、元に戻していません")                                                                   \
  X(kChangedSinceConversion, "changed-since-conversion", kChangedSinceConversion, "it is not what converting its backup writes",   \
    "変換した後に図面が変更されているため、元に戻していません")                                                                    \
  X(kChangedWhileRestored, "changed-while-restored", kChangedWhileRestored,                                                         \
    "the drawing or its backup was replaced or rewritten while it was put back", "元に戻す間に図面が書き換えられたため、置き換えていません")

enum class EntryFailure {
#define QUORRIN_FAILURE_ENUM(name, token, outcome, english, japanese) name,
  QUORRIN_ENTRY_FAILURES(QUORRIN_FAILURE_ENUM)
#undef QUORRIN_FAILURE_ENUM
};

// One row of the failures' table.
struct FailureRow {
  EntryFailure failure;
  const char* token;
  EntryOutcome outcome;
  const char* english;
  const char* japanese;  // UTF-8
};

inline constexpr FailureRow kFailureRows[] = {
#define QUORRIN_FAILURE_ROW(name, token, outcome, english, japanese) {EntryFailure::name, token, EntryOutcome::outcome, english, japanese},
    QUORRIN_ENTRY_FAILURES(QUORRIN_FAILURE_ROW)
#undef QUORRIN_FAILURE_ROW
};
inline constexpr std::size_t kFailureCount = std::size(kFailureRows);

constexpr const FailureRow& RowOf(EntryFailure failure) { return kFailureRows[static_cast<std::size_t>(failure)]; }

// The rows' own names without their "k": "notJww", "converted", ...; "noMemory", "sourceChanged", ...
inline constexpr const char* kOutcomeNames[] = {
#define QUORRIN_OUTCOME_NAME(name, words) &#name[1],
    QUORRIN_ENTRY_OUTCOMES(QUORRIN_OUTCOME_NAME)
#undef QUORRIN_OUTCOME_NAME
};
inline constexpr const char* kFailureNames[] = {
#define QUORRIN_FAILURE_NAME(name, token, outcome, english, japanese) &#name[1],
    QUORRIN_ENTRY_FAILURES(QUORRIN_FAILURE_NAME)
#undef QUORRIN_FAILURE_NAME
};

inline constexpr const char* kOutcomeWords[] = {
#define QUORRIN_OUTCOME_WORDS(name, words) words,
    QUORRIN_ENTRY_OUTCOMES(QUORRIN_OUTCOME_WORDS)
#undef QUORRIN_OUTCOME_WORDS
};
inline constexpr std::size_t kOutcomeCount = std::size(kOutcomeWords);

// "converted", "not a drawing", ...
constexpr const char* OutcomeName(EntryOutcome outcome) { return kOutcomeWords[static_cast<std::size_t>(outcome)]; }
// "read-only-target", "damaged-drawing", "source-changed", ...: stable, for the report.
constexpr const char* FailureName(EntryFailure failure) { return RowOf(failure).token; }
// The outcome an entry with this failure has.
constexpr EntryOutcome OutcomeOf(EntryFailure failure) { return RowOf(failure).outcome; }
// The cause in a few English words, and in the windows' Japanese words (UTF-8).
constexpr const char* FailureWords(EntryFailure failure) { return RowOf(failure).english; }
constexpr const char* FailureText(EntryFailure failure) { return RowOf(failure).japanese; }

// X(name, Japanese before the count, Japanese after it): why part figures stay blocks in a drawing
// that was converted, one line each under the drawing in the windows and the page
// ("部品図形 3 個は分解していません(1図面に15個まで)"). The command line says the same of each figure in its
// own words (DescribeFate).
#define QUORRIN_FIGURES_LEFT(X)                                                                        \
  X(kBeyondTheLimit, "部品図形 ", " 個は分解していません(1図面に15個まで)")                          \
  X(kOutOfMemory, "部品図形 ", " 個は一部の配置がブロックのままです(メモリ不足)")                    \
  X(kInsideAnother, "部品図形 ", " 個は一部の配置がブロックのままです(別の部品図形の中の配置)")

enum class FiguresLeft {
#define QUORRIN_FIGURES_LEFT_ENUM(name, before, after) name,
  QUORRIN_FIGURES_LEFT(QUORRIN_FIGURES_LEFT_ENUM)
#undef QUORRIN_FIGURES_LEFT_ENUM
};

struct FiguresLeftRow {
  FiguresLeft why;
  const char* japaneseBefore;  // UTF-8, before the count
  const char* japaneseAfter;   // after it
};

inline constexpr FiguresLeftRow kFiguresLeftRows[] = {
#define QUORRIN_FIGURES_LEFT_ROW(name, before, after) {FiguresLeft::name, before, after},
    QUORRIN_FIGURES_LEFT(QUORRIN_FIGURES_LEFT_ROW)
#undef QUORRIN_FIGURES_LEFT_ROW
};

// Whether an entry with this outcome is a drawing of the list that was reached and not converted.
constexpr bool IsFailedOutcome(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::kNotJww:
    case EntryOutcome::kNotReached:
    case EntryOutcome::kConverted:
    case EntryOutcome::kDuplicate:
    case EntryOutcome::kRestored:
    case EntryOutcome::kRestorable:
      return false;
    default:
      return true;
  }
}

// Why a drawing that cannot be read is not converted.
EntryFailure ReadingFailure(DrawingFailure failure);
// Why a drawing that was read cannot be put in bytes: too large to hold, or not writable as it is.
EntryFailure WritingFailure(DrawingFailure failure);

}  // namespace quorrin
