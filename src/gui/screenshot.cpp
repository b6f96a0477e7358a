#include "gui/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPixmap>

#include "gui/form1.h"
#include "gui/form2.h"
#include "render_qt/drawing_preview.h"

namespace quorrin::gui {

QString RenderScreenshots(const QString& folder, const QStringList& drawings) {
  if (!QDir().mkpath(folder)) return QStringLiteral("cannot make the folder ") + folder;
  TForm1 form1(TForm1Setup{});
  form1.show();  // empties the list, as at every start
  form1.WMDropFiles(drawings);
  for (int i = 0; i < form1.ListBox1->count(); ++i) form1.Form2->AddLine(form1.ListBox1->item(i)->text());
  form1.Form2->show();
  // Lists lay out their lines later, from the event loop, which a picture does not wait for.
  form1.ListBox1->doItemsLayout();
  form1.Form2->ListBox1->doItemsLayout();
  QCoreApplication::processEvents();

  // The preview of the first drawing listed, before and after its conversion.
  render::ConversionPreview preview;
  preview.resize(900, 420);
  if (form1.ListBox1->count() > 0) preview.ShowFile(QFile::encodeName(form1.ListBox1->item(0)->text()).toStdString());
  preview.show();
  QCoreApplication::processEvents();

  const QDir dir(folder);
  const struct {
    QWidget* window;
    const char* name;
  } pictures[] = {{&form1, "main-window.png"}, {form1.Form2, "progress-window.png"}, {&preview, "preview-before-after.png"}};
  for (const auto& picture : pictures) {
    const QString path = dir.filePath(QString::fromLatin1(picture.name));
    if (!picture.window->grab().save(path, "PNG")) return QStringLiteral("cannot write ") + path;
  }
  preview.hide();
  form1.Form2->hide();
  form1.hide();
  return {};
}

}  // namespace quorrin::gui
