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
  MainWindow mainWindow(MainWindowSetup{});
  mainWindow.show();  // empties the list, as at every start
  mainWindow.FilesDropped(drawings);
  for (int i = 0; i < mainWindow.drawingList->count(); ++i) mainWindow.progress->AddLine(mainWindow.drawingList->item(i)->text());
  mainWindow.progress->show();
  // Lists lay out their lines later, from the event loop, which a picture does not wait for.
  mainWindow.drawingList->doItemsLayout();
  mainWindow.progress->list->doItemsLayout();
  QCoreApplication::processEvents();

  // The preview of the first drawing listed, before and after its conversion.
  render::ConversionPreview preview;
  preview.resize(900, 420);
  if (mainWindow.drawingList->count() > 0) preview.ShowFile(QFile::encodeName(mainWindow.drawingList->item(0)->text()).toStdString());
  preview.show();
  QCoreApplication::processEvents();

  const QDir dir(folder);
  const struct {
    QWidget* window;
    const char* name;
  } pictures[] = {{&mainWindow, "main-window.png"}, {mainWindow.progress, "progress-window.png"}, {&preview, "preview-before-after.png"}};
  for (const auto& picture : pictures) {
    const QString path = dir.filePath(QString::fromLatin1(picture.name));
    if (!picture.window->grab().save(path, "PNG")) return QStringLiteral("cannot write ") + path;
  }
  preview.hide();
  mainWindow.progress->hide();
  mainWindow.hide();
  return {};
}

}  // namespace quorrin::gui
