// The windows as they are drawn, apart from any toolkit: the main window and its table of controls,
// the progress window, the preview, the dialogs' texts, the colours and the font.
// The Qt window and the Windows window both build themselves from this description; each adds only
// what is its toolkit's own (widget types or window classes and styles, scaling to the monitor).
//
// Places and sizes are pixels of the design, at 96 DPI; texts are UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorrin {

struct DesignPoint {
  int left = 0, top = 0;
};

struct DesignSize {
  int width = 0, height = 0;
};

struct DesignRect {
  int left = 0, top = 0, width = 0, height = 0;
};

struct DesignColour {
  std::uint8_t r = 0, g = 0, b = 0;
};

enum class ControlKind { kGroupBox, kOption, kEdit, kButton, kLabel, kList, kStatusBar };

// The main window's controls, named for what they are, in the order they are made (the tab order).
enum class Control {
  kDestinationGroup,
  kDesktopOption,
  kDocumentsOption,
  kSourceFolderOption,
  kNamedFolderOption,
  kNamedFolderBox,
  kBrowseButton,
  kListTitle,
  kDrawingList,
  kAddButton,
  kRemoveButton,
  kClearButton,
  kRunButton,
  kCloseButton,
  kStatusBar,
};
inline constexpr std::size_t kControlCount = 15;

// What a control is besides its place: flags of ControlDesign.
enum ControlTrait : unsigned {
  kInGroupBox = 1u << 0,       // drawn inside the destination group's frame
  kCheckedAtFirst = 1u << 1,   // an option checked when the window is made
  kLockedDuringRun = 1u << 2,  // disabled while a run is under way: it changes the list, opens a dialog or starts a run
};

struct ControlDesign {
  Control control;
  const char* name;
  ControlKind kind;
  const char* caption;
  DesignRect place;  // in the main window's client area
  int fontPixels;
  unsigned traits;  // ControlTrait flags

  constexpr bool Has(ControlTrait trait) const { return (traits & trait) != 0; }
};

// Every control of the main window, in the order of Control.
inline constexpr std::array<ControlDesign, kControlCount> kMainWindowControls = {{
    {Control::kDestinationGroup, "destinationGroup", ControlKind::kGroupBox, "保存先(&S)", {0, 0, 433, 65}, 13, 0},
    {Control::kDesktopOption, "desktopOption", ControlKind::kOption, "デスクトップ", {8, 16, 104, 17}, 13, kInGroupBox | kCheckedAtFirst},
    {Control::kDocumentsOption, "documentsOption", ControlKind::kOption, "マイドキュメント", {120, 16, 128, 17}, 13, kInGroupBox},
    {Control::kSourceFolderOption, "sourceFolderOption", ControlKind::kOption, "元ファイルのフォルダ", {256, 16, 168, 17}, 13, kInGroupBox},
    {Control::kNamedFolderOption, "namedFolderOption", ControlKind::kOption, "指定フォルダ", {8, 40, 104, 17}, 13, kInGroupBox},
    {Control::kNamedFolderBox, "namedFolderBox", ControlKind::kEdit, "", {120, 36, 273, 21}, 13, kInGroupBox},
    {Control::kBrowseButton, "browseButton", ControlKind::kButton, "参照", {392, 36, 35, 22}, 11, kInGroupBox | kLockedDuringRun},
    {Control::kListTitle, "listTitle", ControlKind::kLabel, "変換元ファイル一覧", {8, 72, 160, 13}, 13, 0},
    {Control::kDrawingList, "drawingList", ControlKind::kList, "", {0, 88, 393, 161}, 13, 0},
    {Control::kAddButton, "addButton", ControlKind::kButton, "追加", {392, 88, 43, 25}, 13, kLockedDuringRun},
    {Control::kRemoveButton, "removeButton", ControlKind::kButton, "削除", {392, 120, 43, 25}, 13, kLockedDuringRun},
    {Control::kClearButton, "clearButton", ControlKind::kButton, "全消", {392, 152, 43, 25}, 13, kLockedDuringRun},
    {Control::kRunButton, "runButton", ControlKind::kButton, "変換(&R)", {144, 248, 145, 33}, 16, kLockedDuringRun},
    {Control::kCloseButton, "closeButton", ControlKind::kButton, "閉じる(&X)", {344, 252, 91, 25}, 13, 0},
    {Control::kStatusBar, "statusBar", ControlKind::kStatusBar, "", {0, 281, 436, 19}, 13, 0},
}};

