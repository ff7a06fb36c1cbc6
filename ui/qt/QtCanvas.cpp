// SPDX-License-Identifier: MIT
#include "QtCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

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

void QtCanvas::FillRect(const Rect& rect, Color color) {
  painter_.fillRect(QtRect(rect), QtColor(color));
}

void QtCanvas::FrameRect(const Rect& rect, Color color) {
  painter_.setPen(QtColor(color));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QtRect(rect).adjusted(0, 0, -1, -1));
}

void QtCanvas::DottedFrame(const Rect& rect, Color color) {
  QPen dotted(QtColor(color), 0);
  dotted.setDashPattern({1, 1});
  painter_.setPen(dotted);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QtRect(rect).adjusted(0, 0, -1, -1));
}

void QtCanvas::Line(Point from, Point to, Color color) {
  painter_.setPen(QtColor(color));
  painter_.drawLine(from.x, from.y, to.x, to.y);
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

// Converted once per bitmap and kept in Qt's pixmap cache.
void QtCanvas::DrawBitmap(Point topLeft, const Bitmap& bitmap) {
  if (bitmap.Empty()) return;
  const QString key = QStringLiteral("ordalo-bitmap-%1").arg(bitmap.Id());
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = QPixmap::fromImage(QtImage(bitmap));
    QPixmapCache::insert(key, pixmap);
  }
  painter_.drawPixmap(topLeft.x, topLeft.y, pixmap);
}

}  // namespace ordalo
