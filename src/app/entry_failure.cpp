/*
 * Translates the failures of reading and writing a drawing into the run's own causes, and checks
 * at compile time that the failure table can be indexed by enum value.
 */
#include "app/entry_failure.h"

namespace quorrin {

namespace {

constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < kFailureCount; ++i)
    if (static_cast<std::size_t>(kFailureRows[i].failure) != i) return false;
  return true;
}
static_assert(RowsInOrder(), "RowOf finds a failure by its place in the table");

}  // namespace

// Never returns EntryFailure::kNone: even DrawingFailure::kNone comes out as kSourceUnreadable, so
// call it only after a read has failed.
EntryFailure ReadingFailure(DrawingFailure failure) {
  switch (failure) {
    case DrawingFailure::kNone:
    case DrawingFailure::kSystem: return EntryFailure::kSourceUnreadable;
    case DrawingFailure::kNotADrawing: return EntryFailure::kNotADrawing;
    case DrawingFailure::kTooOld: return EntryFailure::kTooOld;
    case DrawingFailure::kDamaged: return EntryFailure::kDamagedDrawing;
    case DrawingFailure::kNoMemory: return EntryFailure::kNoMemory;
  }
  return EntryFailure::kSourceUnreadable;
}

EntryFailure WritingFailure(DrawingFailure failure) {
  return failure == DrawingFailure::kNoMemory ? EntryFailure::kNoMemory : EntryFailure::kUnwritableDrawing;
}

}  // namespace quorrin
