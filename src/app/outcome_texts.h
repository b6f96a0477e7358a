// What became of a drawing, in the windows' words: one short Japanese text per outcome of an
// entry, shown in the progress window under each drawing that was not converted. The command line
// speaks English (OutcomeName and the entry's reason); these texts are the windows' alone.
#pragma once

#include <string>

#include "app/conversion_run.h"

namespace quorrin {

// The outcome in a few Japanese words, UTF-8.
const char* OutcomeText(EntryOutcome outcome);

// What became of the entry in a few Japanese words: its outcome's text, or, for a drawing too
// large for the memory there is, that instead of the outcome's list of likely causes.
const char* EntryText(const EntryResult& entry);

// The progress window's line under a drawing that was not converted: "　失敗：" and its text.
std::string FailureLine(EntryOutcome outcome);
std::string FailureLine(const EntryResult& entry);

}  // namespace quorrin
