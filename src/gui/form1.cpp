#include "gui/form1.h"

#include <QAction>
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
#include <exception>
#include <system_error>

#include "app/conversion_run.h"
#include "platform/folders.h"
#include "gui/dialogs.h"
#include "gui/esc_key.h"
#include "gui/form2.h"
#include "gui/gui_font.h"
#include "gui/list_lines.h"
#include "gui/window_colours.h"
#include "gui/window_run_observer.h"
#include "jww/model.h"
#include "render_qt/drawing_preview.h"

namespace quorrin::gui {

namespace fs = std::filesystem;

namespace {

const QSize kClientSize{436, 300};
const QPoint kFirstPlace{192, 107};
const QPoint kFirstProgressPlace{194, 107};

// One of the four destination options. They are exclusive, but not through the toolkit's own
// exclusivity, which would never let all four be off as an old settings file may ask: a click
// checks an option and never unchecks it, and checking one unchecks the others.
class TDestinationOption : public QRadioButton {
 public:
  TDestinationOption(const QString& text, QWidget* parent) : QRadioButton(text, parent) { setAutoExclusive(false); }

 protected:
  void nextCheckState() override {
    if (!isChecked()) setChecked(true);
  }
};

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// A path that may be listed: a file (not a folder) that exists, named ".jww" in any case.
bool IsListableDrawing(const QString& path) {
  if (path.isEmpty()) return false;
  const std::string bytes = PathBytes(path);
  std::error_code ec;
  return HasJwwExtension(bytes) && fs::is_regular_file(bytes, ec);
}

bool IsFolder(const QString& path) {
  std::error_code ec;
  return !path.isEmpty() && fs::is_directory(PathBytes(path), ec);
}

QString WithTrailingSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// A window whose saved place lies off every screen (a monitor since removed) comes back to its
// first place rather than staying out of reach.
QPoint PlaceOnSomeScreen(QPoint place, QPoint fallback) {
  const QRect titleBar(place, QSize(100, 20));
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(titleBar)) return place;
  return fallback;
}

template <class Control>
Control* Make(const char* name, QWidget* parent, int left, int top) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->move(left, top);
  return control;
}

QPushButton* MakeButton(const char* name, const QString& caption, QWidget* parent, QRect place) {
  auto* button = Make<QPushButton>(name, parent, place.left(), place.top());
  button->setText(caption);
  button->resize(place.size());
  button->setAutoDefault(false);
  return button;
}

QRadioButton* MakeOption(const char* name, const QString& caption, QWidget* parent, int left, int top) {
  auto* option = new TDestinationOption(caption, parent);
  option->setObjectName(QString::fromLatin1(name));
  option->move(left, top);
  option->adjustSize();
  return option;
}

}  // namespace

TForm1Setup SetupForExecutable(const fs::path& exePath) {
  TForm1Setup setup;
  setup.settingsPath = SettingsPath(exePath);
  if (!exePath.empty()) setup.exeFolder = exePath.parent_path().string() + "/";
  return setup;
}

