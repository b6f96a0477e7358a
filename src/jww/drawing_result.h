// What became of reading or writing a drawing: whether it worked, what failed, where the drawing
// breaks, and the same in words. A failure of the system (a file that cannot be opened, a full
// disk) is never reported as a damaged drawing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system_error.h"

namespace quorrin {

enum class DrawingFailure {
  kNone,
  kSystem,       // the system refused: opening, reading, writing; see `system`
  kNotADrawing,  // the file does not begin with "JwwData."
  kTooOld,       // a format version before 220
  kDamaged,      // content that is not a drawing of its version: cut short, a count beyond the file, ...
  kNoMemory,     // not enough memory to hold it
};

struct DrawingResult {
  DrawingFailure failure = DrawingFailure::kNone;
  // Where the drawing breaks, for kNotADrawing (0), kTooOld (8: the version) and kDamaged.
  std::uint64_t offset = 0;
  SystemErrorKind system = SystemErrorKind::kNone;  // for kSystem
  std::string message;  // in words, e.g. "cut short in a line 3 of the entity list (at byte 18204)"

  bool ok() const { return failure == DrawingFailure::kNone; }
  explicit operator bool() const { return ok(); }
};

// The 8 bytes every drawing begins with.
inline constexpr char kJwwSignature[] = "JwwData.";
inline constexpr std::size_t kJwwSignatureSize = 8;

}  // namespace quorrin
