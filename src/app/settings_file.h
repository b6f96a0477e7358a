// The settings file: where the two windows stand, the destination choice with its named folder,
// and the folder the open dialog starts in, kept from one start of the program to the next.
//
// Twelve lines, one value each, no key names: a value's meaning is its line number, with CR LF line
// ends (a bare LF reads as well). The text is in code page 932, as the settings files of the
// program's Windows forebears are; a folder that code page 932 cannot hold makes the file UTF-8,
// marked by a byte order mark at its start. The paths (lines 11 and 12) are kept as written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/system_error.h"

namespace quorrin {

struct TSettings {
  // Window places in screen pixels; what a window does with one off every screen is its own affair.
  std::int32_t mainLeft = 192, mainTop = 107;
  std::int32_t progressLeft = 194, progressTop = 107;
  std::int32_t progressWidth = 416, progressHeight = 219;

  // The four exclusive destination options. All four may be off (an old or damaged file):
  // the run then treats the choice as the named folder.
  bool destDesktop = true;
  bool destDocuments = false;
  bool destSourceFolder = false;
  bool destNamedFolder = false;

  std::string namedFolder;  // kept whatever option is chosen
  // Read: the folder the open dialog starts in. Written as it stands: the window sets it to the
  // folder of the files last confirmed in its open dialog, or to empty when the dialog was not
  // confirmed since the start.
  std::string openFolder;

  // Checks one destination option the way an exclusive option does: checking one unchecks the
  // other three; unchecking one changes no other. Option 0 desktop, 1 documents, 2 source folder,
  // 3 named folder.
  void SetDestination(int option, bool checked);

  bool operator==(const TSettings&) const = default;
};

// Reads the settings file. Missing file: the defaults, with openFolder = defaultOpenFolder.
// Lines missing at the end read as empty text, and an empty or malformed number reads as 0. The
// destination lines apply in order through SetDestination, so the last one that reads true decides
// and none stays checked when all four read false. A read error keeps what was applied before it.
TSettings LoadSettings(const std::filesystem::path& path, const std::string& defaultOpenFolder);

// Writes the settings file; the folder is made when it is missing. The old file is replaced only
// once the new one is wholly on the disk. A settings file that is a symbolic link stays one: the
// file it leads to is written. A failure, and nothing written, when the file cannot be written (no
// folder, a read-only folder, a read-only settings file, or a link that leads nowhere or loops,
// each of which is left as it is).
// Callers go on either way: a settings file that cannot be written never stops the program.
SystemResult SaveSettings(const std::filesystem::path& path, const TSettings& settings);

}  // namespace quorrin
