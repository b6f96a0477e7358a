// The main window's handlers and the run as a window drives it.
#include "app/window_session.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "app/conversion_run.h"
#include "app/outcome_texts.h"
#include "app/pause.h"
#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

// How a run reports to a window: the progress window lists each drawing as it is taken up, with
// the reason under each one that was not converted, the status line changes at once, and the
// window processes its messages in the pause after each drawing is shown and once after each
// drawing is done. Esc is asked for at the top of each entry. The progress window is hidden at the
// end only when every drawing came through: otherwise it stays, so that the reasons can be read.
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
  void AfterFile(const EntryResult& entry) override {
    if (entry.Failed()) {
      ++failures_;
      face_.AppendProgressLine(FailureLine(entry));
    }
    face_.ProcessMessages();
  }
  void RunEnding() override {
    if (failures_ == 0) face_.HideProgress();
  }

 private:
  WindowFace& face_;
  bool& abortRequested_;
  std::size_t failures_ = 0;
};

}  // namespace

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
  for (const ControlDesign& c : kForm1Controls)
    if (c.Has(kLockedDuringRun)) face_.SetEnabled(c.control, enabled);
}

void WindowSession::FormShow() {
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
  // A drawing that was not converted, or a destination that is missing, is said in the status line
  // and the progress window: the window stays for it to be read, and closes when the user closes it.
  if (lastRunFellShort_) face_.ShowWindow();
  else face_.CloseWindow();
}

bool WindowSession::FormCloseQuery() {
  if (!converting) return true;
  abortRequested = true;
  return false;
}

void WindowSession::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (!setup_.settingsPath.empty()) SaveSettings(setup_.settingsPath, CurrentSettings());  // failure changes nothing
  face_.ClearList();
  face_.HideProgress();
}

void WindowSession::WMDropFiles(const std::vector<std::string>& paths) {
  if (converting) return;
  for (const std::string& path : ListableDrawings(paths)) face_.AppendListEntry(path);
}

void WindowSession::Clicked(Control control) {
  if (DesignOf(control).kind == ControlKind::kOption) {
    for (Control option : kDestinationOptions) face_.SetChecked(option, option == control);
    return;
  }
  switch (control) {
    case Control::kButton1: return Button1Click();
    case Control::kButton2: return Button2Click();
    case Control::kButton3: return Button3Click();
    case Control::kButton4: return Button4Click();
    case Control::kButton5: return Button5Click();
    case Control::kButton6: return Button6Click();
    default: return;
  }
}

void WindowSession::Button1Click() {
  if (converting) return;
  const std::optional<std::string> chosen = face_.ChooseFolderFile(FolderChoiceStart(face_.NamedFolderText(), setup_.exeFolder));
  if (!chosen) return;
  face_.SetNamedFolderText(FolderPart(*chosen));
}

void WindowSession::Button2Click() {
  if (converting) return;
  const std::vector<std::string> files = face_.ChooseDrawings(openFolder_.Start());
  if (files.empty()) return;
  // No extension or duplicate check: the run skips what is not a drawing.
  for (const std::string& file : files) face_.AppendListEntry(file);
  openFolder_.Confirmed(files.front());
}

void WindowSession::Button3Click() {
  if (converting) return;
  for (std::size_t row : RowsToRemove(face_.ListSelection())) face_.RemoveListEntry(row);
}

void WindowSession::Button4Click() {
  if (converting) return;
  if (face_.ListEntries().empty()) {
    face_.SetStatus(kEmptyListStatus);
    face_.Focus(Control::kButton2);
    return;
  }
  if (face_.ConfirmRun()) RunConversion();
}

void WindowSession::Button5Click() { face_.CloseWindow(); }

void WindowSession::Button6Click() {
  if (converting) return;
  face_.ClearList();
}

void WindowSession::ListBox1DblClick() {
  const std::optional<std::string> entry = face_.FocusedListEntry();
  if (!entry || !IsListableDrawing(*entry)) return;
  std::error_code ec;
  const fs::path absolute = fs::absolute(PathFromUtf8(*entry), ec);
  face_.OpenInRegisteredProgram(ec ? *entry : PathToUtf8(absolute));
}

bool WindowSession::RunConversion() {
  if (converting || !shown_ || closed_) return false;
  converting = true;
  abortRequested = false;
  SetRunControlsEnabled(false);

  const std::vector<std::string> sources = face_.ListEntries();
  WindowRunObserver observer(face_, abortRequested);
  bool failed = false;
  lastRunFellShort_ = false;
  try {
    const RunResult r = quorrin::RunConversion(sources, DestinationFromSettings(CurrentSettings()), observer);
    lastRunFellShort_ = r.failed > 0 || r.destination.missing.has_value();
  } catch (const std::exception& error) {
    // The run promises not to throw for a file's sake; what is left is the program's own trouble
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
