#pragma once

#include <QLineEdit>

#include "ui/kit/theme/text_role.h"
#include "ui/kit/widgets/color_role.h"

namespace orvane {

class Theme;

// The bare one-line text field of the sign-in screens: no border, no padding, a transparent
// background; text in the given role and colour, the hint in `inkMuted`.
class EditableTextField : public QLineEdit {
  Q_OBJECT

 public:
  EditableTextField(const Theme& theme, const QString& hint, QWidget* parent = nullptr);

  void setHint(const QString& hint);
  void setTextStyle(const TextSpec& spec, ColorRole color);

 private:
  void applyTheme();

  const Theme& theme_;
  TextSpec spec_;
  ColorRole color_;
};

}  // namespace orvane
