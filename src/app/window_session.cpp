// The main window's handlers and the run as a window drives it.
#include "app/window_session.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "app/conversion_run.h"
#include "app/pause.h"
#include "app/restore_run.h"
#include "app/run_texts.h"
#include "platform/path_text.h"
#include "platform/paths.h"

namespace quorrin {

namespace fs = std::filesystem;

// How a run reports to a window: the progress window lists each drawing as it is taken up, with
// the reason under each one that was not converted and a note under each one converted with part
// figures left as blocks, the status line changes at once, and the window processes its messages
// in the pause after each drawing is shown, once after each drawing is done, and all through a
// wait for a folder that another run holds. Esc is asked for at the top of each entry and during
// such a wait. The progress window is hidden at the end only when every drawing came through
// whole: otherwise it stays, so that the reasons and notes can be read.
class WindowRunObserver : public RunObserver {
 public:
  WindowRunObserver(WindowFace& face, bool& abortRequested) : face_(face), abortRequested_(abortRequested) {}

  void RunStarting(const ResolvedDestination&) override { face_.ShowProgress(); }
  void ShowFile(const std::string& source) override { face_.AppendProgressLine(source); }
  void Pause(std::uint32_t ms) override { PauseWithMessages(ms, [this] { face_.ProcessMessages(); }); }
  void SetStatus(const std::string& text) override { face_.SetStatus(text); }
  bool StopRequested() override {
    if (face_.IsEscDown()) abortRequested_ = true;
    return abortRequested_;
  }
  // While an entry waits for a folder that another run holds: the window goes on processing its
  // messages, and Esc or a close request stops the run there as in any pause.
  bool KeepWaiting() {
    face_.ProcessMessages();
    return !StopRequested();
  }
  void AfterFile(const EntryResult& entry) override {
    const std::vector<std::string> lines = LinesUnder(entry);
    for (const std::string& line : lines) face_.AppendProgressLine(line);
    if (!lines.empty()) ++withLines_;
    face_.ProcessMessages();
  }
  void RunEnding() override {
    if (withLines_ == 0) face_.HideProgress();
  }
  // A drawing was shown with a line under it (why it was not converted, or part figures left).
  bool LeftLines() const { return withLines_ > 0; }

