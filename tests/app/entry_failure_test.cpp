// The run's vocabulary: every failure cause has a token of its own for the report, words of its own
// in English and in Japanese, and the outcome its row gives it; the windows' line under a drawing
// is its cause's Japanese words.
#include "app/entry_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/run_texts.h"

namespace quorrin::test {
namespace {

TEST(EntryFailure, EachCauseHasTokenWordsAndTextsOfItsOwn) {
  std::map<std::string, std::string> tokens, english, japanese;
  for (std::size_t i = 1; i < kFailureCount; ++i) {
    const EntryFailure f = static_cast<EntryFailure>(i);
    const std::string token = FailureName(f);
    SCOPED_TRACE(token);
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(token.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string::npos) << "a token is lower case words and hyphens";
    EXPECT_FALSE(std::string(FailureWords(f)).empty());
    EXPECT_FALSE(std::string(FailureText(f)).empty());
    for (auto* seen : {&tokens, &english, &japanese}) {
      const std::string words = seen == &tokens ? token : seen == &english ? FailureWords(f) : FailureText(f);
      const auto [it, added] = seen->emplace(words, token);
      EXPECT_TRUE(added) << "\"" << words << "\" says " << it->second << " too";
    }
    EXPECT_EQ(FailureLine(f), std::string("　失敗：") + FailureText(f));
    // A cause is never an outcome that counts as done.
    EXPECT_NE(OutcomeOf(f), EntryOutcome::kConverted);
    EXPECT_NE(OutcomeOf(f), EntryOutcome::kRestored);
  }
  EXPECT_EQ(OutcomeOf(EntryFailure::kNone), EntryOutcome::kConverted);
  EXPECT_STREQ(FailureName(EntryFailure::kNone), "");
}

// The report's tokens are read by programs: they stay what they were.
TEST(EntryFailure, ReportTokensAndOutcomesStayAsProgramsReadThem) {
  const struct {
    EntryFailure failure;
    const char* token;
    EntryOutcome outcome;
  } cases[] = {
      {EntryFailure::kNotJww, "not-jww", EntryOutcome::kNotJww},
      {EntryFailure::kListedTwice, "listed-twice", EntryOutcome::kDuplicate},
      {EntryFailure::kDamagedDrawing, "damaged-drawing", EntryOutcome::kLoadFailed},
      {EntryFailure::kReadOnlyTarget, "read-only-target", EntryOutcome::kTargetNotWritable},
      {EntryFailure::kFolderBusy, "folder-busy", EntryOutcome::kTargetInUse},
      {EntryFailure::kCheckFailed, "check-failed", EntryOutcome::kVerifyFailed},
      {EntryFailure::kSourceChanged, "source-changed", EntryOutcome::kSourceChanged},
      {EntryFailure::kUnexpected, "unexpected-error", EntryOutcome::kLoadFailed},
      {EntryFailure::kChangedSinceConversion, "changed-since-conversion", EntryOutcome::kChangedSinceConversion},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(FailureName(c.failure), c.token);
    EXPECT_EQ(OutcomeOf(c.failure), c.outcome) << c.token;
  }
  std::set<std::string> outcomes;
  for (std::size_t i = 0; i < kOutcomeCount; ++i) EXPECT_TRUE(outcomes.insert(OutcomeName(static_cast<EntryOutcome>(i))).second);
  EXPECT_STREQ(OutcomeName(EntryOutcome::kConverted), "converted");
  EXPECT_STREQ(OutcomeName(EntryOutcome::kNotADrawing), "not a drawing");
}

}  // namespace
}  // namespace quorrin::test
