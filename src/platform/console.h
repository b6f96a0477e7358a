// The terminal the command line runs in: arguments as the system hands them over, and output
// shown as UTF-8. On Windows the arguments come as UTF-16 (so that names code page 932 cannot
// hold arrive whole) and the console is switched to UTF-8 while the program runs; elsewhere both
// already are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace quorrin {

// Sets the console's output to UTF-8 for the life of the object and puts back what was there.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  unsigned previous_ = 0;
};

// The program's arguments after its name, as UTF-8.
std::vector<std::string> ArgumentsUtf8(int argc, char** argv);
std::vector<std::string> ArgumentsUtf8(int argc, wchar_t** argv);

}  // namespace quorrin
