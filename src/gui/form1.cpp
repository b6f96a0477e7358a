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

#include "platform/folders.h"
#include "gui/dialogs.h"
#include "gui/esc_key.h"
#include "gui/form2.h"
#include "gui/gui_font.h"
#include "gui/list_lines.h"
#include "gui/window_colours.h"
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

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

WindowSessionSetup SessionSetup(const TForm1Setup& setup) {
  WindowSessionSetup session{setup.settingsPath, setup.exeFolder, {}};
  for (const QString& argument : setup.commandLine) session.commandLine.push_back(argument.toStdString());
  return session;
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
      session_(std::make_unique<WindowSession>(SessionSetup(setup), static_cast<WindowFace&>(*this))),
      converting(session_->converting),
      abortRequested(session_->abortRequested) {
  if (setup.dialogs == nullptr) ownDialogs_ = std::make_unique<TQtDialogs>();
  dialogs_ = setup.dialogs ? setup.dialogs : ownDialogs_.get();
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
  preview_->ShowFile(item ? item->text().toStdString() : std::string());
}

QString TForm1::StatusText() const { return statusText_->text(); }

void TForm1::SetStatusText(const QString& text) {
  statusText_->setText(text);
  // The run does not return to the event loop between files: paint now, not later.
  statusText_->repaint();
}

TSettings TForm1::CurrentSettings() const { return session_->CurrentSettings(); }

void TForm1::ApplySettings(const TSettings& settings) { session_->ApplySettings(settings); }

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TForm1::FormShow() {
  if (session_->Shown()) return;
  setAcceptDrops(true);
  session_->FormShow();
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
  if (!session_->FormCloseQuery()) canClose = false;
}

void TForm1::FormClose() { session_->FormClose(); }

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
  std::vector<std::string> utf8;
  for (const QString& path : paths) utf8.push_back(path.toStdString());
  session_->WMDropFiles(utf8);
}

void TForm1::Button1Click() { session_->Button1Click(); }
void TForm1::Button2Click() { session_->Button2Click(); }
void TForm1::Button3Click() { session_->Button3Click(); }
void TForm1::Button4Click() { session_->Button4Click(); }
void TForm1::Button5Click() { session_->Button5Click(); }
void TForm1::Button6Click() { session_->Button6Click(); }
void TForm1::ListBox1DblClick() { session_->ListBox1DblClick(); }
bool TForm1::RunConversion() { return session_->RunConversion(); }

// WindowFace: what the session's handlers do to the widgets.

std::vector<std::string> TForm1::ListEntries() const {
  std::vector<std::string> entries;
  for (int i = 0; i < ListBox1->count(); ++i) entries.push_back(ListBox1->item(i)->text().toStdString());
  return entries;
}

std::vector<bool> TForm1::ListSelection() const {
  std::vector<bool> selected;
  for (int i = 0; i < ListBox1->count(); ++i) selected.push_back(ListBox1->item(i)->isSelected());
  return selected;
}

void TForm1::AppendListEntry(const std::string& path) { ListBox1->addItem(Text(path)); }

void TForm1::RemoveListEntry(std::size_t row) { delete ListBox1->takeItem(static_cast<int>(row)); }

void TForm1::ClearList() { ListBox1->clear(); }

std::optional<std::string> TForm1::FocusedListEntry() const {
  const QListWidgetItem* item = ListBox1->currentItem();
  if (item == nullptr) return std::nullopt;
  return item->text().toStdString();
}

void TForm1::ShowProgress() {
  Form2->show();
  Form2->ListBox1->clear();
}

void TForm1::AppendProgressLine(const std::string& line) { Form2->AddLine(Text(line)); }

void TForm1::HideProgress() { Form2->hide(); }

void TForm1::SetStatus(const std::string& text) { SetStatusText(Text(text)); }

void TForm1::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool TForm1::IsEscDown() { return escKey_->Held(); }

void TForm1::SetRunControlsEnabled(bool enabled) {
  for (QPushButton* button : {Button1, Button2, Button3, Button4, Button6}) button->setEnabled(enabled);
}

void TForm1::FocusAddButton() { Button2->setFocus(); }

TSettings TForm1::WindowSettings() const {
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
  s.namedFolder = Edit1->text().toStdString();
  return s;
}

void TForm1::ApplyWindowSettings(const TSettings& s) {
  move(s.mainLeft, s.mainTop);
  Form2->move(s.progressLeft, s.progressTop);
  Form2->SetOuterSize({s.progressWidth, s.progressHeight});
  // Set one by one, without the exclusivity of a click: the settings may have all four off.
  const bool checked[] = {s.destDesktop, s.destDocuments, s.destSourceFolder, s.destNamedFolder};
  QRadioButton* options[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  for (int i = 0; i < 4; ++i) options[i]->setChecked(false);
  for (int i = 0; i < 4; ++i)
    if (checked[i]) options[i]->setChecked(true);
  Edit1->setText(Text(s.namedFolder));
}

std::vector<ScreenRect> TForm1::Screens() const {
  std::vector<ScreenRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    screens.push_back({g.x(), g.y(), g.width(), g.height()});
  }
  return screens;
}

std::string TForm1::NamedFolderText() const { return Edit1->text().toStdString(); }

void TForm1::SetNamedFolderText(const std::string& text) { Edit1->setText(Text(text)); }

bool TForm1::ConfirmRun() { return dialogs_->ConfirmRun(this); }

std::optional<std::string> TForm1::ChooseFolderFile(const std::string& startFolder) {
  const std::optional<QString> chosen = dialogs_->ChooseFolderFile(this, Text(startFolder));
  if (!chosen) return std::nullopt;
  return chosen->toStdString();
}

std::vector<std::string> TForm1::ChooseDrawings(const std::string& startFolder) {
  std::vector<std::string> files;
  for (const QString& file : dialogs_->ChooseDrawings(this, Text(startFolder))) files.push_back(file.toStdString());
  return files;
}

void TForm1::OpenInRegisteredProgram(const std::string& path) { dialogs_->OpenInRegisteredProgram(Text(path)); }

void TForm1::ShowError(const std::string& text) { dialogs_->ShowError(this, Text(text)); }

void TForm1::CloseWindow() { close(); }

void TForm1::ShowWindow() { show(); }

}  // namespace quorrin::gui
