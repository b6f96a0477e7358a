// Start and end of the program: the settings restored at the start and written at the close, the
// command-line run, and the program itself run as a process (command line and --screenshot).
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <sys/stat.h>

#include "gui_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

QString Checked(const gui::MainWindow& f) {
  return QString("%1%2%3%4")
      .arg(f.desktopOption->isChecked())
      .arg(f.documentsOption->isChecked())
      .arg(f.sourceFolderOption->isChecked())
      .arg(f.namedFolderOption->isChecked());
}

// Each line, the last one too, ends in CR LF. An empty string still becomes a line of its own, so
// the values after it keep their places.
std::string SettingsText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(Startup, SettingsFileIsAppliedToBothWindows) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::string>> lines;  // nullopt: no settings file
    QPoint main, progress;
    QSize progressOuter;
    const char* checked;
    const char* edit;
    const char* openFolder;  // "": the program's folder
  };
  const Case cases[] = {
      {"no file: the defaults", std::nullopt, {192, 107}, {194, 107}, {416, 219}, "1000", "", ""},
      {"named folder chosen",
       std::vector<std::string>{"300", "200", "310", "220", "500", "300", "0", "0", "0", "1", "/out/", "/drawings/"},
       {300, 200}, {310, 220}, {500, 300}, "0001", "/out/", "/drawings/"},
      {"two options true: the last decides",
       std::vector<std::string>{"10", "20", "30", "40", "400", "200", "1", "1", "0", "0", "", "/x/"},
       {10, 20}, {30, 40}, {400, 200}, "0100", "", "/x/"},
      {"all four false: none checked",
       std::vector<std::string>{"10", "20", "30", "40", "400", "200", "0", "0", "0", "0", "/named/", "/x/"},
       {10, 20}, {30, 40}, {400, 200}, "0000", "/named/", "/x/"},
      {"places off every screen come back to the first ones",
       std::vector<std::string>{"-5000", "-5000", "99999", "10", "416", "219", "0", "0", "1", "0", "", "/x/"},
       {192, 107}, {194, 107}, {416, 219}, "0010", "", "/x/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    if (c.lines) WriteFileBytes(w.settings, SettingsText(*c.lines));
    w.Make();
    gui::MainWindow& f = w.Shown();
    EXPECT_EQ(f.pos(), c.main);
    EXPECT_EQ(f.progress->pos(), c.progress);
    f.progress->show();
    EXPECT_EQ(f.progress->frameGeometry().size(), c.progressOuter);
    f.progress->hide();
    EXPECT_EQ(Checked(f), c.checked);
    EXPECT_EQ(f.namedFolderBox->text(), c.edit);
    QTest::mouseClick(f.addButton, Qt::LeftButton);
    EXPECT_EQ(w.dialogs.drawingsStarts.value(0), *c.openFolder ? QString(c.openFolder) : QString::fromStdString(w.exeFolder));
  }
}

