// A process of its own for the work folder test: makes its private work folder, leaves a file in
// it, says where, and ends, so that the test can see the folder go with the process.
#include <cstdio>
#include <fstream>

#include "platform/folders.h"
#include "platform/path_text.h"

int main() {
  const std::filesystem::path folder = quorrin::ProcessWorkFolder();
  std::ofstream(folder / "image.bmp") << "data";
  std::printf("work folder: %s\n", quorrin::PathToUtf8(folder).c_str());
  return 0;
}
