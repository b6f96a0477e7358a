/*
 * Turns the program's arguments into an exit code: help and version are answered here, and any
 * other first word is looked up among the declared commands, whose code runs through RunParsed
 * with the remaining arguments.
 */
#include <ostream>

#include "cli/cli_command.h"
#include "cli/command_help.h"
#include "cli/version.h"

namespace quorrin::cli {

// std::endl flushes, so the message is out before the work goes on.
void Complain(Streams io, const std::string& message) { io.err << "quorrin-cli: " << message << std::endl; }

int UsageError(Streams io, const std::string& message) {
  Complain(io, message + " (see quorrin-cli --help)");
  return kExitUsage;
}

// The first argument names the command, or asks for the program's help or version; the command's
// declaration reads the rest.
int RunCli(const std::vector<std::string>& args, Streams io) {
  if (args.empty()) return UsageError(io, "no command given");
  const std::string& first = args.front();
  if (first == "--help" || first == "-h" || first == "help") {
    PrintProgramHelp(io.out);
    return kExitOk;
  }
  if (first == "--version") {
    io.out << "quorrin-cli " << kVersion << '\n';
    return kExitOk;
  }
  if (const Command* c = FindCommand(first))
    return RunParsed(*c, {args.begin() + 1, args.end()}, io, [&](const Arguments& parsed) { return c->run(parsed, io); });
  // A lone "-" is not taken for an option and ends as an unknown command.
  if (first.size() > 1 && first[0] == '-') return UsageError(io, "unknown option \"" + first + "\"");
  return UsageError(io, "unknown command \"" + first + "\"");
}

}  // namespace quorrin::cli
