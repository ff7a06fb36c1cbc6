// SPDX-License-Identifier: MIT
// What the Qt hosts of the flat edit and memo share: Qt's own editor (QLineEdit,
// QPlainTextEdit) placed as the model's control says, its base colour the model's face, the
// focus and pointer handed to the model, and a control of its own where none is given.
#pragma once

#include <QEvent>
#include <QPalette>
#include <memory>

#include "FlatText.h"
#include "QtCanvas.h"
#include "QtControl.h"

namespace ordalo {

template <class Editor, class TextControl>
class QtTextHost : public Editor, public ControlView {
 public:
  ~QtTextHost() override { model_.SetView(nullptr); }

  TextControl& Model() { return model_; }
  // The colour the face has now.
  QColor FaceColor() const { return QtColor(model_.FaceColor()); }

  // The face colour is the editor's base colour as well; a plain Qt frame is drawn in the
  // window-text colour, the model's frame colour here.
  void Invalidate() override {
    QPalette face = this->palette();
    face.setColor(QPalette::Base, FaceColor());
    face.setColor(QPalette::Text, QtColor(FlatTextControl::kTextColor));
    face.setColor(QPalette::WindowText, QtColor(FlatTextControl::kFrameColor));
    this->setPalette(face);
    this->update();
  }
  void BoundsChanged() override { this->setGeometry(QtRect(model_.Bounds())); }

 protected:
  // Shows `shared`, a control of a window's model, or else one of its own.
  QtTextHost(TextControl* shared, QWidget* parent)
      : Editor(parent),
        own_(shared ? nullptr : std::make_unique<TextControl>()),
        model_(shared ? *shared : *own_) {}
  // Called at the end of the host's constructor, once the editor is set up.
  void Attach() {
    ApplyControl(*this, model_);
    this->setAccessibleName(QString::fromStdString(model_.AccessibleName()));
    TextChanged();
    model_.SetView(this);
    Invalidate();
  }

  bool event(QEvent* event) override {
    const bool result = Editor::event(event);
    if (ChangesLitState(event->type())) SyncInputs(*this, model_);
    return result;
  }
  void resizeEvent(QResizeEvent* event) override {
    TakeBounds(*this, model_);
    Editor::resizeEvent(event);
  }

  std::unique_ptr<TextControl> own_;
  TextControl& model_;
};

}  // namespace ordalo
