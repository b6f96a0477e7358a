// The run's words for the windows and the page, UTF-8: the status line as the run goes and at its
// end, and the progress list's line under a drawing that was not converted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/destination.h"
#include "app/entry_failure.h"
#include "app/entry_result.h"

namespace quorrin {

// "バックアップ中(n/N) target" and "変換中(n/N) source".
std::string BackupStatus(std::size_t n, std::size_t count, const std::string& target);
std::string ConvertStatus(std::size_t n, std::size_t count, const std::string& source);
// "待機中(n/N) folder": the entry waits for the folder, where another run replaces files.
std::string WaitStatus(std::size_t n, std::size_t count, const std::string& folder);
// "変換完了(N)", and " 失敗(k)" after it when k entries failed.
std::string DoneStatus(std::size_t count, std::size_t failed = 0);
extern const char* const kStoppedStatus;  // "変換を中断しました(ESC)"
// The end text of a run that converted nothing because the folder it was to write into is missing.
std::string MissingFolderStatus(const MissingFolder& missing);

// Restoring: "元に戻し中(n/N) path", in a dry run "確認中(n/N) path".
std::string RestoreStatus(std::size_t n, std::size_t count, const std::string& drawing);
std::string RestoreCheckStatus(std::size_t n, std::size_t count, const std::string& drawing);
// "元に戻しました(N)", and " 失敗(k)" when k drawings were not put back; in a dry run
// "元に戻せます(N)" and " 戻せません(k)".
std::string RestoredStatus(std::size_t restored, std::size_t failed);
std::string RestorableStatus(std::size_t restorable, std::size_t failed);
extern const char* const kRestoreStoppedStatus;  // "元に戻すのを中断しました(ESC)"

// The progress list's line under a drawing that was not converted: "　失敗：" and the words of its
// failure's row.
std::string FailureLine(EntryFailure failure);

// The progress window's line under a drawing converted into a folder whose backup "a._JWW" held
// another drawing: where the copy of what it replaced went instead; empty for any other entry.
std::string BackupBesideLine(const EntryResult& entry);

// How many part figures a drawing converted still holds as blocks, and why: one text per row of
// QUORRIN_FIGURES_LEFT that counts one, "部品図形 3 個は分解していません(1図面に15個まで)"; none when every
// part figure was dissolved.
std::vector<std::string> FiguresLeftTexts(const ExpansionReport& report);

// The lines under a drawing's own line in the windows' progress list and the page's: "　失敗：" and
// why, for one that was not converted; for one converted, "　注意：" and each of FiguresLeftTexts,
// and BackupBesideLine; none for one that came through whole.
std::vector<std::string> LinesUnder(const EntryResult& entry);

}  // namespace quorrin
