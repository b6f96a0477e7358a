// quorrin-cli run in-process: its exit code and what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_command.h"

namespace quorrin::test {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

inline CliRun Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = cli::RunCli(args, {out, err});
  return {code, out.str(), err.str()};
}

}  // namespace quorrin::test
