// SPDX-License-Identifier: MIT
// The flat read-only memo on Qt: a QPlainTextEdit with the model's face and frame colours, its
// lines those of the model's FlatMemo.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include "QtTextHost.h"

namespace ordalo {

class QtFlatMemo : public QtTextHost<QPlainTextEdit, FlatMemo> {
  Q_OBJECT

 public:
  // A memo of its own, or the memo of a window's model.
  explicit QtFlatMemo(QWidget* parent = nullptr) : QtFlatMemo(nullptr, parent) {}
  QtFlatMemo(FlatMemo& model, QWidget* parent) : QtFlatMemo(&model, parent) {}

  void SetLines(const QStringList& lines);
  // The lines as the memo shows them.
  QStringList Lines() const;

  void TextChanged() override;

 private:
  QtFlatMemo(FlatMemo* shared, QWidget* parent);
};

}  // namespace ordalo
