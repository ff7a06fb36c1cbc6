// SPDX-License-Identifier: MIT
// A flat progress bar: a thin frame and a filled part from the left. The position is clamped to
// the range, and the bar repaints only when the filled part's drawn width changes, so that
// setting the position once per file costs next to nothing.
#pragma once

#include <QColor>
#include <QWidget>

namespace ordalo {

class TFlatProgressBar : public QWidget {
  Q_OBJECT

 public:
  explicit TFlatProgressBar(QWidget* parent = nullptr);

  int Min() const { return min_; }
  void SetMin(int min);
  int Max() const { return max_; }
  void SetMax(int max);
  int Position() const { return position_; }
  void SetPosition(int position);

  // The face, and the filled part.
  QColor Color() const { return color_; }
  QColor ColorElement() const { return colorElement_; }

  // Width in pixels of the filled part for the current position.
  int FilledWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Changed();

  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int drawnWidth_ = 0;
  QColor color_;
  QColor colorElement_;
  QColor colorBorder_;
};

}  // namespace ordalo
