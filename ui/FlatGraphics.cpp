// SPDX-License-Identifier: MIT
#include "FlatGraphics.h"

namespace ordalo {

QFont FormFont() {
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
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

QPixmap TransparentGlyph(const QImage& image) {
  if (image.isNull()) return {};
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = argb.pixel(0, argb.height() - 1);
  for (int y = 0; y < argb.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return QPixmap::fromImage(argb);
}

QPixmap TransparentGlyph(const QString& fileName) {
  return TransparentGlyph(QImage(fileName));
}

}  // namespace ordalo
