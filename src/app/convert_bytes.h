// The conversion of one drawing held in memory: read from bytes, its part figures dissolved,
// written to bytes, and the output checked (verify_output.h) before it is handed back. For a face
// that has no files of its own, such as the browser's page: where the output goes, and what stood
// there, is the caller's business.
#pragma once

#include <string>
#include <string_view>

#include "app/entry_result.h"
#include "app/verify_output.h"
#include "jww/model.h"

namespace quorrin {

// What a caller keeps from one drawing to the next: the check's read-back drawing and buffers, so
// that a check does not ask the system for fresh memory. Left empty after each conversion; the
// drawing converted is the conversion's own.
struct BytesWorkspace {
  VerifyScratch check;
};

struct ConvertedBytes {
  // The outcome: kConverted, kNotADrawing, kLoadFailed, kExpandFailed, kWriteFailed or
  // kVerifyFailed, with the failure and the reason, the version, the expansion's report, the counts of entities and
  // the times. `source` and `target` are left for the caller.
  EntryResult entry;
  std::string output;  // the checked output; empty unless converted
};

// Never throws: whatever goes wrong with the drawing is its outcome.
ConvertedBytes ConvertBytes(std::string_view source, BytesWorkspace& workspace);

}  // namespace quorrin
