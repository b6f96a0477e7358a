// The preview beside the main window: opened from the list's context menu, it shows the current
// entry before and after its conversion and follows the current entry while it is open.
#include <QAction>
#include <QListWidget>

#include "gui_fixtures.h"
#include "part_figures_sample.h"
#include "render_qt/drawing_preview.h"

namespace quorrin::test {
namespace {

TEST(Preview, FollowsTheCurrentEntryBeforeAndAfterItsConversion) {
  Window w;
  gui::MainWindow& form = w.Shown();
  WriteFileBytes(w.dir / "pf.jww", sample::PartFiguresSampleBytes());
  WriteFileBytes(w.dir / "bad.jww", "JwwData. but nothing more");
  form.drawingList->addItem(Q(w.dir / "pf.jww"));
  form.drawingList->addItem(Q(w.dir / "bad.jww"));
  EXPECT_EQ(form.Preview(), nullptr) << "made only when asked for";

  form.drawingList->setCurrentRow(0);
  const QList<QAction*> actions = form.drawingList->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("プレビュー(&P)"));
  EXPECT_EQ(actions[1]->text(), QStringLiteral("元に戻す(&U)")) << "beside it";
  actions[0]->trigger();
  render::ConversionPreview* preview = form.Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_TRUE(preview->isWindow()) << "a window of its own: the main window keeps its layout";
  EXPECT_TRUE(preview->before()->HasDrawing());
  EXPECT_TRUE(preview->after()->HasDrawing());
  EXPECT_EQ(preview->note(), QStringLiteral("部品図形の配置 3 個を分解"));

  form.drawingList->setCurrentRow(1);
  EXPECT_FALSE(preview->before()->HasDrawing()) << "a file that is no drawing leaves both sides blank";
  EXPECT_TRUE(preview->note().contains(QStringLiteral("bad.jww"))) << preview->note().toStdString();

  preview->close();
  form.drawingList->setCurrentRow(0);
  EXPECT_FALSE(preview->before()->HasDrawing()) << "a closed preview is not redrawn";
}

}  // namespace
}  // namespace quorrin::test
