// The main window's session apart from any toolkit: which paths are listed, the list rules, the
// folder rules, the run as a window drives it (progress list, status line, pauses, Esc, a close
// request), the settings at the start and the close, and the command-line start. A recording face
// stands for the window.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/run_texts.h"
#include "app/window_rules.h"
#include "app/window_session.h"
#include "platform/folder_lock.h"
#include "platform/path_text.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// These tests press the session's buttons, drop files and ask it to close by calling its handlers
// directly, then compare what a FakeFace recorded and which files stand in temporary folders. The
// Session fixture saves a settings file if wanted, builds the WindowSession on the fake, and
// Shown() calls FormShow, which applies the settings and runs a command-line conversion. Tests set
// the fake's list, selection and dialog answers before a handler call, and clear its events where
// an exact sequence is compared. The WindowRules tests need no session: they call the plain rule
// functions with small tables of cases.
std::string U(const fs::path& p) { return PathToUtf8(p); }
// The preferred separator is a wide character on Windows; the cast to char loses nothing, because
// it is a slash or a backslash there and elsewhere.
const std::string kSep(1, static_cast<char>(fs::path::preferred_separator));

// A window as the session sees it: controls held as plain values, and every call that shows
// something recorded in order.
class FakeFace : public WindowFace {
 public:
  // The controls' state as the settings file keeps it: the places, the options, namedFolderBox.
  TSettings window;
  std::vector<Control> disabled;  // in the order they were disabled

  void SetEnabled(Control control, bool enabled) override {
    events.push_back((enabled ? "enable " : "disable ") + std::string(DesignOf(control).name));
    // Taking the control out before adding it again keeps it in the list at most once, at its
    // latest position: disabling Button1, Button2 and Button1 again leaves Button2, Button1.
    // Enabling a control that was not disabled changes nothing here, though the call is still
    // recorded as an event.
    std::erase(disabled, control);
    if (!enabled) disabled.push_back(control);
  }
  void Focus(Control control) override { events.push_back("focus " + std::string(DesignOf(control).name)); }
  bool Checked(Control option) const override { return *Option(window, option); }
  // Sets this one flag and leaves the other three as they are, unlike real radio buttons, so a
  // test sees two options checked unless the session itself clears the old one. No event is
  // recorded, so option changes do not show up in the compared sequences.
  void SetChecked(Control option, bool checked) override { *Option(window, option) = checked; }
  std::string NamedFolderText() const override { return window.namedFolder; }
  void SetNamedFolderText(const std::string& text) override { window.namedFolder = text; }

  std::vector<std::string> list;
  // One flag per row of the list, but a test may leave it shorter or empty; ListSelection fills in
  // the rest.
  std::vector<bool> selected;
  std::optional<std::size_t> focused;
  std::vector<std::string> progress;
  bool progressVisible = false;
  std::string status;
  std::vector<std::string> events;  // progress, status and control calls, in order
  std::vector<ScreenRect> screens{{0, 0, 1920, 1080}};

  // Answers of the dialogs, and what they were asked.
  bool confirmAnswer = true;
  int confirmAsked = 0;
  bool restoreAnswer = true;
  int restoreAsked = 0;
  std::optional<std::string> folderAnswer;
  std::vector<std::string> folderStarts;
  std::vector<std::string> drawingsAnswer;
  std::vector<std::string> drawingsStarts;
  std::vector<std::string> opened;
  std::vector<std::string> errors;
  int closeAsked = 0;

  // Esc as the run asks for it, one answer per question (false once they run out).
  std::deque<bool> escAnswers;
  // Called whenever the session lets the window process its messages.
  std::function<void()> onMessages;
  int messageRounds = 0;

  std::vector<std::string> ListEntries() const override { return list; }
  std::vector<bool> ListSelection() const override {
    std::vector<bool> s = selected;
    s.resize(list.size());
    return s;
  }
  void AppendListEntry(const std::string& path) override { list.push_back(path); }
  void RemoveListEntry(std::size_t row) override {
    events.push_back("remove " + std::to_string(row));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(row));
    if (row < selected.size()) selected.erase(selected.begin() + static_cast<std::ptrdiff_t>(row));
  }
  void ClearList() override {
    list.clear();
    selected.clear();
  }
  std::optional<std::string> FocusedListEntry() const override {
    if (!focused || *focused >= list.size()) return std::nullopt;
    return list[*focused];
  }
  void ShowProgress() override {
    events.push_back("show progress");
    progressVisible = true;
    progress.clear();
  }
  void AppendProgressLine(const std::string& line) override {
    events.push_back("line " + line);
    progress.push_back(line);
  }
  void HideProgress() override {
    events.push_back("hide progress");
    progressVisible = false;
  }
  void SetStatus(const std::string& text) override {
    events.push_back("status " + text);
    status = text;
  }
  void ProcessMessages() override {
    ++messageRounds;
    if (onMessages) onMessages();
  }
  bool IsEscDown() override {
    if (escAnswers.empty()) return false;
    const bool down = escAnswers.front();
    escAnswers.pop_front();
    return down;
  }
  WindowPlaces Places() const override {
    return {window.mainLeft, window.mainTop, {window.progressLeft, window.progressTop, window.progressWidth, window.progressHeight}};
  }
  void SetPlaces(const WindowPlaces& p) override {
    window.mainLeft = p.mainLeft;
    window.mainTop = p.mainTop;
    window.progressLeft = p.progress.left;
    window.progressTop = p.progress.top;
    window.progressWidth = p.progress.width;
    window.progressHeight = p.progress.height;
  }
  std::vector<ScreenRect> Screens() const override { return screens; }
  bool ConfirmRun() override {
    ++confirmAsked;
    return confirmAnswer;
  }
  bool ConfirmRestore() override {
    ++restoreAsked;
    return restoreAnswer;
  }
  std::optional<std::string> ChooseFolderFile(const std::string& start) override {
    folderStarts.push_back(start);
    return folderAnswer;
  }
  std::vector<std::string> ChooseDrawings(const std::string& start) override {
    drawingsStarts.push_back(start);
    return drawingsAnswer;
  }
  void OpenInRegisteredProgram(const std::string& path) override { opened.push_back(path); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void CloseWindow() override { ++closeAsked; }
  void ShowWindow() override { ++showAsked; }
  int showAsked = 0;

 private:
  // The settings' flag of one of the four destination options.
  template <class Settings>
  static auto Option(Settings& s, Control option) -> decltype(&s.destDesktop) {
    // The pointers must stand in the order of kDestinationOptions, because the index found there
    // picks the flag here. Their type follows the constness of the settings passed in: a const
    // bool pointer when called from Checked, a writable one from SetChecked.
    decltype(&s.destDesktop) flags[] = {&s.destDesktop, &s.destDocuments, &s.destSourceFolder, &s.destNamedFolder};
    for (std::size_t i = 0; i < kDestinationOptions.size(); ++i)
      if (kDestinationOptions[i] == option) return flags[i];
    ADD_FAILURE() << DesignOf(option).name << " is no destination option";
    // Both callers dereference the result, so a wrong control still needs a valid address after
    // the failure is recorded. The object is static because a local one would be gone on return.
    static bool none = false;
    return &none;
  }
};