 private:
  WindowFace& face_;
  bool& abortRequested_;
  std::size_t withLines_ = 0;  // drawings with lines under them
};


WindowSession::WindowSession(WindowSessionSetup setup, WindowFace& face) : setup_(std::move(setup)), face_(face) {}

WindowSession::~WindowSession() = default;

TSettings WindowSession::CurrentSettings() const {
  TSettings s;
  const WindowPlaces places = face_.Places();
  s.mainLeft = places.mainLeft;
  s.mainTop = places.mainTop;
  s.progressLeft = places.progress.left;
  s.progressTop = places.progress.top;
  s.progressWidth = places.progress.width;
  s.progressHeight = places.progress.height;
  s.destDesktop = face_.Checked(kDestinationOptions[0]);
  s.destDocuments = face_.Checked(kDestinationOptions[1]);
  s.destSourceFolder = face_.Checked(kDestinationOptions[2]);
  s.destNamedFolder = face_.Checked(kDestinationOptions[3]);
  s.namedFolder = face_.NamedFolderText();
  // Empty when the open dialog was not confirmed since the start: the next start then opens it in
  // the platform's default folder.
  s.openFolder = openFolder_.ForSettings();
  return s;
}

void WindowSession::ApplySettings(const TSettings& settings) {
  const TSettings first;
  const std::vector<ScreenRect> screens = face_.Screens();
  const WindowPlace main = PlaceOnSomeScreen({settings.mainLeft, settings.mainTop}, {first.mainLeft, first.mainTop}, screens);
  const WindowPlace progress = PlaceOnSomeScreen({settings.progressLeft, settings.progressTop},
                                                 {first.progressLeft, first.progressTop}, screens);
  face_.SetPlaces({main.left, main.top, {progress.left, progress.top, settings.progressWidth, settings.progressHeight}});
  // Set one by one, without the exclusivity of a click: the settings may have all four off.
  const bool checked[] = {settings.destDesktop, settings.destDocuments, settings.destSourceFolder, settings.destNamedFolder};
  for (std::size_t i = 0; i < kDestinationOptions.size(); ++i) face_.SetChecked(kDestinationOptions[i], checked[i]);
  face_.SetNamedFolderText(settings.namedFolder);
  openFolder_.Loaded(settings.openFolder);
}

void WindowSession::SetRunControlsEnabled(bool enabled) {
  for (const ControlDesign& c : kMainWindowControls)
    if (c.Has(kLockedDuringRun)) face_.SetEnabled(c.control, enabled);
}

void WindowSession::FirstShown() {
  if (shown_) return;
  shown_ = true;
  converting = false;
  abortRequested = false;
  if (!setup_.settingsPath.empty()) ApplySettings(LoadSettings(setup_.settingsPath, setup_.exeFolder));
  else openFolder_.Loaded(setup_.exeFolder);

  face_.ClearList();
  const CommandLineStart start = StartFromCommandLine(setup_.commandLine);
  for (const std::string& path : start.listed) face_.AppendListEntry(path);
  const bool finished = start.listed.empty() || RunConversion();
  if (!start.closeAfter || !finished) return;  // after a run that an error ended, the window stays with its message
  // A drawing that was not converted, a destination that is missing, or part figures left in a
  // drawing, is said in the status line or the progress window: the window stays for it to be
  // read, and closes when the user closes it.
  if (lastRunFellShort_ || lastRunLeftNotes_) face_.ShowWindow();
  else face_.CloseWindow();
}

bool WindowSession::CloseRequested() {
  if (!converting) return true;
  abortRequested = true;
  return false;
}

void WindowSession::Closing() {
  if (closed_) return;
  closed_ = true;
  if (!setup_.settingsPath.empty()) SaveSettings(setup_.settingsPath, CurrentSettings());  // failure changes nothing
  face_.ClearList();
  face_.HideProgress();
}

void WindowSession::FilesDropped(const std::vector<std::string>& paths) {
  if (converting) return;
  for (const std::string& path : ListableDrawings(paths)) face_.AppendListEntry(path);
}

void WindowSession::Clicked(Control control) {
  if (DesignOf(control).kind == ControlKind::kOption) {
    for (Control option : kDestinationOptions) face_.SetChecked(option, option == control);
    return;
  }
  switch (control) {
    case Control::kBrowseButton: return BrowseClicked();
    case Control::kAddButton: return AddClicked();
    case Control::kRemoveButton: return RemoveClicked();
    case Control::kRunButton: return RunClicked();
    case Control::kCloseButton: return CloseClicked();
    case Control::kClearButton: return ClearClicked();
    default: return;
  }
}

void WindowSession::BrowseClicked() {
  if (converting) return;
  const std::optional<std::string> chosen = face_.ChooseFolderFile(FolderChoiceStart(face_.NamedFolderText(), setup_.exeFolder));
  if (!chosen) return;
  face_.SetNamedFolderText(FolderPart(*chosen));
}

void WindowSession::AddClicked() {
  if (converting) return;
  const std::vector<std::string> files = face_.ChooseDrawings(openFolder_.Start());
  if (files.empty()) return;
  // No extension or duplicate check: the run skips what is not a drawing.
  for (const std::string& file : files) face_.AppendListEntry(file);
  openFolder_.Confirmed(files.front());
}

void WindowSession::RemoveClicked() {
  if (converting) return;
  for (std::size_t row : RowsToRemove(face_.ListSelection())) face_.RemoveListEntry(row);
}

void WindowSession::RunClicked() {
  if (converting) return;
  if (face_.ListEntries().empty()) {
    face_.SetStatus(kEmptyListStatus);
    face_.Focus(Control::kAddButton);
    return;
  }
  if (face_.ConfirmRun()) RunConversion();
}

void WindowSession::CloseClicked() { face_.CloseWindow(); }

void WindowSession::ClearClicked() {
  if (converting) return;
  face_.ClearList();
}

void WindowSession::DrawingDoubleClicked() {
  const std::optional<std::string> entry = face_.FocusedListEntry();
  if (!entry || !IsListableDrawing(*entry)) return;
  fs::path absolute;
  face_.OpenInRegisteredProgram(AbsolutePath(PathFromUtf8(*entry), absolute) ? PathToUtf8(absolute) : *entry);
}

bool WindowSession::RunConversion() {
  if (converting || !shown_ || closed_) return false;
  const std::vector<std::string> sources = face_.ListEntries();
  lastRunFellShort_ = false;
  lastRunLeftNotes_ = false;
  return AsRun([&](WindowRunObserver& observer) {
    RunOptions options;
    options.whileWaiting = [&observer] { return observer.KeepWaiting(); };
    const RunResult r = quorrin::RunConversion(sources, DestinationFromSettings(CurrentSettings()), observer, options);
    lastRunFellShort_ = r.failed > 0 || r.destination.missing.has_value();
    lastRunLeftNotes_ = observer.LeftLines();
  });
}

bool WindowSession::RestoreSelected() {
  if (converting || !shown_ || closed_) return false;
  const std::vector<std::string> entries = face_.ListEntries();
  const std::vector<bool> selection = face_.ListSelection();
  std::vector<std::string> drawings;
  for (std::size_t i = 0; i < entries.size() && i < selection.size(); ++i)
    if (selection[i]) drawings.push_back(entries[i]);
  if (drawings.empty()) {
    face_.SetStatus(kNothingToRestoreStatus);
    return false;
  }
  if (!face_.ConfirmRestore()) return false;
  return AsRun([&](WindowRunObserver& observer) { RestoreDrawings(drawings, observer); });
}

bool WindowSession::AsRun(const std::function<void(WindowRunObserver&)>& work) {
  converting = true;
  abortRequested = false;
  SetRunControlsEnabled(false);
  WindowRunObserver observer(face_, abortRequested);
  bool failed = false;
  try {
    work(observer);
  } catch (const std::exception& error) {
    // A run promises not to throw for a file's sake; what is left is the program's own trouble
    // (out of memory): the run's drawings are gone with it, and the user is told.
    failed = true;
    face_.HideProgress();
    face_.SetStatus("");
    face_.ShowError(error.what());
  }
  SetRunControlsEnabled(true);
  converting = false;
  if (failed) face_.ShowWindow();
  return !failed;
}

}  // namespace quorrin
