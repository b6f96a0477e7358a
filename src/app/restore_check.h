// Whether a drawing converted in place may be put back as it was: told from its bytes and those of
// its backup ("._JWW") alone, so that the command line, the windows, `info` and the browser's
// page decide alike.
//
// A conversion is a function of its input alone, the same bytes on every system, so a drawing that
// is still what converting its backup writes holds nothing that the backup does not: putting the
// backup back loses nothing. The test is byte for byte; where the bytes differ, the drawing may
// still be what an earlier build wrote, whose placed values differ from today's in their last
// bits: it is then compared with the conversion's output value for value (same_values.h), each
// value exact but for those of the entities the conversion placed, which may differ by the
// rounding of their placement, and only a drawing that is exactly what this program writes of
// what it holds is compared so. A drawing with more part figures than one conversion dissolves
// may have been converted in place more than once (the backup keeps the drawing from before the
// first time), so each further conversion of the output is tried in turn, as long as figures are
// left for it. Anything else (an edit, however small, a drawing converted from another file or
// saved by another program) leaves the drawing as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/convert_drawing.h"
#include "app/entry_failure.h"

namespace quorrin {

struct RestoreCheck {
  // kNone: the drawing may be put back. Else why not: kBackupNotADrawing, kBackupDamaged,
  // kNoMemory (the backup is too large to hold), kChangedSinceConversion.
  EntryFailure failure = EntryFailure::kNone;
  std::string reason;        // for a refusal, in words naming the backup
  unsigned conversions = 0;  // from the backup to the drawing: 0 when the drawing holds the backup's own bytes
  // The same drawing as the conversion's output value for value, not byte for byte (written by an
  // earlier build): what a face says of it is kSameValuesNote.
  bool sameValues = false;
  std::int32_t version = 0;  // the backup's format version, when it reads as a drawing

  bool ok() const { return failure == EntryFailure::kNone; }
};

// What the faces say of a drawing put back, or that would be, because it is its backup's conversion
// value for value.
inline constexpr const char* kSameValuesNote = "the same drawing as its backup's conversion, value for value (written by an earlier build)";

// `drawing` and `backup` are the bytes of NAME.jww and of NAME._JWW, which `backupName` names in
// the reasons. Never throws for the drawings' sake.
RestoreCheck CheckAgainstBackup(std::string_view drawing, std::string_view backup, const std::string& backupName, DrawingConverter& converter);

// The refusals for a backup that is not there, or is there but is no file (a folder, a device).
RestoreCheck NoBackup(const std::string& backupName);
RestoreCheck BackupNotAFile(const std::string& backupName, const std::string& what);

// What stands at a name, as a face that reads the files itself (the browser's page) finds it.
enum class FoundAt { kNothing, kFile, kNotAFile };

// CheckAgainstBackup for such a face: the bytes count only where a file was found.
RestoreCheck CheckFoundAgainstBackup(FoundAt drawing, std::string_view drawingBytes, const std::string& drawingName, FoundAt backup,
                                     std::string_view backupBytes, const std::string& backupName, DrawingConverter& converter);

}  // namespace quorrin
