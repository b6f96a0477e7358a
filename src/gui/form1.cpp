/*
 * Builds the main window from its design and joins its widgets to the session that runs its
 * handlers. Clicks, drops, show and close events go through TForm1 to session_, and the session
 * works the widgets back through Face. List entries and dropped files travel as path bytes, while
 * the widgets get a text made for display. The constructor makes the face and the session before
 * the widgets, so the face is usable only once construction has finished.
 */
#include "gui/form1.h"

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
#include "gui/form2.h"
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
class TDestinationOption : public QRadioButton {
 public:
  explicit TDestinationOption(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

 protected:
  // A click calls this before clicked is emitted, and the inherited version would toggle the mark
  // at that point. With an empty body the mark stays as it is until the session answers through
  // SetChecked.
  void nextCheckState() override {}
};

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A text from the session that may hold a file's name as the system spells it (bytes that need
// not be UTF-8), as the window shows it.
QString Shown(const std::string& text) { return QString::fromStdString(TextToShow(text)); }

// Where a list entry keeps its path as the system spells it; the item's text is what is shown.
constexpr int kPathRole = Qt::UserRole;

// An entry without kPathRole data falls back to its text. The two can differ for a name that is
// not UTF-8, so code that needs the file has to come through here rather than read the item's
// text.
std::string PathOf(const QListWidgetItem* item) {
  const QVariant path = item->data(kPathRole);
  return path.isValid() ? path.toByteArray().toStdString() : item->text().toStdString();
}

// A dropped file's path as the system spells it: the URL's path, unescaped to its bytes, which
// need not be UTF-8 (QUrl::toLocalFile would spell such a name otherwise).
std::string DroppedPath(const QUrl& url) { return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString(); }

// The dialogs are left out because the session reaches them through the face, not through its
// set-up.
WindowSessionSetup SessionSetup(const TForm1Setup& setup) { return {setup.settingsPath, setup.exeFolder, setup.commandLine}; }

// Build calls SetCaption for every widget type, and overload resolution takes the nearest base
// class: a push button goes to the QAbstractButton version, while a line edit, list or status bar
// has no caption to set and ends in this empty one.
void SetCaption(QWidget*, const QString&) {}
void SetCaption(QGroupBox* box, const QString& caption) { box->setTitle(caption); }
void SetCaption(QAbstractButton* button, const QString& caption) { button->setText(caption); }
void SetCaption(QLabel* label, const QString& caption) { label->setText(caption); }

}  // namespace

// What the session's handlers do to the widgets.
class TForm1::Face final : public WindowFace {
 public:
  // Keeps only a reference. The controls, Form2, escKey_ and dialogs_ that the methods reach
  // through it are null until the body of TForm1's constructor has set them.
  explicit Face(TForm1& form) : f_(form) {}

  void SetEnabled(Control control, bool enabled) override { Widget(control)->setEnabled(enabled); }
  void Focus(Control control) override { Widget(control)->setFocus(); }
  bool Checked(Control option) const override { return Option(option)->isChecked(); }
  // setChecked does not emit clicked, so a change made by the session does not come back to it as
  // a click.
  void SetChecked(Control option, bool checked) override { Option(option)->setChecked(checked); }
  std::string NamedFolderText() const override { return f_.Edit1->text().toStdString(); }
  void SetNamedFolderText(const std::string& text) override { f_.Edit1->setText(Text(text)); }

  std::vector<std::string> ListEntries() const override {
    std::vector<std::string> entries;
    for (int i = 0; i < f_.ListBox1->count(); ++i) entries.push_back(PathOf(f_.ListBox1->item(i)));
    return entries;
  }
  // One flag for each row, in the same order as ListEntries, so an index means the same entry in
  // both as long as the list is not changed between the two calls.
  std::vector<bool> ListSelection() const override {
    std::vector<bool> selected;
    for (int i = 0; i < f_.ListBox1->count(); ++i) selected.push_back(f_.ListBox1->item(i)->isSelected());
    return selected;
  }
  void AppendListEntry(const std::string& path) override {
    auto* item = new QListWidgetItem(Shown(path));
    item->setData(kPathRole, QByteArray::fromStdString(path));
    f_.ListBox1->addItem(item);
  }
  // takeItem hands the item over to the caller, hence the delete. The rows below move up by one:
  // to remove rows 1 and 3, take 3 first, since after removing 1 the old row 3 is row 2.
  void RemoveListEntry(std::size_t row) override { delete f_.ListBox1->takeItem(static_cast<int>(row)); }
  void ClearList() override { f_.ListBox1->clear(); }
  // The current entry is not the same as the selected ones: it is a single row, and there may be
  // none, as in an empty list.
  std::optional<std::string> FocusedListEntry() const override {
    const QListWidgetItem* item = f_.ListBox1->currentItem();
    if (item == nullptr) return std::nullopt;
    return PathOf(item);
  }

