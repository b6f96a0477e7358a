// Loading and saving drawings for the commands, with a one-line reason naming the file.
#pragma once

#include <string>

#include "cli/cli_command.h"
#include "jww/model.h"

namespace quorrin::cli {

// Reads the drawing at path into d (with the records `kept`); a failure's message says why,
// without the path.
DrawingResult LoadDrawing(const std::string& path, TJwwData& d, RecordsKept kept = RecordsKept::kAll);

// Loads; on failure complains "PATH: reason" and returns false.
bool LoadOrComplain(const std::string& path, TJwwData& d, Streams io);

// Saves in the drawing's own version; on failure complains "PATH: reason" and returns false.
bool SaveOrComplain(const std::string& path, const TJwwData& d, Streams io);

}  // namespace quorrin::cli
