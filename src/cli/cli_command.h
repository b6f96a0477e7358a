// The commands of quorrin-cli. Each command lives in a file of its own and is listed once in
// commands.cpp; main.cpp parses nothing but the command's name and the global options.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quorrin::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a drawing could not be read or written
constexpr int kExitUsage = 2;

struct Streams {
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  const char* name;
  const char* usage;    // arguments, as shown after the command's name
  const char* summary;  // one line
  int (*run)(const std::vector<std::string>& args, Streams io);
};

const std::vector<Command>& Commands();

// Runs quorrin-cli with the arguments after the program's name.
int RunCli(const std::vector<std::string>& args, Streams io);

// "quorrin-cli: " + message, as one line on the error stream.
void Complain(Streams io, const std::string& message);
// A usage error: the complaint, a pointer to --help, and kExitUsage.
int UsageError(Streams io, const std::string& message);

}  // namespace quorrin::cli
