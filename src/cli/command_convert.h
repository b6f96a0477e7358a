// convert: the conversion run from a terminal.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/named_drawings.h"
#include "cli/cli_command.h"

namespace quorrin::cli {

constexpr int kExitStopped = 130;  // the run was stopped by Ctrl-C

// What the command takes from its surroundings; RunConvert fills it from the running executable.
struct ConvertSetup {
  std::filesystem::path settingsPath;  // the window's settings, read for the destination and never written; empty: none
  std::string exeFolder;               // the open dialog's folder when there is no settings file
};

// Says what of the names given was left out: each name skipped, with why, on the error stream, and
// each folder walked that held none, after `noneFound` ("No .jww files in").
void SayLeftOut(Streams io, const NamedDrawings& named, std::string_view noneFound);

// convert with the arguments after its name, read by its declaration, and the given surroundings.
int RunConvertWith(const std::vector<std::string>& args, Streams io, const ConvertSetup& setup);

}  // namespace quorrin::cli
