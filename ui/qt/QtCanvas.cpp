// SPDX-License-Identifier: MIT
#include "QtCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>
#include <cmath>

namespace ordalo {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont QtFont(const Font& font) {
  // Where the font is missing, the narrow sans serifs with its proportions come first; the
  // wider default sans would cut off the captions of the radio buttons.
  static const bool substituted = [] {
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
         QStringLiteral("Arimo"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
         QStringLiteral("Nimbus Sans")});
    return true;
  }();
  Q_UNUSED(substituted);
  QFont qtFont(QStringLiteral("MS Sans Serif"));
  qtFont.setStyleHint(QFont::SansSerif);
  qtFont.setPixelSize(font.pixelHeight);
  qtFont.setBold(font.bold);
  return qtFont;
}

QImage QtImage(const Bitmap& bitmap) {
  if (bitmap.Empty()) return {};
  QImage image(bitmap.Width(), bitmap.Height(),
               bitmap.TransparentColor() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x)
      line[x] = bitmap.Drawn(x, y) ? QtRgb(bitmap.Pixel(x, y)) : qRgba(0, 0, 0, 0);
  }
  return image;
}

QImage QtImageAtScale(const Bitmap& bitmap, double scale) {
  const DeviceImage pixels = ImageAtScale(bitmap, scale);
  if (pixels.pixels.empty()) return {};
  QImage image(pixels.width, pixels.height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < pixels.height; ++y)
    std::copy_n(&pixels.pixels[static_cast<std::size_t>(y * pixels.width)], pixels.width,
                reinterpret_cast<QRgb*>(image.scanLine(y)));
  image.setDevicePixelRatio(scale);
  return image;
}

Bitmap ModelBitmap(const QImage& image) {
  if (image.isNull()) return {};
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::vector<Color> pixels;
  pixels.reserve(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      pixels.push_back(RgbColor(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
  }
  return Bitmap(rgb.width(), rgb.height(), std::move(pixels));
}

const QtTextMeasure& QtTextMeasure::Instance() {
  static const QtTextMeasure measure;
  return measure;
}

int QtTextMeasure::TextWidth(std::string_view text, const Font& font) const {
  return QFontMetrics(QtFont(font)).horizontalAdvance(FromUtf8(text));
}

int QtTextMeasure::TextHeight(const Font& font) const {
  return QFontMetrics(QtFont(font)).height();
}

Size QtTextMeasure::TextBox(std::string_view text, const Font& font) const {
  const QSize box = QFontMetrics(QtFont(font)).size(Qt::TextSingleLine, FromUtf8(text));
  return {box.width(), box.height()};
}

QtCanvas::QtCanvas(QPainter& painter)
    : MeasuringCanvas(QtTextMeasure::Instance()),
      painter_(painter),
      scale_(painter.device() ? painter.device()->devicePixelRatioF() : 1.0) {}

void QtCanvas::FillRect(const Rect& rect, Color color) {
  painter_.fillRect(QtRect(rect), QtColor(color));
}

// Four filled strips, which cover whole pixels of the window at every scale.
void QtCanvas::FrameRect(const Rect& rect, Color color) {
  if (rect.width <= 0 || rect.height <= 0) return;
  const QColor qtColor = QtColor(color);
  const int right = rect.left + rect.width - 1;
  const int bottom = rect.top + rect.height - 1;
  painter_.fillRect(rect.left, rect.top, rect.width, 1, qtColor);
  painter_.fillRect(rect.left, bottom, rect.width, 1, qtColor);
  painter_.fillRect(rect.left, rect.top, 1, rect.height, qtColor);
  painter_.fillRect(right, rect.top, 1, rect.height, qtColor);
}

void QtCanvas::DottedFrame(const Rect& rect, Color color) {
  QPen dotted(QtColor(color), 0);
  dotted.setDashPattern({1, 1});
  painter_.setPen(dotted);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QtRect(rect).adjusted(0, 0, -1, -1));
}

// Every other pixel of the outline inverted, starting with the top-left corner, in the screen's
// own pixels: one pixel wide at every scale, as Windows draws it.
void QtCanvas::FocusRect(const Rect& rect) {
  const auto device = [this](int at) { return static_cast<int>(std::lround(at * scale_)); };
  const int left = device(rect.left);
  const int top = device(rect.top);
  const int right = device(rect.left + rect.width) - 1;
  const int bottom = device(rect.top + rect.height) - 1;
  painter_.save();
  painter_.scale(1 / scale_, 1 / scale_);
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const auto dot = [&](int x, int y) {
    if ((x - left + y - top) % 2 == 0) painter_.fillRect(x, y, 1, 1, Qt::white);
  };
  for (int x = left; x <= right; ++x) {
    dot(x, top);
    if (bottom != top) dot(x, bottom);
  }
  for (int y = top + 1; y < bottom; ++y) {
    dot(left, y);
    if (right != left) dot(right, y);
  }
  painter_.restore();
}

// At a larger scale the line is as wide as a pixel of the window and runs between the centres
// of its end pixels, smoothed.
void QtCanvas::Line(Point from, Point to, Color color) {
  if (scale_ == 1.0) {
    painter_.setPen(QtColor(color));
    painter_.drawLine(from.x, from.y, to.x, to.y);
    return;
  }
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setPen(QPen(QtColor(color), 1.0, Qt::SolidLine, Qt::SquareCap));
  painter_.drawLine(QPointF(from.x + 0.5, from.y + 0.5), QPointF(to.x + 0.5, to.y + 0.5));
  painter_.restore();
}

void QtCanvas::Ellipse(const Rect& rect, Color fill, std::optional<Color> outline) {
  painter_.setRenderHint(QPainter::Antialiasing);
  if (outline)
    painter_.setPen(QtColor(*outline));
  else
    painter_.setPen(Qt::NoPen);
  painter_.setBrush(QtColor(fill));
  // Half a pixel in, so that a one-pixel outline covers whole pixels.
  painter_.drawEllipse(QRectF(QtRect(rect)).adjusted(0.5, 0.5, -0.5, -0.5));
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::Text(Point topLeft, std::string_view text, const Font& font, Color color) {
  const QFont qtFont = QtFont(font);
  painter_.setFont(qtFont);
  painter_.setPen(QtColor(color));
  painter_.drawText(topLeft.x, topLeft.y + QFontMetrics(qtFont).ascent(), FromUtf8(text));
}

void QtCanvas::TextInBox(const Rect& box, std::string_view text, const Font& font, Color color) {
  painter_.setFont(QtFont(font));
  painter_.setPen(QtColor(color));
  painter_.drawText(QtRect(box), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    FromUtf8(text));
}

// Converted once per bitmap and scale and kept in Qt's pixmap cache. At a larger scale the
// pixmap holds the screen's own pixels, drawn one to one over the bitmap's place.
void QtCanvas::DrawBitmap(Point topLeft, const Bitmap& bitmap) {
  if (bitmap.Empty()) return;
  const QString key = QStringLiteral("ordalo-bitmap-%1@%2").arg(bitmap.Id()).arg(scale_);
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = QPixmap::fromImage(scale_ == 1.0 ? QtImage(bitmap) : QtImageAtScale(bitmap, scale_));
    QPixmapCache::insert(key, pixmap);
  }
  if (scale_ == 1.0)
    painter_.drawPixmap(topLeft.x, topLeft.y, pixmap);
  else
    painter_.drawPixmap(QRectF(topLeft.x, topLeft.y, bitmap.Width(), bitmap.Height()), pixmap,
                        QRectF(pixmap.rect()));
}

}  // namespace ordalo
