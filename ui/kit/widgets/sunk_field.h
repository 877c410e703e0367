#pragma once

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class EditableTextField;
class TextBlockView;

// The 40-high sunken box of the sign-in fields holding a bare text field, optionally after a
// fixed prefix and a thin divider (the phone field's "+86").
class SunkField : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;

  SunkField(const Theme& theme, const QString& hint, const QString& prefix = {},
            QWidget* parent = nullptr);

  EditableTextField* field() const { return field_; }
  QSize sizeHint() const override { return QSize(240, kHeight); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  EditableTextField* field_;
};

}  // namespace orvane
