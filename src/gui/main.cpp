// quorrin: the desktop window.
//
//   quorrin                      the main window
//   quorrin FILE...              converts the .jww files given at once, without a question, and
//                                closes (also when none of them was usable)
//   quorrin --screenshot DIR [FILE...]
//                                writes pictures of both windows to DIR and exits
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "gui/form1.h"
#include "gui/gui_font.h"
#include "gui/screenshot.h"
#include "platform/folders.h"
#include "platform/memory_hints.h"

int main(int argc, char** argv) {
  // Started with arguments where there is no display (a terminal over ssh, a script): the work
  // needs no screen, so it is done off-screen rather than refused.
  if (argc > 1 && std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr)
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  quorrin::KeepFreedMemoryForReuse();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorrin"));
  QApplication::setFont(quorrin::gui::GuiFont(13));
  // The file dialogs speak the desktop's language where Qt's own translations are installed.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);

  const QStringList args = QApplication::arguments().mid(1);
  if (!args.isEmpty() && args.first() == QLatin1String("--screenshot")) {
    if (args.size() < 2) {
      std::fputs("Usage: quorrin --screenshot DIR [FILE...]\n", stderr);
      return 2;
    }
    const QString error = quorrin::gui::RenderScreenshots(args.at(1), args.mid(2));
    if (!error.isEmpty()) {
      std::fprintf(stderr, "quorrin: %s\n", error.toLocal8Bit().constData());
      return 1;
    }
    return 0;
  }

  quorrin::gui::TForm1Setup setup = quorrin::gui::SetupForExecutable(quorrin::ExecutablePath());
  setup.commandLine = args;
  quorrin::gui::TForm1 form1(setup);
  if (args.isEmpty()) {
    form1.show();  // FormShow runs as the window is first shown
  } else {
    form1.FormShow();  // converts and closes; the main window need not appear
    if (form1.Closed()) return 0;
    form1.show();
  }
  return QApplication::exec();
}
