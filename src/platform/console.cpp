// Arguments as UTF-8, on every system.
#include <filesystem>

#include "platform/console.h"
#include "platform/path_text.h"

namespace quorrin {

// With argc 0 the range starts and ends at argv, giving an empty list; otherwise it starts past
// the program's name.
std::vector<std::string> ArgumentsUtf8(int argc, char** argv) { return std::vector<std::string>(argv + (argc > 0), argv + argc); }

std::vector<std::string> ArgumentsUtf8(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(PathToUtf8(std::filesystem::path(std::wstring(argv[i]))));
  return args;
}

}  // namespace quorrin