// What the session does to the controls that a run locks, in the design's order.
std::vector<std::string> RunLock(const char* what) {
  std::vector<std::string> events;
  for (const char* name : {"browseButton", "addButton", "removeButton", "clearButton", "runButton"}) events.push_back(what + std::string(" ") + name);
  return events;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Drawings in a folder of the test's, and a named folder to convert into.
struct Folders {
  // Members are initialised in the order they are declared, so the temporary folder has to come
  // before the two paths built from it.
  TempFolder dir;
  fs::path in = dir / "in";
  fs::path out = dir / "out";
  Folders() {
    fs::create_directory(in);
    fs::create_directory(out);
  }
  // Writes the file and returns its full path as the list holds it. The name passes through
  // PathFromUtf8 so that Japanese names work where paths are not UTF-8. Without the second
  // argument the file is a drawing that converts; tests pass other bytes to get one that fails.
  std::string Drawing(const std::string& name, const std::string& bytes = PartFigureDrawing()) const {
    WriteFileBytes(in / PathFromUtf8(name), bytes);
    return U(in / PathFromUtf8(name));
  }
};

// A drop lists the existing drawings among the names (the user sees at once what was left out);
// the command line lists every argument, so that the run shows why one cannot be converted.
TEST(WindowRules, DropsListExistingJwwFilesAndTheCommandLineListsEveryArgument) {
  Folders d;
  const std::string x = d.Drawing("x.JWW"), y = d.Drawing("図面.jww"), dxf = d.Drawing("e.dxf");
  fs::create_directory(d.in / "folder");
  fs::create_directory(d.in / "folder.jww");
  const std::string folder = U(d.in / "folder"), folderJww = U(d.in / "folder.jww"), gone = U(d.in / "gone.jww");
  struct Case {
    const char* name;
    std::vector<std::string> given;
    std::vector<std::string> dropped;  // what a drop of them lists
    std::vector<std::string> started;  // what a start with them as arguments lists
  };
  const Case cases[] = {
      {"folders, another kind, a missing file and an empty name",
       {folder, dxf, y, folderJww, gone, "", x},
       {y, x},
       {folder, dxf, y, folderJww, gone, x}},
      {"duplicates stay, in the order given", {x, y, x}, {x, y, x}, {x, y, x}},
      {"nothing usable", {dxf, U(d.in)}, {}, {dxf, U(d.in)}},
      {"nothing given", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListableDrawings(c.given), c.dropped);
    const CommandLineStart start = StartFromCommandLine(c.given);
    EXPECT_EQ(start.listed, c.started);
    EXPECT_EQ(start.closeAfter, !c.given.empty()) << "any argument at all closes the program afterwards";
  }
}

TEST(WindowRules, RemoveTakesTheSelectedRowsFromTheLastToTheFirst) {
  struct Case {
    std::vector<bool> selected;
    std::vector<std::size_t> rows;
  };
  // In the first case rows 1, 2 and 4 are selected and come back as 4, 2, 1. Taking row 4 out
  // first leaves rows 1 and 2 where they are; starting at row 1 would shift the others and the
  // wrong entries would go.
  const Case cases[] = {
      {{false, true, true, false, true}, {4, 2, 1}},
      {{false, false}, {}},
      {{}, {}},
      {{true, true, true}, {2, 1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowsToRemove(c.selected), c.rows);
}

TEST(WindowRules, APlaceOffEveryScreenComesBackToTheFirstPlace) {
  // The second screen spans x from -1280 up to 0, so negative coordinates are not by themselves
  // off screen: a window at -1000 stays where it is.
  const std::vector<ScreenRect> twoScreens{{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
  const WindowPlace first{192, 107};
  struct Case {
    const char* name;
    WindowPlace place;
    WindowPlace expected;
  };
  // The last case puts both coordinates at the ends of the 32-bit range, where adding a window's
  // width to the left edge would overflow; the answer must still be the first place.
  const Case cases[] = {
      {"on the primary screen", {300, 200}, {300, 200}},
      {"on a screen left of the primary one", {-1000, 10}, {-1000, 10}},
      {"the title bar just reaching into a screen", {-99, -19}, {-99, -19}},
      {"above every screen", {10, -5000}, first},
      {"right of every screen", {99999, 10}, first},
      {"the extremes of a settings line", {INT32_MAX, INT32_MIN}, first},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceOnSomeScreen(c.place, first, twoScreens), c.expected);
  }
  EXPECT_EQ(PlaceOnSomeScreen({300, 200}, first, {}), first) << "no screen known";
}

TEST(WindowRules, FolderRulesOfTheTwoDialogs) {
  Folders d;
  EXPECT_EQ(FolderPart(U(d.in / "a.jww")), U(d.in) + kSep);
  EXPECT_EQ(WithTrailingSeparator(U(d.in)), U(d.in) + kSep);
  EXPECT_EQ(WithTrailingSeparator(U(d.in) + kSep), U(d.in) + kSep);
  // An existing folder comes back as given, with no separator added. A missing folder and an empty
  // text both give the second argument instead.
  EXPECT_EQ(FolderChoiceStart(U(d.out), "exe"), U(d.out));
  EXPECT_EQ(FolderChoiceStart(U(d.dir / "missing"), "exe"), "exe");
  EXPECT_EQ(FolderChoiceStart("", "exe"), "exe");

  // The folder loaded from the settings serves as a starting point but is not handed back for
  // saving until a choice is confirmed. Confirming takes the folder part of the chosen file and
  // from then on both answers are that folder.
  OpenDialogFolder open;
  open.Loaded("from settings");
  EXPECT_EQ(open.Start(), "from settings");
  EXPECT_EQ(open.ForSettings(), "") << "not confirmed since the start: written empty";
  open.Confirmed(U(d.in / "b.jww"));
  EXPECT_EQ(open.Start(), U(d.in) + kSep);
  EXPECT_EQ(open.ForSettings(), U(d.in) + kSep);
}

// A shown session with its settings file in the test's folder and the named folder as destination.
struct Session {
  Folders d;
  fs::path settings = d.dir / "quorrin.dat";
  // The folder is never created; its text is what the session falls back on when a dialog has no
  // usable folder to start in.
  std::string exeFolder = U(d.dir / "bin") + kSep;
  FakeFace face;
  // Declared after the face, so it is destroyed first and the face it works on outlives it.
  std::unique_ptr<WindowSession> session;

  explicit Session(std::vector<std::string> commandLine = {}, bool namedFolder = true) {
    if (namedFolder) {
      TSettings s;
      s.SetDestination(3, true);
      s.namedFolder = U(d.out);
      EXPECT_TRUE(SaveSettings(settings, s));
    }
    session = std::make_unique<WindowSession>(WindowSessionSetup{settings, exeFolder, std::move(commandLine)}, face);
  }
  WindowSession& Shown() {
    session->FirstShown();
    return *session;
  }
};

TEST(WindowSession, ConfirmedRunShowsEachDrawingAndEndsWithTheCount) {
  Session w;
  WindowSession& s = w.Shown();
  const std::string e = w.d.Drawing("e.dxf"), a = w.d.Drawing("a.jww"), bad = w.d.Drawing("bad.jww", "not a drawing");
  WriteFileBytes(w.d.out / "a.jww", "what stood there");
  w.face.list = {e, a, bad};
  w.face.events.clear();

  s.RunClicked();

  EXPECT_EQ(w.face.confirmAsked, 1);
  EXPECT_TRUE(IsConvertedDrawing(w.d.out / "a.jww"));
  EXPECT_EQ(ReadFileBytes(w.d.out / "a._JWW"), "what stood there");
  EXPECT_FALSE(fs::exists(w.d.out / "bad.jww"));
  const std::string target = U(w.d.out / "a.jww");
  const std::vector<std::string> expected = Joined({RunLock("disable"), {
      "show progress",
      "line " + a,
      "status 変換中(2/3) " + a,
      "status バックアップ中(2/3) " + target,
      "line " + bad,
      "status 変換中(3/3) " + bad,
      "line 　失敗：JWWの図面ではありません",
      "status 変換完了(3) 失敗(1)",
  }, RunLock("enable")});
  EXPECT_EQ(w.face.events, expected) << "the progress window stays open: a drawing was not converted";
  EXPECT_EQ(w.face.progress, (std::vector<std::string>{a, bad, "　失敗：JWWの図面ではありません"})) << "kept after the run";
  EXPECT_TRUE(w.face.progressVisible);
  EXPECT_GE(w.face.messageRounds, 4) << "the pause and the end of each drawing process messages";
  EXPECT_FALSE(s.converting);
}

// Each way a drawing can fail to come through, as the window shows it: the run goes on, the status
// line counts the failures, and the progress window stays open with the reason under the drawing.
TEST(WindowSession, EachDrawingNotConvertedIsShownWithItsReasonAndTheProgressWindowStays) {
  struct Case {
    const char* name;
    std::function<std::string(Session&)> make;  // makes the failing entry, returns it as listed
    const char* reason;
  };
  const Case cases[] = {
      {"not a drawing", [](Session& w) { return w.d.Drawing("x.jww", "not a drawing"); }, "JWWの図面ではありません"},
      {"a damaged drawing", [](Session& w) { return w.d.Drawing("x.jww", PartFigureDrawing().substr(0, 40)); },
       "図面が壊れています(途中で切れているなど)"},
      {"a listed drawing gone since", [](Session& w) { return U(w.d.in / "x.jww"); }, "図面のファイルがありません"},
      {"a read-only target",
       [](Session& w) {
         WriteFileBytes(w.d.out / "x.jww", "what stood there");
         MakeReadOnly(w.d.out / "x.jww");
         return w.d.Drawing("x.jww");
       },
       "置き換える図面が読み取り専用のため、置き換えていません"},
      {"a backup that cannot be made",
       [](Session& w) {
         WriteFileBytes(w.d.out / "x.jww", "what stood there");
         fs::create_directory(w.d.out / "x._JWW");
         return w.d.Drawing("x.jww");
       },
       "保存先のバックアップ(._JWW)を作れないため、置き換えていません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session w;
    WindowSession& s = w.Shown();
    const std::string a = w.d.Drawing("a.jww"), x = c.make(w), b = w.d.Drawing("b.jww");
    const std::string stood = fs::exists(w.d.out / "x.jww") ? ReadFileBytes(w.d.out / "x.jww") : "";
    w.face.list = {a, x, b};
    s.RunClicked();
    if (fs::exists(w.d.out / "x.jww")) MakeWritable(w.d.out / "x.jww");

    EXPECT_EQ(w.face.status, "変換完了(3) 失敗(1)");
    EXPECT_EQ(w.face.progress, (std::vector<std::string>{a, x, std::string("　失敗：") + c.reason, b}));
    EXPECT_TRUE(w.face.progressVisible) << "left open for the reason to be read";
    EXPECT_TRUE(IsConvertedDrawing(w.d.out / "b.jww")) << "the run goes on";
    if (!stood.empty()) {
      EXPECT_EQ(ReadFileBytes(w.d.out / "x.jww"), stood);
    }

    // The next run that fails nothing ends as before, its progress window hidden.
    w.face.list = {a};
    s.RunClicked();
    EXPECT_EQ(w.face.status, "変換完了(1)");
    EXPECT_EQ(w.face.progress, std::vector<std::string>{a}) << "emptied at the start of the run";
    EXPECT_FALSE(w.face.progressVisible);
  }
}

// A part figure left as a block, by each way it can be left, and the lines under a drawing: the
// reason of a failure, or a note per way part figures were left in a drawing converted.
TEST(RunTexts, PartFiguresLeftAsBlocksAreCountedByWhyTheyWereLeft) {
  const auto figure = [](FigureFate fate, bool storageFailed = false) {
    FigureReport f;
    f.fate = fate;
    f.storageFailed = storageFailed;
    return f;
  };
  const std::string limit = " 個は分解していません(1図面に15個まで)";
  struct Case {
    const char* name;
    std::vector<FigureReport> figures;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"no part figures", {}, {}},
      {"every one dissolved, or nothing of it left in the drawing",
       {figure(FigureFate::kEmptied), figure(FigureFate::kKeptInDefinition), figure(FigureFate::kEmptiedShadowed),
        figure(FigureFate::kKeptNoInsertInDrawing)},
       {}},
      {"beyond the fifteenth", {figure(FigureFate::kEmptied), figure(FigureFate::kNotDissolvedLimit), figure(FigureFate::kNotDissolvedLimit)},
       {"部品図形 2" + limit}},
      {"storage ran out", {figure(FigureFate::kKeptTopLevelInsert, true)}, {"部品図形 1 個は一部の配置がブロックのままです(メモリ不足)"}},
      {"each way at once, in a fixed order",
       {figure(FigureFate::kKeptTopLevelInsert), figure(FigureFate::kNotDissolvedLimit), figure(FigureFate::kKeptTopLevelInsert)},
       {"部品図形 1" + limit, "部品図形 2 個は一部の配置がブロックのままです(別の部品図形の中の配置)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryResult converted;
    converted.outcome = EntryOutcome::kConverted;
    converted.expansion.figures = c.figures;
    EXPECT_EQ(FiguresLeftTexts(converted.expansion), c.texts);
    std::vector<std::string> notes;
    for (const std::string& text : c.texts) notes.push_back("　注意：" + text);
    EXPECT_EQ(LinesUnder(converted), notes);

    // A drawing that failed says why, and nothing of its part figures: no output holds them.
    EntryResult failed = converted;
    failed.Refuse(EntryFailure::kCheckFailed, "the check failed");
    EXPECT_EQ(LinesUnder(failed), std::vector<std::string>{"　失敗：書き出した図面が確認に通らないため、置き換えていません"});
  }
  EntryResult busy;
  busy.Refuse(EntryFailure::kFolderBusy, "another run");
  EXPECT_EQ(LinesUnder(busy), std::vector<std::string>{"　失敗：フォルダを別のQuorrinの処理が使用中のため、置き換えていません"})
      << "another run's hold on the folder is no overlap within the list";
}

// A drawing with more part figures than one conversion dissolves: converted, counted as such, and
// the note under it says how many were left and why; the progress window stays for it to be read,
// and so does the window started with it on its command line.
TEST(WindowSession, PartFiguresLeftInADrawingAreNotedUnderItAndTheProgressWindowStays) {
  for (const bool commandLine : {false, true}) {
    SCOPED_TRACE(commandLine ? "command line" : "convert button");
    Folders files;
    const std::string many = files.Drawing("many.jww", ManyFiguresDrawing(17)), a = files.Drawing("a.jww");
    Session w(commandLine ? std::vector<std::string>{many, a} : std::vector<std::string>{});
    WindowSession& s = w.Shown();
    if (!commandLine) {
      w.face.list = {many, a};
      s.RunClicked();
    }
    EXPECT_EQ(w.face.status, "変換完了(2)") << "converted, not failed";
    EXPECT_EQ(w.face.progress, (std::vector<std::string>{many, "　注意：部品図形 2 個は分解していません(1図面に15個まで)", a}));
    EXPECT_TRUE(w.face.progressVisible) << "left open for the note to be read";
    EXPECT_EQ(ReadBack(w.d.out / "many.jww").inserts, 2u) << "two part figures left as blocks";
    EXPECT_FALSE(s.LastRunFellShort());
    if (commandLine) {
      EXPECT_EQ(w.face.closeAsked, 0) << "the window stays for the note";
      EXPECT_EQ(w.face.showAsked, 1);
    }
  }
}

TEST(WindowSession, AStoppedRunKeepsItsTextAndShowsTheFailuresBeforeTheStop) {
  Session w;
  WindowSession& s = w.Shown();
  const std::string bad = w.d.Drawing("bad.jww", "not a drawing"), a = w.d.Drawing("a.jww"), b = w.d.Drawing("b.jww");
  w.face.list = {bad, a, b};
  w.face.escAnswers = {false, false, true};  // held as b.jww is about to start
  s.RunClicked();
  EXPECT_EQ(w.face.status, "変換を中断しました(ESC)");
  EXPECT_EQ(w.face.progress, (std::vector<std::string>{bad, "　失敗：JWWの図面ではありません", a}));
  EXPECT_TRUE(w.face.progressVisible);
  EXPECT_TRUE(IsConvertedDrawing(w.d.out / "a.jww"));
  EXPECT_FALSE(fs::exists(w.d.out / "b.jww"));
}

TEST(WindowSession, ConvertWithAnEmptyListAsksForFilesAndANoChangesNothing) {
  Session w;
  WindowSession& s = w.Shown();
  w.face.events.clear();
  s.RunClicked();
  EXPECT_EQ(w.face.events, (std::vector<std::string>{"status 変換するファイルを指定して下さい", "focus addButton"}));
  EXPECT_EQ(w.face.confirmAsked, 0);

  const std::string a = w.d.Drawing("a.jww");
  w.face.list = {a};
  w.face.confirmAnswer = false;
  w.face.events.clear();
  s.RunClicked();
  EXPECT_EQ(w.face.confirmAsked, 1);
  EXPECT_TRUE(w.face.events.empty()) << "answered No: no run";
  EXPECT_FALSE(fs::exists(w.d.out / "a.jww"));
}

TEST(WindowSession, EscOrACloseRequestDuringARunStopsItAfterTheFileUnderWay) {
  struct Case {
    const char* name;
    std::deque<bool> esc;  // the answers at the top of each entry
    bool closeInPause;
  };
  const Case cases[] = {
      {"Esc held when the second entry starts", {false, true}, false},
      {"a close request in the first pause", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session w;
    WindowSession& s = w.Shown();
    const std::string a = w.d.Drawing("a.jww"), b = w.d.Drawing("b.jww"), x = w.d.Drawing("x.jww");
    w.face.list = {a, b};
    w.face.escAnswers = c.esc;
    std::vector<bool> closeAnswers;
    std::size_t listDuringRun = 0;
    w.face.onMessages = [&] {
      if (c.closeInPause && closeAnswers.empty()) closeAnswers.push_back(s.CloseRequested());
      // What the window's commands do while the run waits: nothing.
      s.FilesDropped({x});
      s.AddClicked();
      s.RemoveClicked();
      s.ClearClicked();
      s.RunClicked();
      EXPECT_FALSE(s.RunConversion()) << "no second run";
      listDuringRun = w.face.list.size();
    };
    w.face.selected = {true, true};
    s.RunClicked();
    w.face.onMessages = nullptr;

    EXPECT_TRUE(IsConvertedDrawing(w.d.out / "a.jww")) << "the file under way is finished";
    EXPECT_FALSE(fs::exists(w.d.out / "b.jww"));
    EXPECT_EQ(w.face.status, "変換を中断しました(ESC)");
    EXPECT_EQ(w.face.progress, std::vector<std::string>{a});
    EXPECT_FALSE(w.face.progressVisible) << "nothing failed: the progress window goes";
    EXPECT_EQ(listDuringRun, 2u);
    EXPECT_EQ(w.face.confirmAsked, 1);
    EXPECT_TRUE(w.face.drawingsStarts.empty());
    if (c.closeInPause) {
      EXPECT_EQ(closeAnswers, std::vector<bool>{false}) << "a close during a run is refused";
    }
    EXPECT_EQ(w.face.closeAsked, 0);
    EXPECT_TRUE(s.CloseRequested()) << "a second close after the run closes";

    // The next run starts afresh.
    s.RunClicked();
    EXPECT_EQ(w.face.status, "変換完了(2)");
  }
}

// Another run holds the destination folder: while the entry waits for it the window processes
// its messages all along, says that it waits, and Esc or a close request stops the run at once,
// the entry waiting not converted; when the other run lets go, the entry goes on.
TEST(WindowSession, WhileAnEntryWaitsForAFolderTheWindowAnswersAndCanStopTheRun) {
  enum class Then { kLetGo, kClose, kEsc };
  struct Case {
    const char* name;
    Then then;
  };
  const Case cases[] = {{"the other run lets go", Then::kLetGo}, {"a close request", Then::kClose}, {"Esc held", Then::kEsc}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session w;
    WindowSession& s = w.Shown();
    const std::string a = w.d.Drawing("a.jww"), b = w.d.Drawing("b.jww");
    w.face.list = {a, b};
    // The other run: a thread that holds the folder's lock until it is told to let go.
    std::atomic<int> otherRun{0};  // 1 holding, 2 told to let go
    std::thread holder([&] {
      FolderLock lock;
      if (!lock.Acquire(w.d.out, std::chrono::milliseconds(0))) return;
      otherRun = 1;
      while (otherRun == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (otherRun == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string waiting = "待機中(1/2) " + U(w.d.out);
    int roundsWhileWaiting = 0;
    w.face.onMessages = [&] {
      if (w.face.status != waiting || ++roundsWhileWaiting != 5) return;
      if (c.then == Then::kLetGo) otherRun = 2;
      if (c.then == Then::kClose) {
        EXPECT_FALSE(s.CloseRequested()) << "refused during the run";
      }
      if (c.then == Then::kEsc) w.face.escAnswers.push_back(true);
    };
    const auto started = std::chrono::steady_clock::now();
    s.RunClicked();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    w.face.onMessages = nullptr;
    otherRun = 2;
    holder.join();

    EXPECT_GE(roundsWhileWaiting, 5) << "the window's messages were processed during the wait";
    EXPECT_LT(seconds, 20.0) << "ended long before the wait of a minute ran out";
    EXPECT_TRUE(std::find(w.face.events.begin(), w.face.events.end(), "status " + waiting) != w.face.events.end());
    if (c.then == Then::kLetGo) {
      EXPECT_EQ(w.face.status, "変換完了(2)");
      EXPECT_EQ(w.face.progress, (std::vector<std::string>{a, b}));
      EXPECT_TRUE(IsConvertedDrawing(w.d.out / "a.jww"));
      EXPECT_TRUE(IsConvertedDrawing(w.d.out / "b.jww"));
      continue;
    }
    EXPECT_EQ(w.face.status, "変換を中断しました(ESC)");
    EXPECT_EQ(w.face.progress, (std::vector<std::string>{a, "　失敗：フォルダを別のQuorrinの処理が使用中のため、置き換えていません"}))
        << "the entry that waited is shown not converted, and no later one begun";
    EXPECT_TRUE(w.face.progressVisible);
    EXPECT_TRUE(Names(w.d.out).empty()) << "nothing written, no temporary file left";
    EXPECT_FALSE(s.converting);
    EXPECT_TRUE(s.CloseRequested()) << "a close after the run closes";
  }
}

TEST(WindowSession, DropRemoveClearAndOpen) {
  Session w;
  WindowSession& s = w.Shown();
  const std::string a = w.d.Drawing("a.jww"), t = w.d.Drawing("notes.txt");
  fs::create_directory(w.d.in / "folder");
  s.FilesDropped({U(w.d.in / "folder"), t, a, U(w.d.in / "gone.jww"), a});
  EXPECT_EQ(w.face.list, (std::vector<std::string>{a, a}));

  w.face.list = {"a", "b", "c", "d", "e"};
  w.face.selected = {false, true, true, false, true};
  w.face.events.clear();
  s.RemoveClicked();
  EXPECT_EQ(w.face.list, (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(w.face.events, (std::vector<std::string>{"remove 4", "remove 2", "remove 1"}));
  s.ClearClicked();
  EXPECT_TRUE(w.face.list.empty());

  w.face.list = {a, t, U(w.d.in / "gone.jww")};
  for (std::size_t row : {0u, 1u, 2u}) {
    w.face.focused = row;
    s.DrawingDoubleClicked();
  }
  w.face.focused.reset();
  s.DrawingDoubleClicked();
  EXPECT_EQ(w.face.opened, std::vector<std::string>{a}) << "only an existing drawing opens";
}

TEST(WindowSession, AClickOnAControlRunsItsHandlerAndAnOptionIsExclusive) {
  Session w({}, false);
  WindowSession& s = w.Shown();
  struct Case {
    std::vector<Control> clicked;
    const char* options;  // desktop, documents, source folder, named folder
  };
  const Case cases[] = {
      {{}, "1000"},
      {{Control::kSourceFolderOption}, "0010"},
      {{Control::kSourceFolderOption, Control::kSourceFolderOption}, "0010"},  // a click never unchecks
      {{Control::kNamedFolderOption, Control::kDocumentsOption}, "0100"},
      {{Control::kDesktopOption, Control::kDestinationGroup, Control::kListTitle, Control::kNamedFolderBox, Control::kStatusBar}, "1000"},
  };
  for (const Case& c : cases) {
    for (Control option : kDestinationOptions) w.face.SetChecked(option, option == Control::kDesktopOption);
    for (Control control : c.clicked) s.Clicked(control);
    std::string options;
    for (Control option : kDestinationOptions) options += w.face.Checked(option) ? '1' : '0';
    EXPECT_EQ(options, c.options);
  }

  // The buttons, each to its handler.
  const std::string a = w.d.Drawing("a.jww");
  w.face.list = {a};
  w.face.selected = {true};
  s.Clicked(Control::kRemoveButton);
  EXPECT_TRUE(w.face.list.empty()) << "削除";
  w.face.drawingsAnswer = {a};
  s.Clicked(Control::kAddButton);
  EXPECT_EQ(w.face.list, std::vector<std::string>{a}) << "追加";
  w.face.folderAnswer = U(w.d.out / "anything");
  s.Clicked(Control::kBrowseButton);
  EXPECT_EQ(w.face.window.namedFolder, U(w.d.out) + kSep) << "参照";
  w.face.confirmAnswer = false;
  s.Clicked(Control::kRunButton);
  EXPECT_EQ(w.face.confirmAsked, 1) << "変換(&R)";
  s.Clicked(Control::kClearButton);
  EXPECT_TRUE(w.face.list.empty()) << "全消";
  EXPECT_EQ(w.face.closeAsked, 0);
  s.Clicked(Control::kCloseButton);
  EXPECT_EQ(w.face.closeAsked, 1) << "閉じる(&X)";
}

TEST(WindowSession, FolderChoiceAndOpenDialog) {
  Session w;
  WindowSession& s = w.Shown();
  EXPECT_EQ(w.face.window.namedFolder, U(w.d.out));
  w.face.folderAnswer = U(w.d.in / "anything");
  s.BrowseClicked();
  EXPECT_EQ(w.face.window.namedFolder, U(w.d.in) + kSep);
  EXPECT_TRUE(w.face.window.destNamedFolder) << "the option is left as it was";
  w.face.window.namedFolder = U(w.d.dir / "missing");
  w.face.folderAnswer.reset();
  s.BrowseClicked();
  EXPECT_EQ(w.face.window.namedFolder, U(w.d.dir / "missing")) << "cancelled: unchanged";
  EXPECT_EQ(w.face.folderStarts, (std::vector<std::string>{U(w.d.out), w.exeFolder}));

  w.face.drawingsAnswer = {U(w.d.in / "b.jww"), U(w.d.in / "a.txt")};
  s.AddClicked();
  EXPECT_EQ(w.face.list, w.face.drawingsAnswer) << "no extension check for the dialog's files";
  w.face.drawingsAnswer = {};
  s.AddClicked();
  EXPECT_EQ(w.face.drawingsStarts, (std::vector<std::string>{"", U(w.d.in) + kSep}))
      << "first the settings' (empty) folder, then the folder last chosen";
  EXPECT_EQ(s.CurrentSettings().openFolder, U(w.d.in) + kSep);
}

TEST(WindowSession, SettingsAreAppliedAtTheFirstShowAndWrittenAtTheClose) {
  Session w({}, false);
  TSettings saved;
  saved.mainLeft = -5000;  // a monitor since removed
  saved.mainTop = 50;
  saved.progressLeft = 300;
  saved.progressTop = 400;
  saved.progressWidth = 0;
  saved.progressHeight = 0;
  saved.SetDestination(2, true);
  saved.namedFolder = "named";
  saved.openFolder = "drawings";
  ASSERT_TRUE(SaveSettings(w.settings, saved));
  WindowSession& s = w.Shown();
  s.FirstShown();  // once only
  EXPECT_EQ(w.face.window.mainLeft, 192);
  EXPECT_EQ(w.face.window.mainTop, 107);
  EXPECT_EQ(w.face.window.progressLeft, 300);
  EXPECT_EQ(w.face.window.progressWidth, 0) << "the window decides its smallest size";
  EXPECT_TRUE(w.face.window.destSourceFolder);
  EXPECT_EQ(w.face.window.namedFolder, "named");
  EXPECT_EQ(s.OpenDialogStart(), "drawings");

  w.face.window.mainLeft = 10;
  w.face.list = {"x"};
  ASSERT_TRUE(s.CloseRequested());
  s.Closing();
  s.Closing();
  EXPECT_TRUE(s.Closed());
  EXPECT_TRUE(w.face.list.empty());
  TSettings expected = w.face.window;
  expected.openFolder = "";  // the dialog was not confirmed in this start
  EXPECT_EQ(LoadSettings(w.settings, "unused"), expected);

  Session none({}, false);
  none.Shown();
  EXPECT_EQ(none.face.window, TSettings{}) << "no settings file: the defaults";
  EXPECT_EQ(none.session->OpenDialogStart(), none.exeFolder);
}

// Every argument is listed; one that names no drawing the run can convert is shown failed, with
// its reason, and keeps the window open, as a drawing that fails does.
TEST(WindowSession, CommandLineStartConvertsWithoutAQuestionAndCloses) {
  Folders files;
  const std::string a = files.Drawing("a.jww"), b = files.Drawing("b.txt"), bad = files.Drawing("bad.jww", "not a drawing");
  const std::string missing = U(files.in / "c.jww"), folder = U(files.in / "folder.jww");
  fs::create_directory(files.in / "folder.jww");
  const std::string notThere = "　失敗：図面のファイルがありません";
  const std::string notADrawing = "　失敗：JWWの図面ではありません", notAFile = "　失敗：ファイルではありません(フォルダや装置など)";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> converted;  // names in the output folder
    int closes;
    const char* status;  // "" when no run was made
    std::vector<std::string> progress;
  };
  const Case cases[] = {
      {"a drawing and another kind, passed over as in the list", {a, b}, {"a.jww"}, 1, "変換完了(2)", {a}},
      {"nothing usable", {b}, {}, 1, "変換完了(1)", {}},
      {"no arguments", {}, {}, 0, "", {}},
      {"a drawing that fails: the window stays to say so", {a, bad}, {"a.jww"}, 0, "変換完了(2) 失敗(1)", {a, bad, notADrawing}},
      {"a drawing that is not there", {missing, a}, {"a.jww"}, 0, "変換完了(2) 失敗(1)", {missing, notThere, a}},
      {"a folder named as a drawing", {folder}, {}, 0, "変換完了(1) 失敗(1)", {folder, notAFile}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session w(c.arguments);
    w.Shown();
    EXPECT_EQ(w.face.confirmAsked, 0) << "no question";
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(w.d.out)) out.push_back(U(e.path().filename()));
    EXPECT_EQ(out, c.converted);
    EXPECT_EQ(w.face.closeAsked, c.closes);
    EXPECT_EQ(w.face.status, c.status);
    EXPECT_EQ(w.face.progress, c.progress);
    const bool stays = c.closes == 0 && !c.arguments.empty();
    EXPECT_EQ(w.face.showAsked, stays ? 1 : 0) << "the window shown when it stays";
    EXPECT_EQ(w.face.progressVisible, stays);
  }
}

#ifndef _WIN32
// Names as a Linux system gives them: bytes. A drawing whose name is code page 932 (copied from a
// disk written by Windows) is converted under that very name; a pipe named as a drawing is shown
// failed, and reading it never waits for a writer.
TEST(WindowSession, CommandLineNamesAreTakenAsTheSystemGaveThem) {
  Folders files;
  const std::string cp932Name = "\x90\x7d\x96\xca.jww";  // 図面.jww in code page 932: not UTF-8
  WriteFileBytes(files.in / cp932Name, PartFigureDrawing());
  const std::string drawing = U(files.in) + "/" + cp932Name, pipe = U(files.in / "pipe.jww");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  Session w({drawing, pipe});
  w.Shown();
  EXPECT_EQ(w.face.list, (std::vector<std::string>{drawing, pipe})) << "listed as given";
  EXPECT_TRUE(IsConvertedDrawing(w.d.out / cp932Name));
  EXPECT_EQ(Names(w.d.out), std::vector<std::string>{cp932Name}) << "under its own name, byte for byte";
  EXPECT_EQ(w.face.progress, (std::vector<std::string>{drawing, pipe, "　失敗：ファイルではありません(フォルダや装置など)"}));
  EXPECT_EQ(w.face.status, "変換完了(2) 失敗(1)");
  EXPECT_EQ(w.face.closeAsked, 0);

  // As the window shows such a name: each part of it in code page 932 where it is that.
  EXPECT_EQ(TextToShow(drawing), U(files.in) + "/図面.jww");
  EXPECT_EQ(TextToShow("変換中(1/2) " + drawing), "変換中(1/2) " + U(files.in) + "/図面.jww");
  EXPECT_EQ(TextToShow("/in/\xFF\xFE" "a.jww"), "/in/\uFFFD\uFFFDa.jww") << "bytes that are neither show as such";
  EXPECT_EQ(TextToShow("/in/図面.jww"), "/in/図面.jww");
}
#endif

#ifndef _WIN32
// With no desktop (or documents) folder, the run writes nothing anywhere, sources included, and the
// status line names the folder: from the convert button and from the command line alike.
TEST(WindowSession, AMissingDesktopOrDocumentsFolderConvertsNothingAndNamesTheFolder) {
  struct Case {
    const char* name;
    int option;  // 0 desktop, 1 documents
    bool commandLine;
    const char* folder;  // under the home folder
    const char* what;
  };
  const Case cases[] = {
      {"desktop, convert button", 0, false, "Desktop", "デスクトップ"},
      {"documents, convert button", 1, false, "Documents", "マイドキュメント"},
      {"desktop, command line", 0, true, "Desktop", "デスクトップ"},
      {"documents, command line", 1, true, "Documents", "マイドキュメント"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder home;
    ScopedEnv homeEnv("HOME", U(home.path()));
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    Folders files;
    const std::string a = files.Drawing("a.jww");
    Session w(c.commandLine ? std::vector<std::string>{a} : std::vector<std::string>{}, false);
    TSettings s;
    s.SetDestination(c.option, true);
    ASSERT_TRUE(SaveSettings(w.settings, s));
    WindowSession& session = w.Shown();
    if (!c.commandLine) {
      w.face.list = {a};
      session.RunClicked();
    }
    EXPECT_EQ(w.face.status, std::string("変換しませんでした: ") + c.what + "のフォルダがありません(" + U(home / c.folder) + ")");
    EXPECT_TRUE(ReadFileBytes(files.in / "a.jww") == PartFigureDrawing()) << "the source is not replaced";
    EXPECT_EQ(Names(files.in), std::vector<std::string>{"a.jww"}) << "and not copied aside";
    EXPECT_FALSE(fs::exists(home / c.folder));
    EXPECT_TRUE(std::find(w.face.events.begin(), w.face.events.end(), "show progress") == w.face.events.end())
        << "nothing to show in the progress window";
    EXPECT_EQ(w.face.closeAsked, 0) << "the window stays for the message to be read";
    EXPECT_FALSE(session.converting);
  }
}
#endif

// 元に戻す: the selected drawings, after the question, put back as a conversion runs (the controls
// locked, the progress window, the status line); a drawing not put back stays with its reason.
TEST(WindowSession, RestoreAsksThenPutsBackTheSelectedDrawingsAndShowsWhyOthersAreLeft) {
  Session w;
  WindowSession& s = w.Shown();
  const std::string a = w.d.Drawing("a.jww", PartFigureDrawing(600, 1)), b = w.d.Drawing("b.jww", PartFigureDrawing(600, 2));
  const std::string c = w.d.Drawing("c.jww", PartFigureDrawing(600, 3));
  RecordingObserver converting;
  RunConversion({a, b, c}, Destination{DestinationKind::kSourceFolder, {}}, converting);
  WriteFileBytes(U8Path(b), PartFigureDrawing(600, 9));  // edited since its conversion
  w.face.list = {a, b, c};

  w.face.events.clear();
  EXPECT_FALSE(s.RestoreSelected());
  EXPECT_EQ(w.face.events, std::vector<std::string>{"status 元に戻す図面を選択して下さい"}) << "nothing selected: nothing asked";
  w.face.selected = {true, true, false};
  w.face.restoreAnswer = false;
  EXPECT_FALSE(s.RestoreSelected());
  EXPECT_EQ(w.face.restoreAsked, 1);
  EXPECT_TRUE(fs::exists(w.d.in / "a._JWW")) << "No: nothing done";

  w.face.restoreAnswer = true;
  w.face.events.clear();
  EXPECT_TRUE(s.RestoreSelected());
  const std::string changed = "　失敗：変換した後に図面が変更されているため、元に戻していません";
  EXPECT_EQ(w.face.events, Joined({RunLock("disable"),
                                   {"show progress", "line " + a, "status 元に戻し中(1/2) " + a, "line " + b, "status 元に戻し中(2/2) " + b,
                                    "line " + changed, "status 元に戻しました(1) 失敗(1)"},
                                   RunLock("enable")}));
  EXPECT_TRUE(w.face.progressVisible) << "left open for the reason to be read";
  EXPECT_EQ(w.face.confirmAsked, 0) << "not the run's question";
  EXPECT_TRUE(ReadFileBytes(U8Path(a)) == PartFigureDrawing(600, 1));
  EXPECT_FALSE(fs::exists(w.d.in / "a._JWW"));
  EXPECT_TRUE(ReadFileBytes(U8Path(b)) == PartFigureDrawing(600, 9)) << "the edit is kept";
  EXPECT_TRUE(fs::exists(w.d.in / "c._JWW")) << "not selected";
  EXPECT_FALSE(s.converting);
}

// A destination whose backup a._JWW holds another drawing: the drawing is converted, the copy of
// what it replaced goes beside that backup, and the progress window says where, under the drawing,
// and stays to be read; from the convert button and from the command line alike.
TEST(WindowSession, ABackupPutBesideAnotherIsShownUnderItsDrawing) {
  for (const bool commandLine : {false, true}) {
    SCOPED_TRACE(commandLine ? "command line" : "convert button");
    Folders files;
    const std::string a = files.Drawing("a.jww");
    Session w(commandLine ? std::vector<std::string>{a} : std::vector<std::string>{});
    WriteFileBytes(w.d.out / "a.jww", "the drawing that stood there");
    WriteFileBytes(w.d.out / "a._JWW", "another drawing's backup");
    WindowSession& session = w.Shown();
    if (!commandLine) {
      w.face.list = {a};
      session.RunClicked();
    }
    EXPECT_EQ(w.face.status, "変換完了(1)") << "converted, not failed";
    EXPECT_EQ(w.face.progress, (std::vector<std::string>{a, "　バックアップ：a._JWW.2（a._JWW には別の図面があるため上書きしていません）"}));
    EXPECT_TRUE(w.face.progressVisible) << "left open for the line to be read";
    EXPECT_EQ(w.face.closeAsked, 0);
    EXPECT_EQ(ReadFileBytes(w.d.out / "a._JWW"), "another drawing's backup");
    EXPECT_EQ(ReadFileBytes(w.d.out / "a._JWW.2"), "the drawing that stood there");
    EXPECT_TRUE(IsConvertedDrawing(w.d.out / "a.jww"));
  }
}

// The named folder gone, its text empty, or no option chosen at all with an empty text: the run
// writes nothing, the sources are not replaced instead, and the status line names the folder or
// says none was given; from the convert button and from the command line alike.
TEST(WindowSession, ANamedFolderThatCannotBeUsedConvertsNothingAndSaysSo) {
  struct Case {
    const char* name;
    bool commandLine;
    bool noOption;       // no destination option checked (the run takes the named folder)
    const char* folder;  // below the test's folder; "" for an empty text
  };
  const Case cases[] = {
      {"a folder that is gone, convert button", false, false, "gone"},
      {"a folder that is gone, command line", true, false, "gone"},
      {"an empty text, convert button", false, false, ""},
      {"no option and an empty text, command line", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folders files;
    const std::string a = files.Drawing("a.jww");
    Session w(c.commandLine ? std::vector<std::string>{a} : std::vector<std::string>{}, false);
    TSettings s;
    s.SetDestination(0, false);
    if (!c.noOption) s.SetDestination(3, true);
    s.namedFolder = *c.folder ? U(w.d.dir / c.folder) : "";
    ASSERT_TRUE(SaveSettings(w.settings, s));
    WindowSession& session = w.Shown();
    if (!c.commandLine) {
      w.face.list = {a};
      session.RunClicked();
    }
    EXPECT_EQ(w.face.status, *c.folder ? "変換しませんでした: 指定フォルダがありません(" + s.namedFolder + ")"
                                       : std::string("変換しませんでした: 指定フォルダが入力されていません"));
    EXPECT_TRUE(ReadFileBytes(files.in / "a.jww") == PartFigureDrawing()) << "the source is not replaced";
    EXPECT_EQ(Names(files.in), std::vector<std::string>{"a.jww"}) << "and not copied aside";
    EXPECT_FALSE(fs::exists(w.d.dir / "gone"));
    EXPECT_TRUE(std::find(w.face.events.begin(), w.face.events.end(), "show progress") == w.face.events.end())
        << "nothing to show in the progress window";
    EXPECT_EQ(w.face.closeAsked, 0) << "the window stays for the message to be read";
    EXPECT_FALSE(session.converting);
  }
}

}  // namespace
}  // namespace quorrin::test
