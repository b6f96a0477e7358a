// The drawings a command is given: the files named on its command line and, with --recursive, the
// drawings found in the folders named; and each name left out, with why. convert and restore take
// their drawings alike.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_report.h"

namespace quorrin {

struct DrawingsWanted {
  bool recursive = false;
  // What the command does with drawings, for the note on a folder given without --recursive:
  // "convert", "restore".
  std::string_view verb;
  // Of the drawings a walk finds, and of the names it cannot take, those that count: the rest are
  // passed over without a word. Null: all of them.
  std::function<bool(const std::filesystem::path&)> walkTakes;
};

struct NamedDrawings {
  std::vector<std::string> drawings;  // in the order given, a folder's in sorted order
  std::vector<SkippedFile> skipped;   // in the order met
  std::vector<std::string> noneFound;  // the folders given, walked, that hold no drawing that counts
  std::size_t missing = 0;  // not found, or not a file: a fault of the command line
  std::size_t notJww = 0;   // not ending in .jww, or a folder without --recursive
};

NamedDrawings GatherNamedDrawings(const std::vector<std::string>& files, const DrawingsWanted& wanted);

}  // namespace quorrin
