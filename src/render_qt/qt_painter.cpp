/*
 * Paints a display list through any QPainter, and on that base makes images and PNG files. Paint
 * maps the geometry itself with FitTransform and leaves the painter's own transform for texts, so
 * line widths and point sizes do not grow with the drawing. PaintImage runs the same painting on
 * an image of the drawing's shape, and WritePng stores it. A process without a QGuiApplication
 * must call EnsureGuiApplication before texts are painted.
 */
#include "render_qt/qt_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygonF>
#include <QSaveFile>
#include <QStringList>
#include <cmath>

#include "platform/path_text.h"
#include "render/svg_writer.h"

namespace quorrin::render {

namespace {

QColor ToQt(Rgb c) { return QColor(c.r, c.g, c.b); }

QPolygonF Mapped(const QTransform& t, const std::vector<Vec2>& points) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (Vec2 p : points) polygon << t.map(QPointF(p.x, p.y));
  return polygon;
}

QStringList Families(const std::string& font) {
  QStringList families;
  if (!font.empty()) families << QString::fromStdString(font);
  families << "MS Gothic" << "IPAGothic" << "IPAexGothic" << "Noto Sans CJK JP" << "Noto Sans JP" << "TakaoGothic" << "VL Gothic"
           << "Droid Sans Fallback" << "DejaVu Sans";
  return families;
}

// Texts are laid out at this size and scaled to theirs, so that tiny and huge texts keep their shape.
constexpr int kLayoutPixels = 100;
// Texts smaller than this on the picture are not drawn: they would be a smudge.
constexpr double kSmallestTextPixels = 1.0;

}  // namespace

QTransform FitTransform(const DisplayList& list, const QRectF& target, double marginFraction) {
  const Box frame = PictureFrame(list, marginFraction);
  // The smaller scale lets the whole frame fit. A 10 x 10 frame from the origin in a 200 x 100
  // target gives k = min(20, 10) = 10, so (0, 0) lands on (50, 100) and (10, 10) on (150, 0).
  const double k = std::min(target.width() / frame.Width(), target.height() / frame.Height());
  const double cx = (frame.min.x + frame.max.x) / 2, cy = (frame.min.y + frame.max.y) / 2;
  // x' = k·(x - cx) + centre of the target; y' = -k·(y - cy) + centre.
  return QTransform(k, 0, 0, -k, target.center().x() - k * cx, target.center().y() + k * cy);
}

void Paint(QPainter& painter, const DisplayList& list, const QRectF& target) {
  // The caller gets its pen, brush, clip and hints back at the matching restore.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.fillRect(target, Qt::white);
  // Texts may run past the frame; the clip keeps them inside the target.
  painter.setClipRect(target);
  const QTransform t = FitTransform(list, target);
  // The transform only scales, flips and moves, so m11 is the plain scale; m22 is its negative.
  const double k = t.m11();

  painter.setPen(Qt::NoPen);
  for (const Fill& fill : list.fills) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& ring : fill.rings) path.addPolygon(Mapped(t, ring)), path.closeSubpath();
    painter.fillPath(path, ToQt(fill.colour));
  }

  // Without this, drawPolygon would fill closed lines with the painter's current brush.
  painter.setBrush(Qt::NoBrush);
  for (const Polyline& line : list.polylines) {
    QPen pen(ToQt(line.colour));
    // Keeps the line one pixel wide even when the caller's painter is scaled.
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    const QPolygonF polygon = Mapped(t, line.points);
    if (line.closed) painter.drawPolygon(polygon);
    else painter.drawPolyline(polygon);
  }

  painter.setPen(Qt::NoPen);
  for (const PointMark& p : list.points) {
    painter.setBrush(ToQt(p.colour));
    painter.drawEllipse(t.map(QPointF(p.at.x, p.at.y)), 1.5, 1.5);
  }

  painter.setBrush(Qt::NoBrush);
  for (const TextItem& text : list.texts) {
    const double height = text.height * k;
    // The negated test also skips a height that is not a number.
    if (text.text.empty() || !(height >= kSmallestTextPixels)) continue;
    QFont font;
    font.setFamilies(Families(text.font));
    font.setPixelSize(kLayoutPixels);
    const QString s = QString::fromStdString(text.text);
    const double advance = QFontMetricsF(font).horizontalAdvance(s);
    const double sy = height / kLayoutPixels;
    // With k 4, height 10, length 30 and an advance of 240, sy is 40 / 100 = 0.4 and sx is 120 /
    // 240 = 0.5: the letters are widened to fill the length.
    const double sx = text.length > 0 && advance > 0 ? text.length * k / advance : sy;
    painter.save();
    // The last call acts first on the text: scaled, then turned, then moved, so the baseline
    // starts at the anchor. Qt turns clockwise for positive angles, hence the minus.
    painter.translate(t.map(QPointF(text.anchor.x, text.anchor.y)));
    painter.rotate(-text.angle);
    painter.scale(sx, sy);
    painter.setFont(font);
    painter.setPen(ToQt(text.colour));
    painter.drawText(QPointF(0, 0), s);
    painter.restore();
  }
  painter.restore();
}

QImage PaintImage(const DisplayList& list, int widthPixels) {
  // The margin must equal FitTransform's default, which Paint uses; otherwise the image's shape
  // would not match the fitted frame.
  const Box frame = PictureFrame(list, 0.02);
  const int w = std::max(1, widthPixels);
  // A very tall drawing is cut to 16 times the width, and FitTransform then scales it by height.
  const int h = std::clamp(static_cast<int>(std::lround(w * frame.Height() / frame.Width())), 1, 16 * w);
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Paint(painter, list, QRectF(0, 0, w, h));
  // The painter must let go of the image before it is returned.
  painter.end();
  return image;
}

SystemResult WritePng(const QImage& image, const std::string& path) {
  QSaveFile file(QString::fromStdString(path));
  const auto failed = [&](std::string message) { return FailedBecause(PathFromUtf8(path), std::move(message)); };
  if (!file.open(QIODevice::WriteOnly)) return failed("cannot write " + path + ": " + file.errorString().toStdString());
  if (!image.save(&file, "PNG")) {
    file.cancelWriting();
    return failed("cannot write " + path + " as PNG");
  }
  // Only the commit replaces the target; until then the bytes are in a temporary file.
  if (!file.commit()) return failed("cannot write " + path + ": " + file.errorString().toStdString());
  return {};
}

bool EnsureGuiApplication() {
  // A process can hold only one application object, so an existing one without GUI support means
  // false.
  if (QGuiApplication::instance()) return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  // Kept for the life of the process, and never destroyed: texts are painted with its fonts, and
  // taking it down among the static objects at exit would outlive parts of Qt it needs.
  static int argc = 1;
  // Qt keeps referring to argc and argv after the constructor, so they must live as long as the
  // application.
  static char name[] = "quorrin-cli";
  static char* argv[] = {name, nullptr};
  // Must come before the constructor, which picks the platform. A value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* const app = new QGuiApplication(argc, argv);
  return app != nullptr;
}

}  // namespace quorrin::render
