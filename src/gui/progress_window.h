// The progress window: it lists the drawings of a conversion run as they are taken up, with
// the reason under each one that was not converted. It is shown while a run is under way, and
// stays after a run in which a drawing was not converted; closing it by hand only hides it.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QListWidget;
class QStatusBar;

namespace quorrin::gui {

class ProgressWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);

  QListWidget* list = nullptr;
  QStatusBar* statusBar = nullptr;  // never written

  // Appends a line and selects it, so that the list scrolls to it.
  void AddLine(const QString& text);

  // The size of the window with its frame, as the settings file keeps it. The frame is only
  // known once the window has been on the screen: until then the size asked for stands, and the
  // client is given it whole, to be cut by the frame when the frame shows up.
  QSize OuterSize() const;
  void SetOuterSize(QSize outer);

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QSize FrameExtra() const;
  void FitFrame();

  QSize requestedOuter_;
  bool frameFitted_ = false;  // the client was sized with the frame taken off
  bool everShown_ = false;
};

}  // namespace quorrin::gui
