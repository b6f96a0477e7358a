// quorrin-cli: the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "platform/console.h"
#include "platform/memory_hints.h"

namespace {

int Run(const std::vector<std::string>& args) {
  std::ios::sync_with_stdio(false);
  quorrin::KeepFreedMemoryForReuse();
  const quorrin::Utf8Console console;
  const int code = quorrin::cli::RunCli(args, {std::cout, std::cerr});
  std::cout.flush();
  return code;
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over as UTF-16; a narrow main would see them in the ANSI code page.
int wmain(int argc, wchar_t** argv) { return Run(quorrin::ArgumentsUtf8(argc, argv)); }
#else
int main(int argc, char** argv) { return Run(quorrin::ArgumentsUtf8(argc, argv)); }
#endif
