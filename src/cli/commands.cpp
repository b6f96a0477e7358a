/*
 * Builds the table that ties each command word to its argument line, its summary and the function
 * that runs it.
 */
#include "cli/cli_command.h"

namespace quorrin::cli {

// Declared here rather than in a shared header, so a signature changed at its definition must be
// changed here as well, or the program no longer links.
int RunConvert(const std::vector<std::string>& args, Streams io);
int RunExpand(const std::vector<std::string>& args, Streams io);
int RunInfo(const std::vector<std::string>& args, Streams io);
int RunRender(const std::vector<std::string>& args, Streams io);
int RunResave(const std::vector<std::string>& args, Streams io);

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"convert", "[--dest desktop|documents|source|FOLDER] [--jobs N] [--recursive] [--report FILE.json] FILE...", "dissolve the part figures of each drawing and write it to the destination, backing up what it replaces", RunConvert},
      {"expand", "IN OUT", "dissolve the part figures of a drawing and write it in its own version; says what was done", RunExpand},
      {"info", "[--json] FILE...", "what each drawing holds: version, memo, entities, block definitions, bound images", RunInfo},
      {"render", "[--expand] [--width N] FILE OUT.svg|OUT.png", "draw a drawing as a picture, its blocks resolved, in pen colours; --expand as converted", RunRender},
      {"resave", "IN OUT", "read a drawing and write it back in its own version, unchanged", RunResave},
  };
  return commands;
}

}  // namespace quorrin::cli
