// The Qt painter and the preview: where the drawing lands on the picture (fitted, centred, y up),
// what PNG files hold, and the preview of a drawing before and after its conversion.
#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QPixmap>

#include "jww_test_util.h"
#include "part_figures_sample.h"
#include "render_qt/drawing_preview.h"
#include "render_qt/qt_painter.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

using namespace render;

// A red square from (0, 0) to (10, 10) and a blue one from (30, 0) to (40, 10).
DisplayList TwoSquares() {
  DisplayList list;
  list.fills.push_back({{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, {255, 0, 0}});
  list.fills.push_back({{{{30, 0}, {40, 0}, {40, 10}, {30, 10}}}, {0, 0, 255}});
  // The list is built by hand, so its bounds must be filled by hand too. They come to (0, 0)..(40,
  // 10), and the fit depends on them.
  for (const Fill& f : list.fills)
    for (Vec2 p : f.rings[0]) list.bounds.Add(p);
  return list;
}

// The margin is 2% of the longer side, 0.8 all round. The width allows 416 / 41.6 = 10 pixels a
// unit and the height 200 / 11.6, about 17; the smaller one is used for both axes so that nothing
// is distorted, and the spare height is shared above and below.
TEST(QtPainter, TheDrawingIsFittedCentredWithItsYAxisUp) {
  const DisplayList list = TwoSquares();
  // The frame is 40 x 10 with 0.8 around: 41.6 x 11.6 into 416 x 200, so 10 pixels a unit.
  const QTransform t = FitTransform(list, QRectF(0, 0, 416, 200));
  EXPECT_DOUBLE_EQ(t.m11(), 10);
  // The negative scale turns y over, since picture rows count downwards: y = 5 lands at 100, so y
  // = 10 lands at 100 - 50 = 50.
  EXPECT_DOUBLE_EQ(t.m22(), -10);
  EXPECT_EQ(t.map(QPointF(20, 5)), QPointF(208, 100)) << "the middle of the drawing in the middle";
  EXPECT_EQ(t.map(QPointF(0, 10)), QPointF(8, 50)) << "up in the drawing is up in the picture";

  // Only the width is given; the height follows from the frame, 11.6·10 = 116. Pixel 58 is then x
  // = 58 / 10 - 0.8 = 5, the middle of the red square, while 358 is x = 35 and 208 is x = 20.
  const QImage image = PaintImage(list, 416);
  EXPECT_EQ(image.height(), 116);
  EXPECT_EQ(image.pixelColor(58, 58), QColor(255, 0, 0)) << "inside the red square";
  EXPECT_EQ(image.pixelColor(358, 58), QColor(0, 0, 255)) << "inside the blue one, to its right";
  EXPECT_EQ(image.pixelColor(208, 58), QColor(Qt::white)) << "between them";
}

TEST(QtPainter, PngFilesAreWrittenWholeOrNotAtAll) {
  TempFolder dir;
  const QImage image = PaintImage(TwoSquares(), 200);
  const std::string path = (dir / "p.png").string();
  const SystemResult written = WritePng(image, path);
  ASSERT_TRUE(written) << written.message;
  QImage back;
  ASSERT_TRUE(back.load(QString::fromStdString(path)));
  EXPECT_EQ(back.size(), image.size());
  EXPECT_EQ(back.pixelColor(20, back.height() / 2), image.pixelColor(20, image.height() / 2));

  WriteFileBytes(dir / "keep.png", "what stood there");
  // WritePng does not create folders: a path in a folder that is not there gives a false result
  // with a message, not an exception.
  const SystemResult refused = WritePng(image, (dir / "missing" / "p.png").string());
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.message.find("cannot write"), std::string::npos) << refused.message;
  EXPECT_EQ(ReadFileBytes(dir / "keep.png"), "what stood there");
}

