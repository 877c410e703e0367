#pragma once

#include <QTextEdit>

#include "ui/kit/theme/text_role.h"

namespace orvane {

class Theme;

// Read-only plain text that the user can select with the mouse and copy through the standard
// menu; no text cursor is shown. It wraps and is exactly as tall as its text.
class SelectableText : public QTextEdit {
  Q_OBJECT

 public:
  SelectableText(const Theme& theme, const QString& text, OrvaneTextRole role,
                 QWidget* parent = nullptr);

  void setPlainTextKeepingStyle(const QString& text);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyStyle();

  const Theme& theme_;
  OrvaneTextRole role_;
};

}  // namespace orvane
