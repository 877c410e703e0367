#pragma once

#include "ui/kit/widgets/themed_widget.h"

class QLineEdit;

namespace orvane {

class AnimatedValue;
class RowIconButton;

// The search field of the tasks page: one line in a fully rounded outline, a leading
// magnifying glass and, while it holds text, a trailing clear button.
class MemoSearchField : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 36;

  explicit MemoSearchField(const Theme& theme, QWidget* parent = nullptr);

  void setTexts(const QString& placeholder, const QString& clearLabel);
  // Makes the outline stronger while the field has the keyboard focus, easing between the two.
  void setFocusOutline(bool enabled);
  // How far the outline is towards its focused strength, 0 to 1.
  qreal focusOutline() const;
  QString text() const;
  QLineEdit* edit() const { return edit_; }
  RowIconButton* clearButton() const { return clear_; }
  QSize sizeHint() const override { return QSize(420, kHeight); }

 signals:
  void edited(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void themeChanged() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyStyle();

  QLineEdit* edit_;
  RowIconButton* clear_;
  AnimatedValue* focusOutline_;
  bool focusOutlineEnabled_ = false;
};

}  // namespace orvane
