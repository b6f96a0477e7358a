// The usage lines and the help texts of quorrin-cli, made from the commands' declarations.
#pragma once

#include <iosfwd>
#include <string>

#include "cli/cli_command.h"

namespace quorrin::cli {

// What follows the command's name in its usage: "[--expand] [--width N] FILE OUT.svg|OUT.png".
std::string UsageOf(const Command& command);

// quorrin-cli --help: every command with its usage and summary, the program's own options, and
// the rules every command's options follow.
void PrintProgramHelp(std::ostream& out);

// quorrin-cli COMMAND --help.
void PrintCommandHelp(std::ostream& out, const Command& command);

}  // namespace quorrin::cli
