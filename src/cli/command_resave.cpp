// resave IN OUT: read a drawing and write it back in its own version, without expanding
// anything, so that a user can see that a drawing survives the round trip.
#include "cli/cli_command.h"
#include "cli/drawing_io.h"

namespace quorrin::cli {

int RunResave(const Arguments& args, Streams io) {
  const std::vector<std::string>& files = args.operands;
  if (files.size() != 2) return UsageError(io, "resave takes two files: IN OUT");
  TJwwData d;
  if (!LoadOrComplain(files[0], d, io)) return kExitFailed;
  return SaveOrComplain(files[1], d, io) ? kExitOk : kExitFailed;
}

}  // namespace quorrin::cli