TEST(Startup, WhatTheWindowShowsAtTheCloseIsRestoredAtTheNextStart) {
  TempFolder drawings;
  Window w;
  gui::MainWindow& first = w.Shown();
  first.move(250, 150);
  first.progress->move(260, 170);
  first.progress->show();
  first.progress->resize(first.progress->size() + QSize(30, 40));
  first.progress->hide();
  QTest::mouseClick(first.sourceFolderOption, Qt::LeftButton);
  first.namedFolderBox->setText("/named/folder/");
  w.dialogs.drawingsAnswer = {Q(drawings / "a.jww")};
  QTest::mouseClick(first.addButton, Qt::LeftButton);
  const TSettings before = first.Session().CurrentSettings();
  EXPECT_EQ(before.progressWidth, 416 + 30);
  EXPECT_EQ(before.progressHeight, 219 + 40);
  ASSERT_TRUE(first.close());

  TSettings expected;
  expected.mainLeft = 250;
  expected.mainTop = 150;
  expected.progressLeft = 260;
  expected.progressTop = 170;
  expected.progressWidth = 446;
  expected.progressHeight = 259;
  expected.SetDestination(2, true);
  expected.namedFolder = "/named/folder/";
  expected.openFolder = drawings.path().string() + "/";
  EXPECT_EQ(LoadSettings(w.settings, "unused"), expected);

  w.Make();
  gui::MainWindow& second = w.Shown();
  EXPECT_EQ(second.drawingList->count(), 0) << "the list is not kept";
  second.progress->show();  // the frame is measured again, and the size does not grow by it
  second.progress->hide();
  // The open dialog starts where the files were last chosen; not used in this start, its folder
  // is written empty.
  w.dialogs.drawingsAnswer = {};
  QTest::mouseClick(second.addButton, Qt::LeftButton);
  EXPECT_EQ(w.dialogs.drawingsStarts.value(1), QString::fromStdString(expected.openFolder));
  expected.openFolder.clear();
  EXPECT_EQ(second.Session().CurrentSettings(), expected);
  ASSERT_TRUE(second.close());
  EXPECT_EQ(LoadSettings(w.settings, "unused"), expected);
}

TEST(Startup, WithoutArgumentsTheWindowStaysOpenWithAnEmptyList) {
  Window w;
  gui::MainWindow& f = w.Shown();
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.Session().Closed());
  EXPECT_EQ(f.drawingList->count(), 0);
  EXPECT_TRUE(f.acceptDrops());
  EXPECT_FALSE(fs::exists(w.settings));
}

struct CommandLineFolders {
  TempFolder dir;
  // The folders must stay below dir: members are initialised in the order of their declaration,
  // and these two are built from it.
  fs::path in = dir / "in";
  fs::path out = dir / "out";
  CommandLineFolders() {
    fs::create_directory(in);
    fs::create_directory(out);
    WriteFileBytes(in / "a.jww", PartFigureDrawing());
    // The same valid bytes as a.jww under another extension, so when b.txt is passed over, its
    // name is the reason and not its content.
    WriteFileBytes(in / "b.txt", PartFigureDrawing());
  }
  // A settings file that sends the outputs to out.
  void WriteSettings(const fs::path& path) const {
    // The flags 0, 0, 0, 1 choose the named folder, which is the line after them. The last line is
    // empty: no folder is remembered for the open dialog.
    WriteFileBytes(path, SettingsText({"192", "107", "194", "107", "416", "219", "0", "0", "0", "1", out.string() + "/", ""}));
  }
};

TEST(CommandLine, ConvertsTheUsableFilesWithoutAQuestionAndCloses) {
  CommandLineFolders d;
  Window w({Q(d.in / "a.jww"), Q(d.in / "b.txt"), Q(d.in)});
  d.WriteSettings(w.settings);
  w.form->FirstShown();  // as the program starts with arguments: the window need not appear

  EXPECT_EQ(w.dialogs.confirmAsked, 0);
  EXPECT_TRUE(IsConvertedDrawing(d.out / "a.jww"));
  EXPECT_EQ(Names(d.out), std::vector<std::string>{"a.jww"});
  EXPECT_EQ(w.form->StatusText(), "変換完了(3)") << "every argument listed; those not named .jww passed over, as in the list";
  EXPECT_EQ(Lines(w.form->progress->list), QStringList{Q(d.in / "a.jww")});
  EXPECT_TRUE(w.form->Session().Closed());
  EXPECT_FALSE(w.form->isVisible());
  EXPECT_EQ(LoadSettings(w.settings, "").namedFolder, d.out.string() + "/") << "the settings written back at the close";
}

TEST(CommandLine, ClosesAtOnceWhenNoArgumentIsUsable) {
  CommandLineFolders d;
  Window w({Q(d.in / "b.txt")});
  d.WriteSettings(w.settings);
  w.form->FirstShown();
  EXPECT_TRUE(w.form->Session().Closed());
  EXPECT_TRUE(Names(d.out).empty());
  EXPECT_EQ(ReadFileBytes(d.in / "b.txt"), PartFigureDrawing());
  EXPECT_TRUE(fs::exists(w.settings));
}

