// The preview window: a drawing before and after its conversion side by side, painted with GDI
// from the toolkit-free display list.
#pragma once

#include <windows.h>

#include <string>

#include "render/before_after.h"

namespace quorrin::win32 {

class PreviewWindow {
 public:
  PreviewWindow(HINSTANCE instance, HWND owner);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  HWND Handle() const { return window_; }
  void Show();
  bool Visible() const;
  // Shows the drawing at `path` (UTF-8); an empty path or a file that cannot be read leaves both
  // sides blank with a line that says why.
  void ShowFile(const std::string& path);
  const render::BeforeAndAfter& Pictures() const { return pictures_; }
  const std::wstring& Note() const { return note_; }

  static void RegisterClass(HINSTANCE instance);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc, const RECT& client);

  HWND window_ = nullptr;
  render::BeforeAndAfter pictures_;
  std::wstring note_;
};

// Paints a display list fitted into `area` of the device context, y axis up, with a margin.
void PaintDisplayList(HDC dc, const RECT& area, const render::DisplayList& list);

}  // namespace quorrin::win32
