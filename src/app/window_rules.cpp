// The window rules shared by both windows.
#include "app/window_rules.h"

#include <filesystem>

#include "app/drawing_names.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "util/utf8.h"

namespace quorrin {

namespace fs = std::filesystem;

const char* const kEmptyListStatus = "変換するファイルを指定して下さい";

namespace {
// The title bar's part that must show on a screen for the window to be found again.
constexpr int kVisibleTitleWidth = 100;
constexpr int kVisibleTitleHeight = 20;

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

// A forward slash counts as well as the preferred separator, so a Windows folder written "C:/in/"
// is not given a second one.
bool EndsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == kSeparator); }
}  // namespace

bool IsListableDrawing(const std::string& path) {
  if (path.empty()) return false;
  const fs::path p = PathFromUtf8(path);
  // The name is tested first, so the disk is asked only about paths with the right extension.
  return HasJwwExtension(p) && KindOfPath(p) == PathKind::kFile;
}

std::vector<std::string> ListableDrawings(const std::vector<std::string>& paths) {
  std::vector<std::string> listed;
  for (const std::string& path : paths)
    if (IsListableDrawing(path)) listed.push_back(path);
  return listed;
}

std::vector<std::size_t> RowsToRemove(const std::vector<bool>& selected) {
  std::vector<std::size_t> rows;
  // The test compares i before lowering it, so the body sees size - 1 down to 0 and an empty
  // selection never enters. Flags {true, false, true} give rows 2, 0.
  for (std::size_t i = selected.size(); i-- > 0;)
    if (selected[i]) rows.push_back(i);
  return rows;
}

std::string WithTrailingSeparator(std::string folder) {
  if (!EndsWithSeparator(folder)) folder += kSeparator;
  return folder;
}

std::string FolderPart(const std::string& file) {
  // As given where the system cannot tell where it is.
  fs::path p = PathFromUtf8(file), absolute;
  if (AbsolutePath(p, absolute)) p = absolute;
  return WithTrailingSeparator(PathToUtf8(p.parent_path()));
}

std::string FolderChoiceStart(const std::string& namedFolder, const std::string& exeFolder) {
  if (!namedFolder.empty() && KindOfPath(PathFromUtf8(namedFolder)) == PathKind::kFolder) return namedFolder;
  return exeFolder;
}

WindowPlace PlaceOnSomeScreen(WindowPlace place, WindowPlace fallback, const std::vector<ScreenRect>& screens) {
  for (const ScreenRect& s : screens) {
    // Overlap of the title bar [place, place + size) with the screen, in 64 bits: a settings file
    // may hold any 32-bit place.
    const long long l = place.left, t = place.top;
    // Both comparisons are strict, so merely touching an edge does not count. For a screen with
    // left 0 and width 1920, a place with left from -99 to 1919 passes.
    const bool across = l < static_cast<long long>(s.left) + s.width && l + kVisibleTitleWidth > s.left;
    const bool down = t < static_cast<long long>(s.top) + s.height && t + kVisibleTitleHeight > s.top;
    if (across && down) return place;
  }
  // An empty screen list also ends here.
  return fallback;
}

void OpenDialogFolder::Confirmed(const std::string& firstFile) {
  start_ = FolderPart(firstFile);
  confirmed_ = start_;
}

CommandLineStart StartFromCommandLine(const std::vector<std::string>& arguments) {
  CommandLineStart start;
  for (const std::string& argument : arguments)
    if (!argument.empty()) start.listed.push_back(argument);
  // Taken from the arguments, not from the listed paths: a single empty argument lists nothing and
  // still closes the program.
  start.closeAfter = !arguments.empty();
  return start;
}

std::string TextToShow(const std::string& text) {
  if (IsUtf8(text)) return text;
  std::string shown;
  // The bound includes size() so that a text ending in '/' gets its empty last part; begin then
  // becomes size() + 1 and the loop ends.
  for (std::size_t begin = 0; begin <= text.size();) {
    // Cutting at '/' cannot split a character: neither UTF-8 nor code page 932 uses that byte
    // inside a multibyte one.
    std::size_t end = text.find('/', begin);
    if (end == std::string::npos) end = text.size();
    const std::string_view part(text.data() + begin, end - begin);
    if (IsUtf8(part)) {
      shown += part;
    } else {
      // Decided for each part alone, so one path may mix UTF-8 and code page 932 names.
      bool lossless = true;
      const std::u16string wide = Cp932ToUtf16(part, &lossless);
      shown += lossless ? Utf16ToUtf8(wide) : ValidUtf8(part);
    }
    if (end < text.size()) shown += '/';
    begin = end + 1;
  }
  return shown;
}

}  // namespace quorrin
