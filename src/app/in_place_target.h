// A drawing converted in place, its output about to replace the very file that was read: what is
// done at its name follows from what stands there. The run's file conversion (convert_file.h) and
// the page, which writes into a folder the user chose with the browser's own file operations, find
// the facts each in its own way and decide by these rules alone.
#pragma once

#include <string>
#include <string_view>

#include "app/entry_result.h"

namespace quorrin {

struct InPlaceFacts {
  bool targetThere = false;     // a file stands at the drawing's name
  bool stillTheSource = false;  // it is the file that was read: nothing replaced or rewrote it since
  bool holdsOutput = false;     // it holds the checked output already (converted before)
  bool backupThere = false;     // a file stands at the backup's name
  // An earlier entry of the run made or kept that backup (on a disk that tells case apart, two
  // names that differ in the case of ".jww" share it).
  bool backupTakenInRun = false;
  // Another drawing beside this one whose name backs up to the same file, where one stands (that
  // backup may be the other's); empty when none does.
  std::string otherDrawingWithBackup;
};

enum class InPlaceStep {
  kLeave,       // nothing is written: the drawing holds its output already, or the entry is refused
  kCopyAside,   // what stands at the name is copied to the backup first, then replaced
  kKeepBackup,  // replaced; the backup beside it holds the drawing from before its first conversion
};

// Decides, and says so in the entry: unchanged, refused with its failure, or the backup kept.
// `target` and `backup` name the drawing and its backup in the reasons.
InPlaceStep DecideInPlace(const InPlaceFacts& facts, const std::string& target, const std::string& backup, EntryResult& e);

// The output written at the name, read back as `written`: converted when it is the checked output,
// its check failed otherwise.
void CheckWrittenBack(std::string_view written, std::string_view output, const std::string& target, EntryResult& e);

}  // namespace quorrin
