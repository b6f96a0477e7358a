// How a conversion run reports to the windows: the progress window lists each drawing as it is
// taken up, the status line changes at once, and the window keeps handling its events in the
// pause after each drawing is shown and once after each drawing is done.
#pragma once

#include <functional>

#include "app/conversion_run.h"

namespace quorrin::gui {

class TForm2;

class TWindowRunObserver : public RunObserver {
 public:
  // setStatus shows a status text and repaints it before returning; escHeld tells whether Esc
  // is down now; abortRequested is the window's stop flag, which a close request sets too.
  TWindowRunObserver(TForm2& progress, std::function<void(const std::string&)> setStatus,
                     std::function<bool()> escHeld, bool& abortRequested);

  void RunStarting(const ResolvedDestination&) override;
  void ShowFile(const std::string& source) override;
  void Pause(std::uint32_t ms) override;
  void SetStatus(const std::string& text) override;
  bool StopRequested() override;
  void AfterFile(const EntryResult& entry) override;
  void RunEnding() override;

 private:
  TForm2& progress_;
  std::function<void(const std::string&)> setStatus_;
  std::function<bool()> escHeld_;
  bool& abortRequested_;
};

}  // namespace quorrin::gui
