// What became of a drawing, in the windows' words: one short Japanese text per outcome of an
// entry, shown in the progress window under each drawing that was not converted, and one per
// reason part figures are left as blocks, shown under a drawing converted with some of them left.
// The command line speaks English (OutcomeName, the entry's reason, DescribeFate); these texts are
// the windows' and the page's.
#pragma once

#include <string>
#include <vector>

#include "app/conversion_run.h"

namespace quorrin {

// The outcome in a few Japanese words, UTF-8.
const char* OutcomeText(EntryOutcome outcome);

// Why the entry was not converted: its outcome's text, or a closer one where the failure has it.
const char* FailureText(const EntryResult& entry);

// The progress window's line under a drawing that was not converted: "　失敗：" and its text.
std::string FailureLine(EntryOutcome outcome);

// How many part figures a drawing converted still holds as blocks, and why: one text per reason,
// "部品図形 3 個は分解していません(1図面に15個まで)"; none when every part figure was dissolved.
std::vector<std::string> FiguresLeftTexts(const ExpansionReport& report);

// The progress window's lines under a drawing's own line: "　失敗：" and why for one that was not
// converted; "　注意：" and each of FiguresLeftTexts for one converted with part figures left;
// none for one that came through whole.
std::vector<std::string> LinesUnder(const EntryResult& entry);

}  // namespace quorrin
