// The progress window: it lists the drawings of a conversion run as they are taken up, with
// the reason under each one that was not converted. It is shown while a run is under way, and
// stays after a run in which a drawing was not converted; closing it by hand only hides it. A line
// longer than the list is wide goes on under itself (the list draws its entries, each as high as
// its text needs), so that every line reads whole at the window's size.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quorrin::win32 {

class ProgressWindow {
 public:
  // Made hidden, owned by the main window.
  ProgressWindow(HINSTANCE instance, HWND owner);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  HWND Handle() const { return window_; }
  HWND list = nullptr;
  HWND statusBar = nullptr;  // never written

  void Show();
  void Hide();
  bool Visible() const;
  void ClearLines();
  // Appends a line and selects it, so that the list shows it; painted at once.
  void AddLine(const std::wstring& text);
  std::vector<std::wstring> Lines() const;
  int SelectedLine() const;

  // The outer rectangle, in screen pixels, as the settings file keeps it.
  RECT OuterRect() const;
  // Placed and sized; a size smaller than the window can be found again by is made larger.
  void SetOuterRect(int left, int top, int width, int height);

  static void RegisterClass(HINSTANCE instance);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Layout();
  void MakeFont();
  // Wrapped lines: the width they wrap in, an entry's height for its text, every entry measured
  // again (the width or the font changed), and an entry drawn.
  int TextWidth() const;
  int MeasureLine(const std::wstring& text) const;
  void MeasureLines();
  void DrawLine(const DRAWITEMSTRUCT& item) const;

  HWND window_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace quorrin::win32