TForm1::TForm1(TForm1Setup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      setup_(std::move(setup)) {
  if (setup_.dialogs == nullptr) ownDialogs_ = std::make_unique<TQtDialogs>();
  dialogs_ = setup_.dialogs ? setup_.dialogs : ownDialogs_.get();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quorrin Ver.1.00"));
  setFont(GuiFont(13));
  PaintBackground(this, kWindowGreen);
  setFixedSize(kClientSize);
  move(kFirstPlace);
  BuildControls();
  escKey_ = new EscKeyTracker(this);
  Form2 = new TForm2(this);
  Form2->move(kFirstProgressPlace);
}

TForm1::~TForm1() = default;

void TForm1::BuildControls() {
  GroupBox1 = Make<QGroupBox>("GroupBox1", this, 0, 0);
  GroupBox1->setTitle(QStringLiteral("保存先(&S)"));
  GroupBox1->resize(433, 65);
  RadioButton1 = MakeOption("RadioButton1", QStringLiteral("デスクトップ"), GroupBox1, 8, 16);
  RadioButton2 = MakeOption("RadioButton2", QStringLiteral("マイドキュメント"), GroupBox1, 120, 16);
  RadioButton3 = MakeOption("RadioButton3", QStringLiteral("元ファイルのフォルダ"), GroupBox1, 256, 16);
  RadioButton4 = MakeOption("RadioButton4", QStringLiteral("指定フォルダ"), GroupBox1, 8, 40);
  RadioButton1->setChecked(true);
  for (QRadioButton* option : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
    connect(option, &QRadioButton::toggled, this, [this, option](bool checked) {
      if (!checked) return;
      for (QRadioButton* other : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        if (other != option) other->setChecked(false);
    });
  }
  Edit1 = Make<QLineEdit>("Edit1", GroupBox1, 120, 36);
  Edit1->resize(273, 21);
  Button1 = MakeButton("Button1", QStringLiteral("参照"), GroupBox1, {392, 36, 35, 22});
  Button1->setFont(GuiFont(11));

  Label1 = Make<QLabel>("Label1", this, 8, 72);
  Label1->setText(QStringLiteral("変換元ファイル一覧"));
  Label1->adjustSize();

  ListBox1 = Make<QListWidget>("ListBox1", this, 0, 88);
  ListBox1->resize(393, 161);
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  UseFixedLineHeight(ListBox1);

  Button2 = MakeButton("Button2", QStringLiteral("追加"), this, {392, 88, 43, 25});
  Button3 = MakeButton("Button3", QStringLiteral("削除"), this, {392, 120, 43, 25});
  Button6 = MakeButton("Button6", QStringLiteral("全消"), this, {392, 152, 43, 25});
  Button4 = MakeButton("Button4", QStringLiteral("変換(&R)"), this, {144, 248, 145, 33});
  Button4->setFont(GuiFont(16));
  Button5 = MakeButton("Button5", QStringLiteral("閉じる(&X)"), this, {344, 252, 91, 25});

  StatusBar1 = Make<QStatusBar>("StatusBar1", this, 0, kClientSize.height() - 19);
  StatusBar1->resize(kClientSize.width(), 19);
  StatusBar1->setSizeGripEnabled(false);
  PaintBackground(StatusBar1, kStatusGreen);
  statusText_ = new QLabel(StatusBar1);
  statusText_->setObjectName(QStringLiteral("StatusText"));
  StatusBar1->addWidget(statusText_, 1);

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });

  auto* preview = new QAction(QStringLiteral("プレビュー(&P)"), ListBox1);
  preview->setObjectName(QStringLiteral("PreviewAction"));
  ListBox1->addAction(preview);
  ListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(preview, &QAction::triggered, this, &TForm1::ShowPreview);
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdatePreview(); });
}

void TForm1::ShowPreview() {
  if (preview_ == nullptr) {
    preview_ = new render::ConversionPreview(this);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setWindowFlags(Qt::Window);
    preview_->setWindowTitle(QStringLiteral("プレビュー"));
    preview_->resize(800, 420);
  }
  preview_->show();
  preview_->raise();
  UpdatePreview();
}

void TForm1::UpdatePreview() {
  if (preview_ == nullptr || !preview_->isVisible()) return;
  const QListWidgetItem* item = ListBox1->currentItem();
  preview_->ShowFile(item ? PathBytes(item->text()) : std::string());
}

QString TForm1::StatusText() const { return statusText_->text(); }

void TForm1::SetStatusText(const QString& text) {
  statusText_->setText(text);
  // The run does not return to the event loop between files: paint now, not later.
  statusText_->repaint();
}

TSettings TForm1::CurrentSettings() const {
  TSettings s;
  s.mainLeft = x();
  s.mainTop = y();
  s.progressLeft = Form2->x();
  s.progressTop = Form2->y();
  const QSize progress = Form2->OuterSize();
  s.progressWidth = progress.width();
  s.progressHeight = progress.height();
  s.destDesktop = RadioButton1->isChecked();
  s.destDocuments = RadioButton2->isChecked();
  s.destSourceFolder = RadioButton3->isChecked();
  s.destNamedFolder = RadioButton4->isChecked();
  s.namedFolder = PathBytes(Edit1->text());
  // Empty when the open dialog was not confirmed since the start: the next start then opens it
  // in the platform's default folder.
  s.openFolder = PathBytes(confirmedOpenFolder_);
  return s;
}

