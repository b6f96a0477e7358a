#include "gui/esc_key.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace quorrin::gui {

EscKeyTracker::EscKeyTracker(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool EscKeyTracker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) held_ = true;
      break;
    case QEvent::KeyRelease: {
      // A key held down repeats as pairs of release and press marked as repeats: only the real
      // release lets go of it.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) held_ = false;
      break;
    }
    case QEvent::ApplicationDeactivate:
      // The release will go to whichever application has the keyboard now.
      held_ = false;
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quorrin::gui
