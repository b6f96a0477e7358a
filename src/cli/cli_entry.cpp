// quorrin-cli: the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "platform/memory_hints.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  quorrin::KeepFreedMemoryForReuse();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = quorrin::cli::RunCli(args, {std::cout, std::cerr});
  std::cout.flush();
  return code;
}
