// The commands of quorrin-cli, each declared once in commands.cpp: its name, its options, its
// operands and its help. The parser (command_line.cpp), the usage lines and the help texts
// (command_help.cpp) are all made from these declarations; a command's own file holds its handler,
// which is handed the arguments parsed.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a drawing could not be read or written
constexpr int kExitUsage = 2;

struct Streams {
  std::ostream& out;
  std::ostream& err;
};

// One line of an option's help: the value as written after the option ("N", "desktop"; empty for
// a switch), and what the option does with it.
struct OptionHelp {
  std::string_view value;
  std::string_view text;
};

// A value that must be a whole number within bounds; `of` names what it counts ("pixels"), or is
// empty.
struct WholeNumber {
  long long least = 0;
  long long most = 0;
  std::string_view of;
};

struct CommandOption {
  std::string_view name{};            // given as --NAME
  std::string_view needs{};           // what its value is, as "--NAME needs ..." says; empty: a switch, which takes none
  std::optional<WholeNumber> number{};  // the value must be this whole number
  std::vector<OptionHelp> help{};     // a line per value it names; the usage shows them joined by "|"

  bool TakesValue() const { return !needs.empty(); }
};

struct Command;

// A command's arguments as the parser found them. Asking about an option the command does not
// declare is a fault of the program (std::logic_error), not of its user.
struct Arguments {
  const Command* command = nullptr;
  std::map<std::string, std::string, std::less<>> given;  // option name -> its value (the last given; "" for a switch)
  std::vector<std::string> operands;                      // in their order, "--" taken out

  bool Has(std::string_view option) const;
  // The option's value; nullptr when it was not given.
  const std::string* Value(std::string_view option) const;
  // A whole-number option's value (checked against its bounds already), or `otherwise`.
  long long NumberOr(std::string_view option, long long otherwise) const;
};

struct Command {
  std::string_view name{};
  std::string_view operands{};  // as the usage shows them after the options: "FILE...", "IN OUT"
  std::string_view summary{};   // one line, in the program's list of commands
  std::string_view about{};     // the command's help before its options: whole lines
  std::string_view notes{};     // its help after the options: whole lines, or empty
  std::vector<CommandOption> options{};
  int (*run)(const Arguments& args, Streams io) = nullptr;
};

const std::vector<Command>& Commands();
const Command* FindCommand(std::string_view name);

// Runs quorrin-cli with the arguments after the program's name.
int RunCli(const std::vector<std::string>& args, Streams io);

// Parses args (those after the command's name) by the command's declaration and hands them to
// run; or, asked for it, prints the command's help; or says what is wrong with them (kExitUsage).
int RunParsed(const Command& command, const std::vector<std::string>& args, Streams io,
              const std::function<int(const Arguments&)>& run);

// "quorrin-cli: " + message, as one line on the error stream.
void Complain(Streams io, const std::string& message);
// A usage error: the complaint, a pointer to --help, and kExitUsage.
int UsageError(Streams io, const std::string& message);

}  // namespace quorrin::cli
