/*
 * Builds the main window from the design's table of controls and carries events between its
 * widgets and the WindowSession. A click, drop, show or close reaches a handler here, which passes
 * it to the session; the session answers through Face, which finds the widget by its Control
 * number in controls_. The preview window is the exception: this class opens it and keeps it on
 * the current row itself. List entries hold two spellings of a file, the bytes that name it and
 * the text on screen, and whatever opens a file must take the bytes through PathOf.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>
#include <type_traits>

#include "app/window_face.h"
#include "app/window_rules.h"
#include "platform/folders.h"
#include "gui/dialogs.h"
#include "gui/esc_key.h"
#include "gui/progress_window.h"
#include "gui/gui_font.h"
#include "gui/list_lines.h"
#include "gui/window_colours.h"
#include "platform/folders.h"
#include "render_qt/drawing_preview.h"

namespace quorrin::gui {

namespace fs = std::filesystem;

namespace {

// One of the four destination options. The session checks them: a click checks the option it
// falls on and unchecks the others, never the toolkit's own exclusivity, which would not let all
// four be off as an old settings file may ask.
class DestinationOption : public QRadioButton {
 public:
  explicit DestinationOption(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

 protected:
  // Qt calls this on a click before it emits clicked. Doing nothing here leaves the check mark as
  // it was, while the signal still goes out and lets the session set all four options through
  // SetChecked.
  void nextCheckState() override {}
};

// For text known to be UTF-8; text that may contain a file name goes through Shown instead.
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A text from the session that may hold a file's name as the system spells it (bytes that need
// not be UTF-8), as the window shows it.
QString Shown(const std::string& text) { return QString::fromStdString(TextToShow(text)); }

// Where a list entry keeps its path as the system spells it; the item's text is what is shown.
constexpr int kPathRole = Qt::UserRole;

// Entries made by AppendListEntry carry their bytes under kPathRole. An item without them falls
// back to its text as UTF-8, which names the same file only if the name was valid UTF-8 to begin
// with.
std::string PathOf(const QListWidgetItem* item) {
  const QVariant path = item->data(kPathRole);
  return path.isValid() ? path.toByteArray().toStdString() : item->text().toStdString();
}

// A dropped file's path as the system spells it: the URL's path, unescaped to its bytes, which
// need not be UTF-8 (QUrl::toLocalFile would spell such a name otherwise).
std::string DroppedPath(const QUrl& url) { return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString(); }

// The dialogs are left out: the session reaches them through Face.
WindowSessionSetup SessionSetup(const MainWindowSetup& setup) { return {setup.settingsPath, setup.exeFolder, setup.commandLine}; }

// Build calls SetCaption for every kind of widget, and overload resolution picks the nearest base
// class. A QPushButton takes the QAbstractButton form, while a line edit, list or status bar has
// no caption and lands on this empty one.
void SetCaption(QWidget*, const QString&) {}
void SetCaption(QGroupBox* box, const QString& caption) { box->setTitle(caption); }
void SetCaption(QAbstractButton* button, const QString& caption) { button->setText(caption); }
void SetCaption(QLabel* label, const QString& caption) { label->setText(caption); }

}  // namespace

// What the session's handlers do to the widgets.
class MainWindow::Face final : public WindowFace {
 public:
  // Runs before the window has any controls, so it may only keep the reference.
  explicit Face(MainWindow& form) : f_(form) {}

  void SetEnabled(Control control, bool enabled) override { Widget(control)->setEnabled(enabled); }
  void Focus(Control control) override { Widget(control)->setFocus(); }
  bool Checked(Control option) const override { return Option(option)->isChecked(); }
  void SetChecked(Control option, bool checked) override { Option(option)->setChecked(checked); }
  std::string NamedFolderText() const override { return f_.namedFolderBox->text().toStdString(); }
  void SetNamedFolderText(const std::string& text) override { f_.namedFolderBox->setText(Text(text)); }

  std::vector<std::string> ListEntries() const override {
    std::vector<std::string> entries;
    for (int i = 0; i < f_.drawingList->count(); ++i) entries.push_back(PathOf(f_.drawingList->item(i)));
    return entries;
  }
  // One flag for each row, in the same order as ListEntries, so the two can be read side by side
  // by index.
  std::vector<bool> ListSelection() const override {
    std::vector<bool> selected;
    for (int i = 0; i < f_.drawingList->count(); ++i) selected.push_back(f_.drawingList->item(i)->isSelected());
    return selected;
  }
  void AppendListEntry(const std::string& path) override {
    auto* item = new QListWidgetItem(Shown(path));
    item->setData(kPathRole, QByteArray::fromStdString(path));
    f_.drawingList->addItem(item);
  }
  // takeItem hands the item over to the caller, hence the delete. Later rows move up by one: to
  // remove rows 1 and 3, take 3 first, because after row 1 goes the old row 3 is row 2.
  void RemoveListEntry(std::size_t row) override { delete f_.drawingList->takeItem(static_cast<int>(row)); }
  void ClearList() override { f_.drawingList->clear(); }
  // The current row is the one with the keyboard focus, which in an extended selection need not be
  // a selected one. An empty list has none.
  std::optional<std::string> FocusedListEntry() const override {
    const QListWidgetItem* item = f_.drawingList->currentItem();
    if (item == nullptr) return std::nullopt;
    return PathOf(item);
  }

  void ShowProgress() override {
    f_.progress->show();
    f_.progress->list->clear();
  }
  void AppendProgressLine(const std::string& line) override { f_.progress->AddLine(Shown(line)); }
  void HideProgress() override { f_.progress->hide(); }
  void SetStatus(const std::string& text) override { f_.SetStatusText(Shown(text)); }
  // AllEvents includes user input, so a click or a close request can enter the session again while
  // the call that led here is still under way.
  void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  bool IsEscDown() override { return f_.escKey_->Held(); }

  // x() and y() of a window count its frame, as move() does in SetPlaces, so a stored position
  // comes back unchanged. The progress window's size counts the frame too, by way of OuterSize.
  WindowPlaces Places() const override {
    const QSize progress = f_.progress->OuterSize();
    return {f_.x(), f_.y(), {f_.progress->x(), f_.progress->y(), progress.width(), progress.height()}};
  }
  void SetPlaces(const WindowPlaces& places) override {
    f_.move(places.mainLeft, places.mainTop);
    f_.progress->move(places.progress.left, places.progress.top);
    f_.progress->SetOuterSize({places.progress.width, places.progress.height});
  }
  std::vector<ScreenRect> Screens() const override {
    std::vector<ScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
      // The whole screen in desktop coordinates: a screen to the left of the primary one has a
      // negative x.
      const QRect g = screen->geometry();
      screens.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    return screens;
  }

  bool ConfirmRun() override { return f_.dialogs_->ConfirmRun(&f_); }
  bool ConfirmRestore() override { return f_.dialogs_->ConfirmRestore(&f_); }
  std::optional<std::string> ChooseFolderFile(const std::string& startFolder) override {
    const std::optional<QString> chosen = f_.dialogs_->ChooseFolderFile(&f_, Text(startFolder));
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
  }
  std::vector<std::string> ChooseDrawings(const std::string& startFolder) override {
    std::vector<std::string> files;
    for (const QString& file : f_.dialogs_->ChooseDrawings(&f_, Text(startFolder))) files.push_back(file.toStdString());
    return files;
  }
  // The URL of the file's name as the system spells it (QUrl::fromLocalFile would spell a name
  // that is not UTF-8 otherwise).
  void OpenInRegisteredProgram(const std::string& path) override {
    f_.dialogs_->OpenInRegisteredProgram(QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/")));
  }
  void ShowError(const std::string& text) override { f_.dialogs_->ShowError(&f_, Text(text)); }

  void CloseWindow() override { f_.close(); }
  void ShowWindow() override { f_.show(); }

 private:
  // The entry is null until Build has made the control, so the face can be used only after
  // BuildControls.
  QWidget* Widget(Control control) const { return f_.controls_[static_cast<std::size_t>(control)]; }
  // The cast is unchecked: the control must be one of the four options, which BuildControls makes
  // as radio buttons.
  QRadioButton* Option(Control option) const { return static_cast<QRadioButton*>(Widget(option)); }

  MainWindow& f_;
};

MainWindowSetup SetupForExecutable(const fs::path& exePath) {
  MainWindowSetup setup;
  setup.settingsPath = SettingsPath(exePath);
  // parent_path drops the last separator, so it is put back: "/opt/tool/convert" gives
  // "/opt/tool/". With an empty path the folder stays empty instead of becoming "/".
  if (!exePath.empty()) setup.exeFolder = exePath.parent_path().string() + "/";
  return setup;
}

// face_ is declared before session_ and so is made first and destroyed last, which the session
// needs because it is given a reference to it. While the session is constructed all the control
// pointers are still null, so its constructor must not work the widgets.
MainWindow::MainWindow(MainWindowSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      face_(std::make_unique<Face>(*this)),
      session_(std::make_unique<WindowSession>(SessionSetup(setup), *face_)) {
  if (setup.dialogs == nullptr) ownDialogs_ = std::make_unique<QtDialogs>();
  // Dialogs passed in are borrowed and must outlive the window; otherwise ownDialogs_ keeps the
  // real ones.
  dialogs_ = setup.dialogs ? setup.dialogs : ownDialogs_.get();
  setObjectName(QString::fromLatin1(kMainWindow.name));
  setWindowTitle(QString::fromUtf8(kMainWindow.caption));
  // Set before the controls are built: they inherit this font, and Build gives a font only to
  // those whose size differs.
  setFont(GuiFont(kMainWindow.fontPixels));
  PaintBackground(this, kWindowGreen);
  setFixedSize(kMainWindow.clientSize.width, kMainWindow.clientSize.height);
  move(kMainWindow.firstPlace.left, kMainWindow.firstPlace.top);
  BuildControls();
  escKey_ = new EscKeyTracker(this);
  progress = new ProgressWindow(this);
}

// Defined here because Face is incomplete in the header, and unique_ptr needs the full type to
// delete it.
MainWindow::~MainWindow() = default;

// A control as the design draws it, made a child of the group box when it stands inside its frame.
// Options and the label are as large as their captions in the font Qt found: the design's sizes are
// those of the Windows font.
template <class Widget>
Widget* MainWindow::Build(Control control) {
  const ControlDesign& c = DesignOf(control);
  // The group box must already be built when a control inside it asks for its parent; a null
  // parent would fail at pos() below.
  QWidget* parent = c.Has(kInGroupBox) ? controls_[static_cast<std::size_t>(Control::kDestinationGroup)] : this;
  auto* widget = new Widget(parent);
  controls_[static_cast<std::size_t>(control)] = widget;
  widget->setObjectName(QString::fromLatin1(c.name));
  SetCaption(widget, QString::fromUtf8(c.caption));
  // The design gives places relative to the window, Qt wants them relative to the parent. With the
  // group box at (10, 20), a control designed at (25, 45) is moved to (15, 25).
  const QPoint origin = parent == this ? QPoint() : parent->pos();
  widget->move(QPoint(c.place.left, c.place.top) - origin);
  if (c.kind == ControlKind::kOption || c.kind == ControlKind::kLabel) widget->adjustSize();
  else widget->resize(c.place.width, c.place.height);
  if (c.fontPixels != kMainWindow.fontPixels) widget->setFont(GuiFont(c.fontPixels));
  if constexpr (std::is_base_of_v<QAbstractButton, Widget>) {
    if (c.Has(kCheckedAtFirst)) widget->setChecked(true);
    // clicked is emitted for clicks, not for setChecked, so the session can set options without
    // being called back.
    connect(widget, &QAbstractButton::clicked, this, [this, control] { session_->Clicked(control); });
  }
  if constexpr (std::is_same_v<Widget, QPushButton>) widget->setAutoDefault(false);
  return widget;
}

void MainWindow::BuildControls() {
  // First, since the controls in its frame become its children. Qt's default tab order also
  // follows the order of creation.
  destinationGroup = Build<QGroupBox>(Control::kDestinationGroup);
  desktopOption = Build<DestinationOption>(Control::kDesktopOption);
  documentsOption = Build<DestinationOption>(Control::kDocumentsOption);
  sourceFolderOption = Build<DestinationOption>(Control::kSourceFolderOption);
  namedFolderOption = Build<DestinationOption>(Control::kNamedFolderOption);
  namedFolderBox = Build<QLineEdit>(Control::kNamedFolderBox);
  browseButton = Build<QPushButton>(Control::kBrowseButton);
  listTitle = Build<QLabel>(Control::kListTitle);
  drawingList = Build<QListWidget>(Control::kDrawingList);
  addButton = Build<QPushButton>(Control::kAddButton);
  removeButton = Build<QPushButton>(Control::kRemoveButton);
  clearButton = Build<QPushButton>(Control::kClearButton);
  runButton = Build<QPushButton>(Control::kRunButton);
  closeButton = Build<QPushButton>(Control::kCloseButton);
  statusBar = Build<QStatusBar>(Control::kStatusBar);

  drawingList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  UseFixedLineHeight(drawingList);
  connect(drawingList, &QListWidget::itemDoubleClicked, this, [this] { session_->DrawingDoubleClicked(); });
  auto* preview = new QAction(QString::fromUtf8(kMainWindow.previewCommand), drawingList);
  preview->setObjectName(QStringLiteral("PreviewAction"));
  drawingList->addAction(preview);
  // The menu is made from the list's own actions, in the order they were added: preview, then
  // restore.
  drawingList->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(preview, &QAction::triggered, this, &MainWindow::ShowPreview);
  auto* restore = new QAction(QString::fromUtf8(kRestoreCommand), drawingList);
  restore->setObjectName(QStringLiteral("RestoreAction"));
  drawingList->addAction(restore);
  connect(restore, &QAction::triggered, this, [this] { session_->RestoreSelected(); });
  connect(drawingList, &QListWidget::currentRowChanged, this, [this] { UpdatePreview(); });

  statusBar->setSizeGripEnabled(false);
  PaintBackground(statusBar, kStatusGreen);
  statusText_ = new QLabel(statusBar);
  statusText_->setObjectName(QStringLiteral("StatusText"));
  statusBar->addWidget(statusText_, 1);
}

// The preview is made once and kept as a child of this window, with Qt::Window giving it a frame
// of its own. It has to be shown before UpdatePreview is called, which does nothing for a hidden
// preview.
void MainWindow::ShowPreview() {
  if (preview_ == nullptr) {
    preview_ = new render::ConversionPreview(this);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setWindowFlags(Qt::Window);
    preview_->setWindowTitle(QString::fromUtf8(kPreviewWindow.caption));
    preview_->resize(kPreviewWindow.size.width, kPreviewWindow.size.height);
  }
  preview_->show();
  preview_->raise();
  UpdatePreview();
}

void MainWindow::UpdatePreview() {
  // Moving through the list with the preview closed costs no drawing work; ShowPreview catches up
  // when it is opened again.
  if (preview_ == nullptr || !preview_->isVisible()) return;
  const QListWidgetItem* item = drawingList->currentItem();
  // With no current row the preview is given an empty path.
  preview_->ShowFile(item ? PathOf(item) : std::string());
}

QString MainWindow::StatusText() const { return statusText_->text(); }

void MainWindow::SetStatusText(const QString& text) {
  statusText_->setText(text);
  // The run does not return to the event loop between files: paint now, not later.
  statusText_->repaint();
}

// Qt sends this each time the window is shown, not just the first; FirstShown sorts out the
// repeats.
void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FirstShown();
}

void MainWindow::FirstShown() {
  if (session_->Shown()) return;
  setAcceptDrops(true);
  session_->FirstShown();
}

// Face::CloseWindow comes through here as well as the user's close. A refusal leaves the window
// open. Closing runs before the event is accepted, while the window is still up and its places can
// be read.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!session_->CloseRequested()) {
    event->ignore();
    return;
  }
  session_->Closing();
  event->accept();
}

// Asked again at each step of a drag, since a run may begin between the entry and the drop.
// hasUrls is true for web links too, so dropEvent still has to pick out the local files.
bool MainWindow::AcceptsDrop(const QMimeData* mime) const { return !session_->converting && mime != nullptr && mime->hasUrls(); }

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrop(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptsDrop(event->mimeData())) event->acceptProposedAction();
}

// URLs that are not local files are skipped and the rest keep their order. If none is local, the
// session gets an empty list.
void MainWindow::dropEvent(QDropEvent* event) {
  if (!AcceptsDrop(event->mimeData())) return;
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(DroppedPath(url));
  FilesDropped(paths);
  event->acceptProposedAction();
}

void MainWindow::FilesDropped(const std::vector<std::string>& paths) { session_->FilesDropped(paths); }

void MainWindow::FilesDropped(const QStringList& paths) {
  std::vector<std::string> names;
  // encodeName gives the bytes the system uses for the name, which is what the other overload
  // expects.
  for (const QString& path : paths) names.push_back(QFile::encodeName(path).toStdString());
  FilesDropped(names);
}

}  // namespace quorrin::gui
