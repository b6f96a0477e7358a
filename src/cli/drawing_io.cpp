#include "cli/drawing_io.h"

#include <utility>

#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/system_error.h"

namespace quorrin::cli {

namespace {

DrawingResult Refused(SystemErrorKind kind, std::string words) {
  DrawingResult r;
  r.failure = DrawingFailure::kSystem;
  r.system = kind;
  r.message = std::move(words);
  return r;
}

}  // namespace

DrawingResult LoadDrawing(const std::string& path, TJwwData& d, RecordsKept kept) {
  // A device's name opens the device, whatever stands in the folder: refused before anything is asked.
  if (IsReservedPath(PathFromUtf8(path)))
    return Refused(SystemErrorKind::kReservedName, "is " + DescribeSystemError(SystemErrorKind::kReservedName) + ", not a drawing");
  // Asked without opening the file: a pipe named like a drawing would block an open.
  switch (KindOfPath(PathFromUtf8(path))) {
    case PathKind::kMissing: return Refused(SystemErrorKind::kNotFound, "no such file");
    case PathKind::kFolder: return Refused(SystemErrorKind::kIsFolder, "is a folder, not a drawing");
    case PathKind::kOther: return Refused(SystemErrorKind::kNotAFile, "is not a regular file (a device, a pipe or a socket), not a drawing");
    case PathKind::kFile: break;
  }
  return d.LoadFromFile(path, kept);
}

bool LoadOrComplain(const std::string& path, TJwwData& d, Streams io) {
  const DrawingResult loaded = LoadDrawing(path, d);
  if (!loaded) Complain(io, path + ": " + loaded.message);
  return loaded.ok();
}

bool SaveOrComplain(const std::string& path, const TJwwData& d, Streams io) {
  const DrawingResult saved = d.SaveToFile(path, d.header.version);
  if (!saved) Complain(io, path + ": " + saved.message);
  return saved.ok();
}

}  // namespace quorrin::cli
