/*
 * Turns the first argument into a help text, a version line or a call of the matching entry in the
 * command table, and passes that command's exit code back. The help text is built from the same
 * table, so a command added there shows up in both. Complaints go to the error stream, and usage
 * errors share one exit code.
 */
#include <iostream>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/version.h"

namespace quorrin::cli {

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: quorrin-cli COMMAND [ARGUMENTS]\n"
         "Reads, converts and writes JWW drawings; dissolves SXF part figures.\n\n"
         "Commands:\n";
  for (const Command& c : Commands()) out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
  out << "\nOptions:\n"
         "  --help       show this text\n"
         "  --version    show the program's version\n\n"
         "Exit codes: 0 success, 1 a drawing could not be read or written, 2 usage error,\n"
         "130 a conversion stopped by Ctrl-C.\n";
}

}  // namespace

void Complain(Streams io, const std::string& message) { io.err << "quorrin-cli: " << message << std::endl; }

int UsageError(Streams io, const std::string& message) {
  Complain(io, message + " (see quorrin-cli --help)");
  return kExitUsage;
}

int RunCli(const std::vector<std::string>& args, Streams io) {
  if (args.empty()) return UsageError(io, "no command given");
  const std::string& first = args.front();
  if (first == "--help" || first == "-h" || first == "help") {
    PrintHelp(io.out);
    return kExitOk;
  }
  if (first == "--version") {
    io.out << "quorrin-cli " << kVersion << '\n';
    return kExitOk;
  }
  // The command gets the arguments without its own name; the check for an empty list above keeps
  // begin() + 1 valid.
  for (const Command& c : Commands())
    if (first == c.name) return c.run({args.begin() + 1, args.end()}, io);
  return UsageError(io, "unknown command \"" + first + "\"");
}

}  // namespace quorrin::cli
