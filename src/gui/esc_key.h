// Whether the Esc key is held down at this moment, as far as this application can tell.
//
// The window has no way to ask the keyboard directly, so the state is followed from the key
// events that reach any window of the application: a press sets it, a release clears it. A press
// that was released before someone asks is therefore not seen, and a key held while another
// application has the keyboard does not count.
#pragma once

#include <QObject>

namespace quorrin::gui {

class EscKeyTracker : public QObject {
  Q_OBJECT

 public:
  // Watches every event of the application from now until it is destroyed.
  explicit EscKeyTracker(QObject* parent = nullptr);

  bool Held() const { return held_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool held_ = false;
};

}  // namespace quorrin::gui
