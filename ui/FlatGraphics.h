// SPDX-License-Identifier: MIT
// Colours and pictures shared by the flat controls.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace ordalo {

// A colour written as one number with red in the low byte, blue in the high byte, the way the
// window designs give them (14869218 is red 226, green 226, blue 226).
constexpr QRgb RgbFromColorRef(unsigned colorRef) {
  return qRgb(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
              static_cast<int>((colorRef >> 16) & 0xFF));
}
inline QColor ColorFromRef(unsigned colorRef) {
  return QColor::fromRgb(RgbFromColorRef(colorRef));
}

inline constexpr unsigned kFormColor = 14869218;    // the main window's grey
inline constexpr unsigned kBorderColor = 8623776;   // frame of every flat control
inline constexpr unsigned kInactiveText = 8559266;  // title text of an inactive window

// "MS Sans Serif" at 11 pixels; where it is missing, the platform's sans serif at that size.
QFont FormFont();

// A glyph whose pixels of the lower-left pixel's colour are transparent. A null image stays
// null.
QPixmap TransparentGlyph(const QImage& image);
QPixmap TransparentGlyph(const QString& fileName);

}  // namespace ordalo
