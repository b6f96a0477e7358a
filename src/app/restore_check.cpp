#include "app/restore_check.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/same_values.h"
#include "jww/jww_file.h"

namespace quorrin {

namespace {

// True when the conversion left part figures beyond the fifteenth for a later conversion.
bool FiguresLeftOver(const ExpansionReport& report) {
  return std::any_of(report.figures.begin(), report.figures.end(), [](const FigureReport& f) { return f.fate == FigureFate::kNotDissolvedLimit; });
}

// Why a backup whose conversion fails cannot stand behind the drawing beside it.
RestoreCheck Unconvertible(const EntryResult& e, const std::string& backupName) {
  RestoreCheck c;
  switch (e.failure) {
    case EntryFailure::kNotADrawing:
    case EntryFailure::kTooOld:
      c.failure = EntryFailure::kBackupNotADrawing;
      c.reason = "its backup " + backupName + " is not a drawing this program reads (" + e.reason + ")";
      break;
    case EntryFailure::kDamagedDrawing:
    case EntryFailure::kSourceUnreadable:
      c.failure = EntryFailure::kBackupDamaged;
      c.reason = "its backup " + backupName + " is damaged (" + e.reason + ")";
      break;
    case EntryFailure::kNoMemory:
      c.failure = EntryFailure::kNoMemory;
      c.reason = "its backup " + backupName + " is too large to hold (" + e.reason + ")";
      break;
    default:
      // Nothing converted from it was ever written by this program.
      c.failure = EntryFailure::kChangedSinceConversion;
      c.reason = "it cannot be what converting its backup " + backupName + " wrote: converting that fails (" + e.reason + ")";
      break;
  }
  c.reason += "; the drawing was left as it is";
  return c;
}

// A drawing as read from its bytes, and whether those bytes are all it holds.
struct DrawingAsRead {
  TJwwData drawing;
  bool whole = false;
  std::string why;  // when not
};

// The reader passes over what no drawing holds (reserved bytes, a block stamp's extra bytes) and
// takes a string in any of its spellings, so a comparison of drawings as read would not see those
// bytes: only a file that is exactly what this program writes of the drawing read from it is
// compared by its values, and then nothing in its bytes escapes the comparison.
DrawingAsRead ReadForValues(std::string_view bytes) {
  DrawingAsRead r;
  if (const DrawingResult read = ReadDrawing(r.drawing, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); !read) {
    r.why = "it does not read as a drawing: " + read.message;
    return r;
  }
  const WrittenDrawing again = WriteDrawing(r.drawing, r.drawing.header.version);
  r.whole = again.result && again.bytes == bytes;
  if (!r.whole) r.why = "its bytes are not what this program writes of the drawing they hold: another program saved it";
  return r;
}

// For each entity of the converter's last output, in its drawing order: whether a conversion
// placed it, this one or, for the output of a conversion of an output, an earlier one (`before`:
// the same for the source of the last conversion).
std::vector<bool> PlacedEntities(const DrawingConverter& converter, const std::vector<bool>& before) {
  const std::vector<std::uint32_t> origins = converter.OutputOrigins();
  std::vector<bool> placed(origins.size());
  for (std::size_t i = 0; i < origins.size(); ++i)
    placed[i] = origins[i] == kPlacedEntity || (origins[i] < before.size() && before[origins[i]]);
  return placed;
}

}  // namespace

RestoreCheck CheckAgainstBackup(std::string_view drawing, std::string_view backup, const std::string& backupName, DrawingConverter& converter) {
  RestoreCheck c;
  // Put back already, but for the backup's removal (a run cut off in between): nothing to lose.
  if (drawing == backup) return c;
  EntryResult converted;
  converter.Convert(backup, converted);
  if (converted.outcome != EntryOutcome::kConverted) return Unconvertible(converted, backupName);
  c.version = converted.version;
  // Read only when its bytes are not what a conversion writes.
  std::optional<DrawingAsRead> read;
  TJwwData output;  // the conversion's output, read whole for its values
  std::string difference;
  std::vector<bool> placed = PlacedEntities(converter, {});
  // Each conversion dissolves up to fifteen figures: so many conversions in place at most can have
  // led from the backup to the drawing.
  const std::size_t most = converted.expansion.figures.size() / kMaxPartFigures + 1;
  for (unsigned n = 1;; ++n) {
    if (converter.Output() == drawing) {
      c.conversions = n;
      return c;
    }
    if (!read) read = ReadForValues(drawing);
    if (!read->whole) {
      difference = read->why;
    } else if (!ReadDrawing(output, reinterpret_cast<const std::uint8_t*>(converter.Output().data()), converter.Output().size())) {
      difference = "the output of converting its backup could not be read again";
    } else if (const auto d = FirstValueDifference(read->drawing, output, placed)) {
      // Said of the first conversion, the one that most drawings had.
      if (difference.empty()) difference = "it differs first in " + *d;
    } else {
      c.conversions = n;
      c.sameValues = true;
      return c;
    }
    if (n >= most || !FiguresLeftOver(converted.expansion)) break;
    const std::string output = converter.Output();  // the next conversion's source, apart from its output
    EntryResult again;
    converter.Convert(output, again);
    if (again.outcome != EntryOutcome::kConverted || converter.Output() == output) break;
    converted = std::move(again);
    placed = PlacedEntities(converter, placed);
  }
  c.failure = EntryFailure::kChangedSinceConversion;
  c.reason = "it is not what converting its backup " + backupName + " writes, nor the same drawing value for value (" + difference +
             "): it was changed since its conversion (or was not converted from that backup); the drawing was left as it is";
  return c;
}

RestoreCheck NoBackup(const std::string& backupName) {
  RestoreCheck c;
  c.failure = EntryFailure::kNoBackup;
  c.reason = "no backup: " + backupName + " is not there; nothing to put back";
  return c;
}

RestoreCheck BackupNotAFile(const std::string& backupName, const std::string& what) {
  RestoreCheck c;
  c.failure = EntryFailure::kBackupNotADrawing;
  c.reason = "its backup " + backupName + " is " + what + ", not a drawing; the drawing was left as it is";
  return c;
}

RestoreCheck CheckFoundAgainstBackup(FoundAt drawing, std::string_view drawingBytes, const std::string& drawingName, FoundAt backup,
                                     std::string_view backupBytes, const std::string& backupName, DrawingConverter& converter) {
  if (drawing != FoundAt::kFile) {
    RestoreCheck c;
    c.failure = drawing == FoundAt::kNothing ? EntryFailure::kSourceMissing : EntryFailure::kSourceNotAFile;
    c.reason = drawingName + (drawing == FoundAt::kNothing ? " is not there" : " is not a file") + "; nothing was put back";
    return c;
  }
  if (backup == FoundAt::kNothing) return NoBackup(backupName);
  if (backup == FoundAt::kNotAFile) return BackupNotAFile(backupName, "a folder");
  return CheckAgainstBackup(drawingBytes, backupBytes, backupName, converter);
}

}  // namespace quorrin
