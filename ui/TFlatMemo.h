// SPDX-License-Identifier: MIT
// A flat read-only memo: its text wraps at its width and can be selected and copied, it takes
// the focus (Tab moves on, it types no tab), and it has no scroll bars. Frame and face as the
// flat edit.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include "FlatFace.h"

namespace ordalo {

class TFlatMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TFlatMemo(QWidget* parent = nullptr);

  void SetLines(const QStringList& lines);
  QStringList Lines() const;

  QColor FaceColor() const { return FlatFaceColor(this, colors_); }

 protected:
  bool event(QEvent* event) override;

 private:
  void UpdateFace();

  FlatColors colors_;
};

}  // namespace ordalo