void TForm1::ApplySettings(const TSettings& s) {
  move(PlaceOnSomeScreen({s.mainLeft, s.mainTop}, kFirstPlace));
  Form2->move(PlaceOnSomeScreen({s.progressLeft, s.progressTop}, kFirstProgressPlace));
  Form2->SetOuterSize({s.progressWidth, s.progressHeight});
  // Set one by one, without the exclusivity of a click: the settings may have all four off.
  const bool checked[] = {s.destDesktop, s.destDocuments, s.destSourceFolder, s.destNamedFolder};
  QRadioButton* options[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  for (int i = 0; i < 4; ++i) options[i]->setChecked(false);
  for (int i = 0; i < 4; ++i)
    if (checked[i]) options[i]->setChecked(true);
  Edit1->setText(PathText(s.namedFolder));
  openFolder_ = PathText(s.openFolder);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TForm1::FormShow() {
  if (shown_) return;
  shown_ = true;
  converting = false;
  abortRequested = false;
  setAcceptDrops(true);
  if (!setup_.settingsPath.empty()) ApplySettings(LoadSettings(setup_.settingsPath, setup_.exeFolder));
  else openFolder_ = PathText(setup_.exeFolder);
  jwwData = std::make_unique<TJwwData>();

  ListBox1->clear();
  for (const QString& argument : setup_.commandLine)
    if (IsListableDrawing(argument)) ListBox1->addItem(argument);
  const bool finished = ListBox1->count() == 0 || RunConversion();
  // After a run that an error ended, the window stays, to be seen with its message.
  if (!setup_.commandLine.isEmpty() && finished) close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TForm1::FormCloseQuery(bool& canClose) {
  if (converting) {
    abortRequested = true;
    canClose = false;
  }
}

void TForm1::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (!setup_.settingsPath.empty()) SaveSettings(setup_.settingsPath, CurrentSettings());  // failure changes nothing
  ListBox1->clear();
  if (jwwData) jwwData->boundImages.Release();
  jwwData.reset();
  Form2->hide();
}

bool TForm1::AcceptsDrop(const QMimeData* mime) const { return !converting && mime != nullptr && mime->hasUrls(); }

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrop(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptsDrop(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  if (!AcceptsDrop(event->mimeData())) return;
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  WMDropFiles(paths);
  event->acceptProposedAction();
}

void TForm1::WMDropFiles(const QStringList& paths) {
  if (converting) return;
  for (const QString& path : paths)
    if (IsListableDrawing(path)) ListBox1->addItem(path);
}

void TForm1::Button1Click() {
  if (converting) return;
  const QString start = IsFolder(Edit1->text()) ? Edit1->text() : PathText(setup_.exeFolder);
  const std::optional<QString> chosen = dialogs_->ChooseFolderFile(this, start);
  if (!chosen) return;
  Edit1->setText(WithTrailingSlash(QFileInfo(*chosen).absolutePath()));
}

void TForm1::Button2Click() {
  if (converting) return;
  const QStringList files = dialogs_->ChooseDrawings(this, openFolder_);
  if (files.isEmpty()) return;
  for (const QString& file : files) ListBox1->addItem(file);
  openFolder_ = WithTrailingSlash(QFileInfo(files.first()).absolutePath());
  confirmedOpenFolder_ = openFolder_;
}

void TForm1::Button3Click() {
  if (converting) return;
  for (int i = ListBox1->count() - 1; i >= 0; --i)
    if (ListBox1->item(i)->isSelected()) delete ListBox1->takeItem(i);
}

void TForm1::Button6Click() {
  if (converting) return;
  ListBox1->clear();
}

void TForm1::Button4Click() {
  if (converting) return;
  if (ListBox1->count() == 0) {
    SetStatusText(QStringLiteral("変換するファイルを指定して下さい"));
    Button2->setFocus();
    return;
  }
  if (dialogs_->ConfirmRun(this)) RunConversion();
}

void TForm1::Button5Click() { close(); }

void TForm1::ListBox1DblClick() {
  const QListWidgetItem* item = ListBox1->currentItem();
  if (item == nullptr || !IsListableDrawing(item->text())) return;
  dialogs_->OpenInRegisteredProgram(QFileInfo(item->text()).absoluteFilePath());
}

void TForm1::SetRunControlsEnabled(bool enabled) {
  for (QPushButton* button : {Button1, Button2, Button3, Button4, Button6}) button->setEnabled(enabled);
}

bool TForm1::RunConversion() {
  if (converting || !jwwData) return false;
  converting = true;
  abortRequested = false;
  SetRunControlsEnabled(false);

  std::vector<std::string> sources;
  for (int i = 0; i < ListBox1->count(); ++i) sources.push_back(PathBytes(ListBox1->item(i)->text()));
  TWindowRunObserver observer(
      *Form2, [this](const std::string& text) { SetStatusText(QString::fromStdString(text)); },
      [this] { return escKey_->Held(); }, abortRequested);
  bool failed = false;
  try {
    quorrin::RunConversion(sources, DestinationFromSettings(CurrentSettings()), *jwwData, observer);
  } catch (const std::exception& error) {
    // The run promises not to throw for a file's sake; what is left is the program's own trouble
    // (out of memory): the drawing is emptied and the user told.
    failed = true;
    jwwData->boundImages.Release();
    jwwData->Clear();
    Form2->hide();
    SetStatusText(QString());
    dialogs_->ShowError(this, QString::fromLocal8Bit(error.what()));
  }
  SetRunControlsEnabled(true);
  converting = false;
  if (failed) show();
  return !failed;
}

}  // namespace quorrin::gui
