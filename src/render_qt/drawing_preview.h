// The window's preview of a drawing: DrawingPreview paints one display list fitted to the widget;
// ConversionPreview shows a drawing before and after its conversion side by side.
#pragma once

#include <QLabel>
#include <QWidget>
#include <string>

#include "render/before_after.h"
#include "render/display_list.h"

namespace quorrin::render {

class DrawingPreview : public QWidget {
 public:
  explicit DrawingPreview(QWidget* parent = nullptr);
  void SetDisplayList(DisplayList list);
  void Clear();
  const DisplayList& displayList() const { return list_; }
  bool HasDrawing() const { return hasDrawing_; }
  QSize sizeHint() const override { return {320, 240}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  DisplayList list_;
  bool hasDrawing_ = false;
};

class ConversionPreview : public QWidget {
 public:
  explicit ConversionPreview(QWidget* parent = nullptr);
  // Shows the drawing at `path` before and after; an empty path or a file that cannot be read
  // leaves both sides blank with a line that says why.
  void ShowFile(const std::string& path);
  void Show(const BeforeAndAfter& pictures);

  DrawingPreview* before() const { return before_; }
  DrawingPreview* after() const { return after_; }
  QString note() const { return note_->text(); }

 private:
  DrawingPreview* before_;
  DrawingPreview* after_;
  QLabel* note_;
};

}  // namespace quorrin::render
