#pragma once

#include "ui/app/widgets/themed_widget.h"

class QLineEdit;

namespace orvane {

class RowIconButton;

// The search field of the tasks page: one line in a fully rounded outline, a leading
// magnifying glass and, while it holds text, a trailing clear button.
class MemoSearchField : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 36;

  explicit MemoSearchField(const Theme& theme, QWidget* parent = nullptr);

  void setTexts(const QString& placeholder, const QString& clearLabel);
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

 private:
  void applyStyle();

  QLineEdit* edit_;
  RowIconButton* clear_;
};

}  // namespace orvane
