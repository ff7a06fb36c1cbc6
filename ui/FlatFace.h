// SPDX-License-Identifier: MIT
// The look the flat edit, memo, check box and radio buttons share: a face in the window's
// colour that turns white with the focus, or under the pointer while a window of the
// application is active, inside a thin frame.
#pragma once

#include <QColor>
#include <QEvent>

#include "FlatGraphics.h"

class QWidget;

namespace ordalo {

struct FlatColors {
  QColor color = ColorFromRef(kFormColor);  // face at rest
  QColor focused = Qt::white;               // face with the focus or under the pointer
  QColor border = ColorFromRef(kBorderColor);
};

bool FlatFaceLit(const QWidget* widget);
inline QColor FlatFaceColor(const QWidget* widget, const FlatColors& colors) {
  return FlatFaceLit(widget) ? colors.focused : colors.color;
}
// Events after which the lit state may have changed.
bool ChangesFlatFace(QEvent::Type type);

}  // namespace ordalo