  // The lines of the previous run are dropped here and not in HideProgress, so they can still be
  // read from the list after the window is hidden.
  void ShowProgress() override {
    f_.Form2->show();
    f_.Form2->ListBox1->clear();
  }
  void AppendProgressLine(const std::string& line) override { f_.Form2->AddLine(Shown(line)); }
  void HideProgress() override { f_.Form2->hide(); }
  void SetStatus(const std::string& text) override { f_.SetStatusText(Shown(text)); }
  // Handlers of this window can run inside this call, a close request or a drop among them, which
  // is why AcceptsDrop looks at converting. It is also what delivers key events during a run:
  // without it IsEscDown would keep giving its old answer.
  void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  bool IsEscDown() override { return f_.escKey_->Held(); }

  // x() and y() include the window frame, as move() expects, so places read here can be given back
  // to SetPlaces unchanged. The main window has no size in them because its size is fixed.
  WindowPlaces Places() const override {
    const QSize progress = f_.Form2->OuterSize();
    return {f_.x(), f_.y(), {f_.Form2->x(), f_.Form2->y(), progress.width(), progress.height()}};
  }
  void SetPlaces(const WindowPlaces& places) override {
    f_.move(places.mainLeft, places.mainTop);
    f_.Form2->move(places.progress.left, places.progress.top);
    f_.Form2->SetOuterSize({places.progress.width, places.progress.height});
  }
  std::vector<ScreenRect> Screens() const override {
    std::vector<ScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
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
  QWidget* Widget(Control control) const { return f_.controls_[static_cast<std::size_t>(control)]; }
  // The cast is unchecked, so the control passed must be one of the four destination options.
  QRadioButton* Option(Control option) const { return static_cast<QRadioButton*>(Widget(option)); }

  TForm1& f_;
};

// The folder gets its trailing slash here: /opt/app/prog gives /opt/app/. With an empty path
// exeFolder stays empty instead of becoming "/", which would name the root.
TForm1Setup SetupForExecutable(const fs::path& exePath) {
  TForm1Setup setup;
  setup.settingsPath = SettingsPath(exePath);
  if (!exePath.empty()) setup.exeFolder = exePath.parent_path().string() + "/";
  return setup;
}

TForm1::TForm1(TForm1Setup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      face_(std::make_unique<Face>(*this)),
      session_(std::make_unique<WindowSession>(SessionSetup(setup), *face_)) {
  // Dialogs passed in the set-up stay the caller's and must outlive this window; ownDialogs_ is
  // filled only when none were given.
  if (setup.dialogs == nullptr) ownDialogs_ = std::make_unique<TQtDialogs>();
  dialogs_ = setup.dialogs ? setup.dialogs : ownDialogs_.get();
  setObjectName(QString::fromLatin1(kForm1.name));
  setWindowTitle(QString::fromUtf8(kForm1.caption));
  // Set before BuildControls, because controls inherit this font and the options and the label are
  // measured with it as they are built.
  setFont(GuiFont(kForm1.fontPixels));
  PaintBackground(this, kWindowGreen);
  setFixedSize(kForm1.clientSize.width, kForm1.clientSize.height);
  move(kForm1.firstPlace.left, kForm1.firstPlace.top);
  BuildControls();
  escKey_ = new EscKeyTracker(this);
  Form2 = new TForm2(this);
}

// Defaulted here, where Face is a complete type, as its unique_ptr needs for deletion. Members go
// in reverse order of declaration, so the session is destroyed before the face it refers to.
TForm1::~TForm1() = default;

// A control as the design draws it, made a child of the group box when it stands inside its frame.
// Options and the label are as large as their captions in the font Qt found: the design's sizes are
// those of the Windows font.
template <class Widget>
Widget* TForm1::Build(Control control) {
  const ControlDesign& c = DesignOf(control);
  // A control inside the frame takes its parent from controls_, so the group box must already have
  // been built.
  QWidget* parent = c.Has(kInGroupBox) ? controls_[static_cast<std::size_t>(Control::kGroupBox1)] : this;
  auto* widget = new Widget(parent);
  controls_[static_cast<std::size_t>(control)] = widget;
  widget->setObjectName(QString::fromLatin1(c.name));
  SetCaption(widget, QString::fromUtf8(c.caption));
  // The design gives places relative to the window, but a child is moved relative to its parent.
  // With the box at (10, 12), an option drawn at (30, 40) is moved to (20, 28).
  const QPoint origin = parent == this ? QPoint() : parent->pos();
  widget->move(QPoint(c.place.left, c.place.top) - origin);
  if (c.kind == ControlKind::kOption || c.kind == ControlKind::kLabel) widget->adjustSize();
  else widget->resize(c.place.width, c.place.height);
  if (c.fontPixels != kForm1.fontPixels) widget->setFont(GuiFont(c.fontPixels));
  // Only buttons have a checked state and a clicked signal, so the branch is compiled for them
  // alone. setChecked comes before the connection and emits no clicked in any case, so the first
  // state does not reach the session.
  if constexpr (std::is_base_of_v<QAbstractButton, Widget>) {
    if (c.Has(kCheckedAtFirst)) widget->setChecked(true);
    connect(widget, &QAbstractButton::clicked, this, [this, control] { session_->Clicked(control); });
  }
  if constexpr (std::is_same_v<Widget, QPushButton>) widget->setAutoDefault(false);
  return widget;
}

// The group box comes first because the controls in its frame look it up as their parent. The
// order of creation is also Qt's default tab order, so moving a line here changes how the Tab key
// travels.
void TForm1::BuildControls() {
  GroupBox1 = Build<QGroupBox>(Control::kGroupBox1);
  RadioButton1 = Build<TDestinationOption>(Control::kRadioButton1);
  RadioButton2 = Build<TDestinationOption>(Control::kRadioButton2);
  RadioButton3 = Build<TDestinationOption>(Control::kRadioButton3);
  RadioButton4 = Build<TDestinationOption>(Control::kRadioButton4);
  Edit1 = Build<QLineEdit>(Control::kEdit1);
  Button1 = Build<QPushButton>(Control::kButton1);
  Label1 = Build<QLabel>(Control::kLabel1);
  ListBox1 = Build<QListWidget>(Control::kListBox1);
  Button2 = Build<QPushButton>(Control::kButton2);
  Button3 = Build<QPushButton>(Control::kButton3);
  Button6 = Build<QPushButton>(Control::kButton6);
  Button4 = Build<QPushButton>(Control::kButton4);
  Button5 = Build<QPushButton>(Control::kButton5);
  StatusBar1 = Build<QStatusBar>(Control::kStatusBar1);

  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  UseFixedLineHeight(ListBox1);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { session_->ListBox1DblClick(); });
  auto* preview = new QAction(QString::fromUtf8(kForm1.previewCommand), ListBox1);
  preview->setObjectName(QStringLiteral("PreviewAction"));
  ListBox1->addAction(preview);
  // The menu is made from the list's own actions in the order they were added: preview, then
  // restore.
  ListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(preview, &QAction::triggered, this, &TForm1::ShowPreview);
  auto* restore = new QAction(QString::fromUtf8(kRestoreCommand), ListBox1);
  restore->setObjectName(QStringLiteral("RestoreAction"));
  ListBox1->addAction(restore);
  connect(restore, &QAction::triggered, this, [this] { session_->RestoreSelected(); });
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdatePreview(); });

  StatusBar1->setSizeGripEnabled(false);
  PaintBackground(StatusBar1, kStatusGreen);
  statusText_ = new QLabel(StatusBar1);
  statusText_->setObjectName(QStringLiteral("StatusText"));
  StatusBar1->addWidget(statusText_, 1);
}

