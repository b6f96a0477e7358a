// Writes the bundled sample drawing: make_part_figures_sample OUT.jww
#include <fstream>
#include <iostream>

#include "part_figures_sample.h"

// Builds the sample in memory and writes it to the one path given, returning 2 for wrong usage and
// 1 for a failed write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_part_figures_sample OUT.jww\n";
    return 2;
  }
  const std::string bytes = quorrin::sample::PartFiguresSampleBytes();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also sees a late write error.
  out.close();
  if (!out) {
    std::cerr << "make_part_figures_sample: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
