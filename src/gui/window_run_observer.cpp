/*
 * Turns a run's reports into progress lines and status text, and lets Qt handle events after each
 * file and during pauses, so that the windows can repaint and keys arrive.
 */
#include "gui/window_run_observer.h"

#include <QCoreApplication>
#include <QListWidget>

#include "app/pause.h"
#include "gui/form2.h"

namespace quorrin::gui {

namespace {
void ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
}  // namespace

// The progress window and the abort flag are held by reference and must outlive this observer.
TWindowRunObserver::TWindowRunObserver(TForm2& progress, std::function<void(const std::string&)> setStatus,
                                       std::function<bool()> escHeld, bool& abortRequested)
    : progress_(progress), setStatus_(std::move(setStatus)), escHeld_(std::move(escHeld)), abortRequested_(abortRequested) {}

void TWindowRunObserver::RunStarting(const ResolvedDestination&) {
  progress_.show();
  progress_.ListBox1->clear();
}

void TWindowRunObserver::ShowFile(const std::string& source) { progress_.AddLine(QString::fromStdString(source)); }

void TWindowRunObserver::Pause(std::uint32_t ms) { PauseWithMessages(ms, ProcessEvents); }

void TWindowRunObserver::SetStatus(const std::string& text) { setStatus_(text); }

// The flag is the caller's, so it can also be set elsewhere. Once Esc is seen held, it stays set
// after the key is released.
bool TWindowRunObserver::StopRequested() {
  if (escHeld_()) abortRequested_ = true;
  return abortRequested_;
}

void TWindowRunObserver::AfterFile(const EntryResult&) { ProcessEvents(); }

void TWindowRunObserver::RunEnding() { progress_.hide(); }

}  // namespace quorrin::gui
