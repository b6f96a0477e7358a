#include "gui/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPixmap>

#include "gui/main_window.h"
#include "gui/progress_window.h"
#include "render_qt/drawing_preview.h"

namespace quorrin::gui {

QString RenderScreenshots(const QString& folder, const QStringList& drawings) {
  if (!QDir().mkpath(folder)) return QStringLiteral("cannot make the folder ") + folder;
  MainWindow form1(MainWindowSetup{});
  form1.show();  // empties the list, as at every start
  form1.FilesDropped(drawings);
  for (int i = 0; i < form1.drawingList->count(); ++i) form1.progress->AddLine(form1.drawingList->item(i)->text());
  form1.progress->show();
  // Lists lay out their lines later, from the event loop, which a picture does not wait for.
  form1.drawingList->doItemsLayout();
  form1.progress->list->doItemsLayout();
  QCoreApplication::processEvents();

  // The preview of the first drawing listed, before and after its conversion.
  render::ConversionPreview preview;
  preview.resize(900, 420);
  if (form1.drawingList->count() > 0) preview.ShowFile(QFile::encodeName(form1.drawingList->item(0)->text()).toStdString());
  preview.show();
  QCoreApplication::processEvents();

  const QDir dir(folder);
  const struct {
    QWidget* window;
    const char* name;
  } pictures[] = {{&form1, "main-window.png"}, {form1.progress, "progress-window.png"}, {&preview, "preview-before-after.png"}};
  for (const auto& picture : pictures) {
    const QString path = dir.filePath(QString::fromLatin1(picture.name));
    if (!picture.window->grab().save(path, "PNG")) return QStringLiteral("cannot write ") + path;
  }
  preview.hide();
  form1.progress->hide();
  form1.hide();
  return {};
}

}  // namespace quorrin::gui