constexpr const ControlDesign& DesignOf(Control control) { return kMainWindowControls[static_cast<std::size_t>(control)]; }

constexpr bool ControlsInTheirOrder() {
  for (std::size_t i = 0; i < kMainWindowControls.size(); ++i)
    if (static_cast<std::size_t>(kMainWindowControls[i].control) != i) return false;
  return true;
}
static_assert(ControlsInTheirOrder(), "DesignOf finds a control by its place in the table");

// The four destination options, in the order the settings file keeps them (TSettings::SetDestination):
// desktop, documents, the source's folder, the named folder. Exclusive, but all four may be off.
inline constexpr std::array<Control, 4> kDestinationOptions = {Control::kDesktopOption, Control::kDocumentsOption,
                                                               Control::kSourceFolderOption, Control::kNamedFolderOption};

struct MainWindowDesign {
  const char* name;
  const char* caption;
  DesignPoint firstPlace;  // without a settings file
  DesignSize clientSize;   // fixed: the window has no sizing border and no maximise button
  int fontPixels;
  const char* previewCommand;  // the list's context menu
};

inline constexpr MainWindowDesign kMainWindow{"mainWindow", "Quorrin Ver.1.00", {192, 107}, {436, 300}, 13, "プレビュー(&P)"};

struct ProgressWindowDesign {
  const char* name;
  const char* caption;
  DesignPoint firstPlace;
  DesignSize firstOuterSize;  // frame included, as the settings file keeps it
  // Small enough for any taste, large enough to find again (the settings file may ask for 0 by 0).
  DesignSize smallestSize;
  int fontPixels;
  // A line of the list longer than the list is wide (a long path, the reason under a drawing) goes
  // on under itself, each line of text kListLineHeight high: every line reads whole at the size
  // the settings give the window, without scrolling sideways.
  bool wrapsLines;
};

inline constexpr ProgressWindowDesign kProgressWindow{"progressWindow", "変換処理", {194, 107}, {416, 219}, {120, 60}, 13, true};

// The current entry before and after its conversion, in a window of its own.
struct PreviewDesign {
  const char* caption;
  DesignSize size;
};

inline constexpr PreviewDesign kPreviewWindow{"プレビュー", {800, 420}};

// Both windows: the green of the windows and their lists, the status bars' darker green, the
// height of a list's line and of a status bar.
inline constexpr DesignColour kWindowGreen{192, 220, 192};
inline constexpr DesignColour kStatusGreen{145, 193, 145};
inline constexpr int kListLineHeight = 13;
inline constexpr int kStatusBarHeight = 19;

// The Japanese Gothic faces of the windows, tried in order: the face every Japanese Windows has
// (where it is missing, Windows' own font substitution finds another), then the free ones that a
// Linux desktop, or our set-up, installs.
inline constexpr std::array<const char*, 6> kGothicFaces = {"ＭＳ ゴシック",          "MS Gothic",  "Noto Sans CJK JP",
                                                            "Noto Sans Mono CJK JP", "IPAGothic", "IPAゴシック"};

// The dialogs: the browse button's folder choice, the add button's open dialog, the question before a run, and the
// box of an error that ended a run.
inline constexpr const char* kFolderDialogTitle = "保存先フォルダを指定";
inline constexpr const char* kDrawingFilterName = "Jww図面ファイル(*.jww)";
inline constexpr const char* kDrawingFilterPattern = "*.jww";
inline constexpr const char* kDrawingExtension = "jww";  // added to a name typed without one
inline constexpr const char* kConfirmRunText = "変換を開始します。よろしいですか？";
inline constexpr const char* kConfirmRunCaption = "確認";
inline constexpr const char* kErrorCaption = "Quorrin";

// The list's context menu's second command, beside the preview: the selected drawings put back as
// they were before their conversion in place, after a question in the manner of the run's (caption
// kConfirmRunCaption, Yes and No), and the status line when nothing is selected.
inline constexpr const char* kRestoreCommand = "元に戻す(&U)";
inline constexpr const char* kConfirmRestoreText = "選択した図面を変換する前の状態に戻します。よろしいですか？";
inline constexpr const char* kNothingToRestoreStatus = "元に戻す図面を選択して下さい";

}  // namespace quorrin