// The arguments as the system gives them, bytes: a drawing whose name is code page 932 is listed,
// shown in Japanese and converted under that very name; a pipe and a file that is not there are
// listed and shown failed with their reasons, and the window stays.
TEST(CommandLine, EveryArgumentIsListedAndOneThatCannotBeConvertedIsShownFailed) {
  CommandLineFolders d;
  const std::string cp932Name = "\x90\x7d\x96\xca.jww";  // 図面.jww in code page 932
  WriteFileBytes(d.in / cp932Name, PartFigureDrawing());
  ASSERT_EQ(::mkfifo((d.in / "pipe.jww").c_str(), 0600), 0);
  const std::string drawing = d.in.string() + "/" + cp932Name;
  Window w(std::vector<std::string>{drawing, (d.in / "pipe.jww").string(), (d.in / "gone.jww").string()});
  d.WriteSettings(w.settings);
  w.form->FirstShown();

  EXPECT_TRUE(IsConvertedDrawing(d.out / cp932Name));
  EXPECT_EQ(Names(d.out), std::vector<std::string>{cp932Name}) << "under its own name, byte for byte";
  const QString shown = Q(d.in) + "/図面.jww";
  EXPECT_EQ(Lines(w.form->drawingList), (QStringList{shown, Q(d.in / "pipe.jww"), Q(d.in / "gone.jww")}));
  EXPECT_EQ(Lines(w.form->progress->list),
            (QStringList{shown, Q(d.in / "pipe.jww"), "　失敗：ファイルではありません(フォルダや装置など)", Q(d.in / "gone.jww"),
                         "　失敗：図面のファイルがありません"}));
  EXPECT_EQ(w.form->StatusText(), "変換完了(3) 失敗(2)");
  EXPECT_FALSE(w.form->Session().Closed()) << "closing would hide the two that were not converted";
  EXPECT_TRUE(w.form->isVisible());
  ASSERT_TRUE(w.form->close());
}

TEST(CommandLine, ADrawingThatFailsKeepsTheWindowOpenWithItsReason) {
  CommandLineFolders d;
  WriteFileBytes(d.in / "bad.jww", "not a drawing");
  Window w({Q(d.in / "a.jww"), Q(d.in / "bad.jww")});
  d.WriteSettings(w.settings);
  w.form->FirstShown();

  EXPECT_TRUE(IsConvertedDrawing(d.out / "a.jww"));
  EXPECT_EQ(w.form->StatusText(), "変換完了(2) 失敗(1)");
  EXPECT_FALSE(w.form->Session().Closed()) << "closing would hide that bad.jww was not converted";
  EXPECT_TRUE(w.form->isVisible());
  EXPECT_TRUE(w.form->progress->isVisible());
  EXPECT_EQ(Lines(w.form->progress->list), (QStringList{Q(d.in / "a.jww"), Q(d.in / "bad.jww"), "　失敗：JWWの図面ではありません"}));
  ASSERT_TRUE(w.form->close()) << "the user closes it";
  EXPECT_TRUE(fs::exists(w.settings));
}

// The program itself, copied into a folder of the test's so that its settings file lies there.
struct Program {
  TempFolder dir;
  fs::path exe = dir / "bin" / "quorrin";
  Program() {
    fs::create_directory(dir / "bin");
    // The program looks for quorrin.dat beside its own executable. Run from where it was built, it
    // would share one settings file between the tests and leave it behind.
    fs::copy_file(QUORRIN_GUI_PATH, exe);
  }
  struct Result {
    // Stays apart from the program's own exit codes 0, 1 and 2: it stands for a run that ended
    // abnormally, for example by being killed at the time limit.
    int code = -1;
    QString err;
  };
  Result Run(const QStringList& args, const fs::path& workingFolder, const QProcessEnvironment& env) const {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(Q(workingFolder));
    p.start(Q(exe), args);
    // A hanging program is killed after two minutes instead of blocking the tests. The second wait
    // lets QProcess take in the end of the process before its exit status is read.
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
  }
};

