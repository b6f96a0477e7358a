// Painting a display list with Qt (QPainter on any paint device): the picture that the window's
// preview shows and that PNG files hold. Texts take the drawing's font, else a Japanese one.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <string>

#include "platform/system_error.h"
#include "render/display_list.h"

namespace quorrin::render {

// The map from drawing coordinates into `target`: the display list's frame (its bounds with a
// margin) fitted whole, centred, the y axis turned to point down.
QTransform FitTransform(const DisplayList& list, const QRectF& target, double marginFraction = 0.02);

// Paints the list into `target` of the painter's device on a white ground.
void Paint(QPainter& painter, const DisplayList& list, const QRectF& target);

// The list painted on an image `widthPixels` wide, as tall as the drawing's shape asks.
QImage PaintImage(const DisplayList& list, int widthPixels);

// Writes the image as PNG through a temporary file, so that a failed write leaves the target as it
// was. Needs a QGuiApplication (EnsureGuiApplication) for the fonts.
SystemResult WritePng(const QImage& image, const std::string& path);

// Makes a QGuiApplication on the off-screen platform when the process has none, so that a program
// without a window can paint texts. Returns false when Qt cannot start one.
bool EnsureGuiApplication();

}  // namespace quorrin::render
