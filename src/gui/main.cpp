// quorrin: the desktop window.
//
//   quorrin                      the main window
//   quorrin FILE...              lists every FILE, converts the .jww drawings at once, without a
//                                question, and closes; when a drawing was not converted (one that
//                                is not there included) or part figures were left in one, the window
//                                stays to say so (off-screen: said on stderr, exit 1 for a drawing
//                                not converted)
//   quorrin --screenshot DIR [FILE...]
//                                writes pictures of both windows to DIR and exits
//   quorrin --help | --version   answers on stdout and exits, without a display
#include <QApplication>
#include <QLibraryInfo>
#include <QListWidget>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/window_design.h"
#include "gui/main_window.h"
#include "gui/progress_window.h"
#include "gui/gui_font.h"
#include "gui/screenshot.h"
#include "platform/console.h"
#include "platform/folders.h"
#include "platform/memory_hints.h"

namespace {

// Read by help2man to make the manual page, so it keeps help2man's shape: usage lines, a summary,
// then options each starting with "--". Plain ASCII, as a manual page is not sure of its encoding.
constexpr const char* kHelp =
    "Usage: quorrin [FILE...]\n"
    "  or:  quorrin --screenshot DIR [FILE...]\n"
    "Dissolves the SXF part figures of JWW drawings (Jw_cad) into plain entities, in a window.\n"
    "\n"
    "Without FILE the main window opens: add drawings, choose where the converted drawings go and\n"
    "start the conversion. Given FILEs, each is listed and the .jww drawings among them are\n"
    "converted at once, without a question, into the destination chosen last in the window, and the\n"
    "program closes; without a display this is done off-screen. When a drawing could not be\n"
    "converted (one that is not there, or not a file, included), or the desktop or documents folder\n"
    "chosen does not exist, the window stays open to say so, and so it does for a drawing converted\n"
    "with part figures left as blocks (off-screen: the window's status and progress lines are\n"
    "written to the standard error, exit status 1 when a drawing was not converted).\n"
    "\n"
    "The list's context menu previews a drawing before and after its conversion, and puts the\n"
    "selected drawings converted in place back from the ._JWW beside them where they are still\n"
    "what their conversion wrote (as quorrin-cli restore does).\n"
    "\n"
    "Options:\n"
    "  --screenshot DIR  write pictures of both windows to DIR and exit\n"
    "  --help            show this text and exit\n"
    "  --version         show the program's version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt starts, so that they work where no window could open (help2man at build time).
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("quorrin " QUORRIN_VERSION "\n", stdout);
    return 0;
  }

  // Started with arguments where there is no display (a terminal over ssh, a script): the work
  // needs no screen, so it is done off-screen rather than refused.
  if (argc > 1 && std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr)
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  quorrin::KeepFreedMemoryForReuse();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorrin"));
  // Lets the desktop match the window to its menu entry and icon (the installed desktop file's name).
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quorrin.Quorrin"));
  QApplication::setFont(quorrin::gui::GuiFont(quorrin::kMainWindow.fontPixels));
  // The file dialogs speak the desktop's language where Qt's own translations are installed.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);

  // The arguments as the system gave them (Qt has taken out its own options): a file's name is its
  // bytes, and one that is not UTF-8 (written on Windows, in code page 932) must reach the run
  // as it is, not as QApplication::arguments() decodes it.
  const std::vector<std::string> files = quorrin::ArgumentsUtf8(argc, argv);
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

  quorrin::gui::MainWindowSetup setup = quorrin::gui::SetupForExecutable(quorrin::ExecutablePath());
  setup.commandLine = files;
  quorrin::gui::MainWindow mainWindow(setup);
  if (files.empty()) {
    mainWindow.show();  // FirstShown runs as the window is first shown
  } else {
    mainWindow.FirstShown();  // converts and closes; the main window need not appear
    if (mainWindow.Session().Closed()) return 0;
    // Drawings were left unconverted (or the run could not start), or part figures were left in
    // one: the window stays to say so. Off-screen no one can read it, so what it shows goes to
    // the standard error instead, and only a shortfall is a failure.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
      std::fprintf(stderr, "quorrin: %s\n", mainWindow.StatusText().toUtf8().constData());
      const QListWidget* progress = mainWindow.progress->list;
      for (int i = 0; i < progress->count(); ++i) std::fprintf(stderr, "  %s\n", progress->item(i)->text().toUtf8().constData());
      return mainWindow.Session().LastRunFellShort() ? 1 : 0;
    }
    mainWindow.show();
  }
  return QApplication::exec();
}
