#include "cli/drawing_io.h"

#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/system_error.h"

namespace quorrin::cli {

std::string LoadDrawing(const std::string& path, TJwwData& d, RecordsKept kept) {
  // A device's name opens the device, whatever stands in the folder: refused before anything is asked.
  if (IsReservedPath(PathFromUtf8(path))) return "is " + DescribeSystemError(SystemErrorKind::kReservedName) + ", not a drawing";
  // Asked without opening the file: a pipe named like a drawing would block an open.
  switch (KindOfPath(PathFromUtf8(path))) {
    case PathKind::kMissing: return "no such file";
    case PathKind::kFolder: return "is a folder, not a drawing";
    case PathKind::kOther: return "is not a regular file (a device, a pipe or a socket), not a drawing";
    case PathKind::kFile: break;
  }
  return d.LoadFromFile(path, kept).message;
}

bool LoadOrComplain(const std::string& path, TJwwData& d, Streams io) {
  const std::string why = LoadDrawing(path, d);
  if (!why.empty()) Complain(io, path + ": " + why);
  return why.empty();
}

bool SaveOrComplain(const std::string& path, const TJwwData& d, Streams io) {
  const DrawingResult saved = d.SaveToFile(path, d.header.version);
  if (!saved) Complain(io, path + ": " + saved.message);
  return saved.ok();
}

}  // namespace quorrin::cli