QProcessEnvironment EnvironmentWithHome(const fs::path& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", Q(home));
  // Setting HOME alone would not be enough: on Linux desktops a user-dirs.dirs file in the
  // configuration folder can place the desktop elsewhere, and the tester's own one must not decide
  // the result.
  env.insert("XDG_CONFIG_HOME", Q(home / "config"));
  return env;
}

TEST(Program, ConvertsRelativeArgumentsOffscreenAndKeepsItsSettingsBesideItself) {
  Program program;
  CommandLineFolders d;
  d.WriteSettings(program.dir / "bin" / "quorrin.dat");
  QProcessEnvironment env = EnvironmentWithHome(program.dir.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const Program::Result r = program.Run({"a.jww", "b.txt"}, d.in, env);
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(IsConvertedDrawing(d.out / "a.jww"));
  EXPECT_EQ(Names(d.out), std::vector<std::string>{"a.jww"});
  EXPECT_EQ(LoadSettings(program.dir / "bin" / "quorrin.dat", "").namedFolder, d.out.string() + "/");
}

TEST(Program, WithoutADisplayACommandLineRunFallsBackToOffscreen) {
  Program program;
  CommandLineFolders d;
  d.WriteSettings(program.dir / "bin" / "quorrin.dat");
  QProcessEnvironment env = EnvironmentWithHome(program.dir.path());
  // All three have to go: the first would name a platform outright, and either of the others would
  // offer a display, so the fallback would not be reached.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  // The working folder is not the one with the drawing, so the argument is an absolute path here.
  const Program::Result r = program.Run({Q(d.in / "a.jww")}, d.dir.path(), env);
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(IsConvertedDrawing(d.out / "a.jww"));
}

// Off-screen, where a window left open would wait for no one: what it would show goes to the
// standard error, and the program ends with 1 when it fell short (0 when it only has a note to
// say). The case of the user: no desktop folder.
TEST(Program, OffscreenARunThatFallsShortSaysSoOnStandardErrorAndEnds) {
  struct Case {
    const char* name;
    bool desktop;  // the settings choose the desktop (and home has none) rather than out
    QStringList args;
    std::vector<std::string> converted;
    QStringList errLines;  // the arguments are relative: the progress lines show them as given
    int code;
  };
  const Case cases[] = {
      {"a drawing that is no drawing", false, {"a.jww", "bad.jww"}, {"a.jww"},
       {"quorrin: 変換完了(2) 失敗(1)", "  a.jww", "  bad.jww", "  　失敗：JWWの図面ではありません"}, 1},
      {"a drawing that is not there", false, {"a.jww", "b.txt", "missing.jww"}, {"a.jww"},
       {"quorrin: 変換完了(3) 失敗(1)", "  a.jww", "  missing.jww", "  　失敗：図面のファイルがありません"}, 1},
      {"no desktop folder", true, {"a.jww"}, {}, {}, 1},
      // Converted: the note is said, and the run did not fall short.
      {"part figures left in a drawing", false, {"a.jww", "many.jww"}, {"a.jww", "many.jww"},
       {"quorrin: 変換完了(2)", "  a.jww", "  many.jww", "  　注意：部品図形 2 個は分解していません(1図面に15個まで)"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program;
    CommandLineFolders d;
    WriteFileBytes(d.in / "bad.jww", "not a drawing");
    WriteFileBytes(d.in / "many.jww", ManyFiguresDrawing(17));
    if (!c.desktop) d.WriteSettings(program.dir / "bin" / "quorrin.dat");
    QProcessEnvironment env = EnvironmentWithHome(program.dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const Program::Result r = program.Run(c.args, d.in, env);
    EXPECT_EQ(r.code, c.code);
    QStringList expected = c.errLines;
    if (c.desktop) expected = {"quorrin: 変換しませんでした: デスクトップのフォルダがありません(" + Q(program.dir / "Desktop") + ")"};
    EXPECT_EQ(r.err.split('\n', Qt::SkipEmptyParts), expected) << r.err.toStdString();
    EXPECT_EQ(Names(d.out), c.converted);
    EXPECT_TRUE(ReadFileBytes(d.in / "a.jww") == PartFigureDrawing()) << "the source as it was";
    EXPECT_FALSE(fs::exists(d.in / "a._JWW"));
  }
}

// The program given a name that is not UTF-8, as a shell hands it over from a disk written by
// Windows (the bytes made by printf): it converts the drawing under that name, and says on the
// standard error why the pipe beside it was not converted.
TEST(Program, TakesItsArgumentsAsTheSystemGivesThem) {
  Program program;
  CommandLineFolders d;
  d.WriteSettings(program.dir / "bin" / "quorrin.dat");
  const std::string cp932Name = "\x90\x7d\x96\xca.jww";  // 図面.jww in code page 932
  WriteFileBytes(d.in / cp932Name, PartFigureDrawing());
  ASSERT_EQ(::mkfifo((d.in / "pipe.jww").c_str(), 0600), 0);
  QProcessEnvironment env = EnvironmentWithHome(program.dir.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(Q(d.in));
  p.start("/bin/sh", {"-c", "exec \"$0\" \"$(printf '\\220}\\226\\312.jww')\" pipe.jww", Q(program.exe)});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
  EXPECT_EQ(err.split('\n', Qt::SkipEmptyParts),
            (QStringList{"quorrin: 変換完了(2) 失敗(1)", "  図面.jww", "  pipe.jww", "  　失敗：ファイルではありません(フォルダや装置など)"}));
  EXPECT_TRUE(IsConvertedDrawing(d.out / cp932Name));
  EXPECT_EQ(Names(d.out), std::vector<std::string>{cp932Name});
}

TEST(Program, ScreenshotRendersTheWindowsAndThePreview) {
  Program program;
  CommandLineFolders d;
  QProcessEnvironment env = EnvironmentWithHome(program.dir.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const fs::path pictures = program.dir / "pictures";
  // After the option comes the folder for the pictures, then the drawings. The test does not
  // create that folder, so the program has to do it.
  const Program::Result r = program.Run({"--screenshot", Q(pictures), Q(d.in / "a.jww"), Q(d.in / "b.txt")}, d.dir.path(), env);
  ASSERT_EQ(r.code, 0) << r.err.toStdString();

  const QImage main(Q(pictures / "main-window.png"));
  ASSERT_FALSE(main.isNull());
  EXPECT_EQ(main.size(), QSize(436, 300));
  EXPECT_EQ(main.pixelColor(430, 240), QColor(192, 220, 192)) << "the window's green, right of the buttons";
  EXPECT_EQ(main.pixelColor(430, 296), QColor(145, 193, 145)) << "the status bar";
  const QImage progress(Q(pictures / "progress-window.png"));
  ASSERT_FALSE(progress.isNull());
  EXPECT_GT(progress.width(), 300);
  const QImage preview(Q(pictures / "preview-before-after.png"));
  ASSERT_FALSE(preview.isNull()) << "the first drawing before and after its conversion";
  EXPECT_EQ(preview.size(), QSize(900, 420));
  EXPECT_FALSE(fs::exists(program.dir / "bin" / "quorrin.dat")) << "no settings read or written";
  EXPECT_TRUE(Names(d.out).empty()) << "nothing converted";

  // The option without its folder is a wrong command line and ends with 2, distinct from the 1 of
  // a run that falls short.
  EXPECT_EQ(program.Run({"--screenshot"}, d.dir.path(), env).code, 2);
}

}  // namespace
}  // namespace quorrin::test
