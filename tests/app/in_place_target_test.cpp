// What is done at the name of a drawing converted in place, from what stands there: the same rules
// for the run's files and for the page.
#include "app/in_place_target.h"

#include <gtest/gtest.h>

#include <string>

namespace quorrin::test {
namespace {

// Pins down the two decisions around replacing a drawing under its own name: which step to take
// before the write, and whether the bytes read back afterwards may stand. Each test walks a table
// and hands the function an EntryResult already marked converted, so a row shows whether the
// outcome is left alone or turned into a failure. Nothing touches the disk; the paths serve only
// as text for the results and reasons.
TEST(DecideInPlace, WhatStandsAtTheNameDecides) {
  struct Case {
    const char* name;
    InPlaceFacts facts;
    InPlaceStep step;
    EntryFailure failure;
    bool unchanged, backupKept;
  };
  // The five flags are positional, in the order the fields are assigned below; the other drawing's
  // name is left empty unless a row is about it.
  const auto facts = [](bool there, bool source, bool output, bool backup, bool taken, const char* other = "") {
    InPlaceFacts f;
    f.targetThere = there;
    f.stillTheSource = source;
    f.holdsOutput = output;
    f.backupThere = backup;
    f.backupTakenInRun = taken;
    f.otherDrawingWithBackup = other;
    return f;
  };
  // Three rows share a target that is still the source with a backup beside it, and differ in one
  // fact each: alone it is kept, taken in this run it is refused, and with another drawing named
  // it is refused too. The row with its output there also has a backup taken in the run, so
  // finding the output must win over that refusal.
  const Case cases[] = {
      {"the file read, no backup: copied aside, then replaced", facts(true, true, false, false, false), InPlaceStep::kCopyAside,
       EntryFailure::kNone, false, false},
      {"a backup from before its first conversion: kept", facts(true, true, false, true, false), InPlaceStep::kKeepBackup, EntryFailure::kNone,
       false, true},
      {"its output there already: nothing to do", facts(true, false, true, true, true), InPlaceStep::kLeave, EntryFailure::kNone, true, false},
      {"gone since it was read", facts(false, false, false, false, false), InPlaceStep::kLeave, EntryFailure::kSourceChanged, false, false},
      {"another file put there since", facts(true, false, false, true, false), InPlaceStep::kLeave, EntryFailure::kSourceChanged, false, false},
      {"its backup made by an earlier drawing of the run", facts(true, true, false, true, true), InPlaceStep::kLeave,
       EntryFailure::kBackupTakenInRun, false, false},
      {"a backup that may be another drawing's", facts(true, true, false, true, false, "/in/a.JWW"), InPlaceStep::kLeave,
       EntryFailure::kBackupOfAnotherDrawing, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryResult e;
    e.outcome = EntryOutcome::kConverted;
    EXPECT_EQ(DecideInPlace(c.facts, "/in/a.jww", "/in/a._JWW", e), c.step);
    EXPECT_EQ(e.failure, c.failure) << e.reason;
    // Without a failure the outcome set above must survive, even for a step that leaves the file
    // alone.
    EXPECT_EQ(e.outcome, c.failure == EntryFailure::kNone ? EntryOutcome::kConverted : OutcomeOf(c.failure));
    EXPECT_EQ(e.unchanged, c.unchanged);
    EXPECT_EQ(e.backupKept, c.backupKept);
    EXPECT_EQ(e.backup, c.backupKept ? "/in/a._JWW" : "");
    if (c.failure != EntryFailure::kNone) {
      EXPECT_NE(e.reason.find("/in/a.jww"), std::string::npos) << "names the drawing: " << e.reason;
    }
  }
}

TEST(CheckWrittenBack, OnlyTheCheckedOutputPasses) {
  const std::string output = "JwwData.the checked output";
  struct Case {
    const char* name;
    std::string written;
    bool passes;
  };
  // The changed byte is index 9, the h of "the", so the length stays equal and a check of sizes
  // alone would let it through.
  const Case cases[] = {
      {"as written", output, true},
      {"cut short", output.substr(0, output.size() - 1), false},
      {"one byte changed", std::string(output).replace(9, 1, "T"), false},
      {"nothing", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryResult e;
    e.outcome = EntryOutcome::kConverted;
    // Set beforehand because the failure's reason has to tell the user where the original is.
    e.backup = "/in/a._JWW";
    CheckWrittenBack(c.written, output, "/in/a.jww", e);
    EXPECT_EQ(e.outcome, c.passes ? EntryOutcome::kConverted : EntryOutcome::kVerifyFailed);
    if (!c.passes) {
      EXPECT_NE(e.reason.find("the original is in /in/a._JWW"), std::string::npos) << e.reason;
    }
  }
}

}  // namespace
}  // namespace quorrin::test