TEST(QtPainter, TextsAreDrawnInTheirColourWhateverTheLocale) {
  DisplayList list;
  list.texts.push_back({"図面", "", {0, 0}, 0, 10, 10, 20, {0, 150, 0}});
  list.bounds.Add({0, 0});
  list.bounds.Add({20, 10});
  const QImage plain = PaintImage(list, 200);
  // A default-constructed QLocale holds the current default, so this keeps what must be put back.
  // The default is global to the program, and it is restored before the comparison so that other
  // tests are not affected.
  const QLocale old;
  QLocale::setDefault(QLocale(QLocale::German));
  const QImage german = PaintImage(list, 200);
  QLocale::setDefault(old);
  EXPECT_EQ(plain, german);
  // On white paper green and red are equal, and full ink differs by 150. The threshold of 40
  // counts solid strokes and leaves out the faintest smoothed edges.
  int inked = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) inked += plain.pixelColor(x, y).green() > plain.pixelColor(x, y).red() + 40;
  EXPECT_GT(inked, 50) << "the characters leave green ink";
}

// Takes one widget through three states in turn: a converted sample, a file that cannot be read,
// and a pair of pictures handed over directly. The later steps also show that nothing of the
// earlier state stays behind.
TEST(DrawingPreview, ShowsTheSampleBeforeAndAfterItsConversion) {
  TempFolder dir;
  WriteFileBytes(dir / "pf.jww", sample::PartFiguresSampleBytes());
  ConversionPreview preview;
  preview.resize(800, 400);
  preview.ShowFile((dir / "pf.jww").string());
  ASSERT_TRUE(preview.before()->HasDrawing());
  ASSERT_TRUE(preview.after()->HasDrawing());
  EXPECT_EQ(preview.note(), QStringLiteral("部品図形の配置 3 個を分解"));
  // Dissolving moves nothing: the same lines in the same places, before and after.
  const auto& before = preview.before()->displayList();
  const auto& after = preview.after()->displayList();
  EXPECT_EQ(before.polylines.size(), after.polylines.size());
  EXPECT_EQ(before.texts.size(), after.texts.size());
  EXPECT_NEAR(before.bounds.min.x, after.bounds.min.x, 1e-6);
  EXPECT_NEAR(before.bounds.max.y, after.bounds.max.y, 1e-6);
  const QImage shot = preview.grab().toImage();
  EXPECT_FALSE(shot.isNull());

  preview.ShowFile((dir / "none.jww").string());
  EXPECT_FALSE(preview.before()->HasDrawing());
  EXPECT_TRUE(preview.note().contains("none.jww")) << preview.note().toStdString();

  // A picture that stopped at the most one picture draws says so under both.
  render::BeforeAndAfter stopped;
  // Setting these two fields by hand avoids drawing two million entities. The note prints drawn,
  // and its first part says there are no part figures because insertsDissolved is still 0.
  stopped.after.drawn = render::kDrawingBudget;
  stopped.after.cutByBudget = 1;
  preview.Show(stopped);
  EXPECT_EQ(preview.note(), QStringLiteral("部品図形はありません（図形が多すぎるため、表示は最初の 2000000 個まで）"));
}

TEST(DrawingPreview, ARealDrawingWithoutPartFiguresLooksTheSameAfter) {
  QUORRIN_REQUIRE_SAMPLE(path, "v700-blocks-flag4.jww");
  BeforeAndAfter pictures;
  const DrawingResult read = LoadBeforeAndAfter(path.string(), pictures);
  ASSERT_TRUE(read) << read.message;
  EXPECT_EQ(pictures.insertsDissolved, 0u);
  EXPECT_EQ(PaintImage(pictures.before, 300), PaintImage(pictures.after, 300));
  // Guards the comparison above, which two blank pictures would pass as well.
  EXPECT_GT(pictures.before.polylines.size(), 1000u) << "its blocks drawn through their inserts";
}

}  // namespace
}  // namespace quorrin::test