// The preview is made once and then reused. As a child of this window it needs the Qt::Window
// flag, or it would be drawn inside the form.
void TForm1::ShowPreview() {
  if (preview_ == nullptr) {
    preview_ = new render::ConversionPreview(this);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setWindowFlags(Qt::Window);
    preview_->setWindowTitle(QString::fromUtf8(kPreviewWindow.caption));
    preview_->resize(kPreviewWindow.size.width, kPreviewWindow.size.height);
  }
  preview_->show();
  preview_->raise();
  // Has to follow show(), since UpdatePreview does nothing while the preview is hidden. It also
  // catches up with changes of the current entry made while the window was closed.
  UpdatePreview();
}

// Runs at each change of the current row, so it returns early unless the preview is open. With no
// current entry the preview is given an empty path.
void TForm1::UpdatePreview() {
  if (preview_ == nullptr || !preview_->isVisible()) return;
  const QListWidgetItem* item = ListBox1->currentItem();
  preview_->ShowFile(item ? PathOf(item) : std::string());
}

QString TForm1::StatusText() const { return statusText_->text(); }

void TForm1::SetStatusText(const QString& text) {
  statusText_->setText(text);
  // The run does not return to the event loop between files: paint now, not later.
  statusText_->repaint();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

// Qt sends show events again when a window is hidden and shown once more, and this method can also
// be called directly. The test of Shown() keeps the session from being started again.
void TForm1::FormShow() {
  if (session_->Shown()) return;
  setAcceptDrops(true);
  session_->FormShow();
}

// Reached by the user's close button and by the session's own CloseWindow. FormClose runs only
// after FormCloseQuery has agreed; a refusal ignores the event, which keeps the window open.
void TForm1::closeEvent(QCloseEvent* event) {
  if (!session_->FormCloseQuery()) {
    event->ignore();
    return;
  }
  session_->FormClose();
  event->accept();
}

// Asked again at each stage of a drag, because a run may start between the moment the files enter
// the window and the moment they are dropped.
bool TForm1::AcceptsDrop(const QMimeData* mime) const { return !session_->converting && mime != nullptr && mime->hasUrls(); }

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrop(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptsDrop(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  if (!AcceptsDrop(event->mimeData())) return;
  std::vector<std::string> paths;
  // URLs that are not local files are skipped: a web link dropped together with one drawing leaves
  // one path.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(DroppedPath(url));
  WMDropFiles(paths);
  event->acceptProposedAction();
}

void TForm1::WMDropFiles(const std::vector<std::string>& paths) { session_->WMDropFiles(paths); }

void TForm1::WMDropFiles(const QStringList& paths) {
  std::vector<std::string> names;
  for (const QString& path : paths) names.push_back(QFile::encodeName(path).toStdString());
  WMDropFiles(names);
}

}  // namespace quorrin::gui
