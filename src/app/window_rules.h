// The small rules both windows follow, apart from any toolkit: which dropped or given paths are
// listed, which rows the remove button takes and in which order, the folder part of a chosen file,
// where the folder choice and the open dialog start, and where a saved window place may stand.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/window_face.h"

namespace quorrin {

// The status line's text when the convert button finds the list empty, UTF-8.
extern const char* const kEmptyListStatus;  // "変換するファイルを指定して下さい"

// A path that may be listed from a drop: not empty, named ".jww" in any case, and a file (not a
// folder) that exists now.
bool IsListableDrawing(const std::string& path);

// The listable paths among those dropped, in their order; duplicates stay.
std::vector<std::string> ListableDrawings(const std::vector<std::string>& paths);

// The rows the remove button takes, from the last to the first, so that removing one does not move
// the rows still to be removed.
std::vector<std::size_t> RowsToRemove(const std::vector<bool>& selected);

// The folder of a file, absolute, with the system's separator at its end: "/in/a.jww" -> "/in/".
std::string FolderPart(const std::string& file);

// A text that holds paths (a list entry, a status line), as a window shows it: UTF-8 as it stands.
// On a system whose names are bytes, a name that is not UTF-8 (code page 932, as a disk written
// by Windows holds it) is shown, part by part between the separators, in code page 932 where its
// bytes are that, else with U+FFFD for each byte that is neither: the window never shows nothing,
// and the list keeps the name itself.
std::string TextToShow(const std::string& text);

// The folder itself, ending with the system's separator (added when missing).
std::string WithTrailingSeparator(std::string folder);

// Where the folder choice starts: the named folder when it names an existing folder, else the
// program's folder.
std::string FolderChoiceStart(const std::string& namedFolder, const std::string& exeFolder);

// The place itself when a window's title bar there would show on one of the screens; otherwise the
// window's first place, so that it is not left out of reach.
struct WindowPlace {
  int left = 0, top = 0;
  bool operator==(const WindowPlace&) const = default;
};
WindowPlace PlaceOnSomeScreen(WindowPlace place, WindowPlace fallback, const std::vector<ScreenRect>& screens);

// The folder the open dialog starts in, and the one the settings keep (line 12): the settings'
// folder at first; once the dialog is confirmed, the folder of the first file chosen. The settings
// keep only a folder confirmed since the start, empty otherwise.
class OpenDialogFolder {
 public:
  void Loaded(const std::string& fromSettings) { start_ = fromSettings; }
  void Confirmed(const std::string& firstFile);
  const std::string& Start() const { return start_; }
  const std::string& ForSettings() const { return confirmed_; }

 private:
  std::string start_;
  std::string confirmed_;
};

// What the start with command-line arguments does: every argument that names anything (all but
// empty ones) is listed, as the system gave it, and converted at once, without a question; with
// any argument at all the program closes afterwards. So a drawing that cannot be converted (no
// such file, a pipe, a folder named .jww) is shown failed with its reason, as any entry of the
// list, rather than left out unseen; a name that does not end in ".jww" is passed over by the
// run, as in the list.
struct CommandLineStart {
  std::vector<std::string> listed;
  bool closeAfter = false;
};
CommandLineStart StartFromCommandLine(const std::vector<std::string>& arguments);

}  // namespace quorrin
