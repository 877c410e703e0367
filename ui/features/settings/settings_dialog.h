#pragma once

#include <functional>

#include "ui/kit/widgets/themed_widget.h"

class QScrollArea;

namespace orvane {

class SheetCard;

// A dialog of the settings page over its whole window: a scrim and, centred, a card on the
// sheet surface at most `maxWidth` wide holding `content` (scrolling when it does not fit).
// A press on the scrim or Escape dismisses it; the content closes it through close().
class SettingsDialog : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kMargin = 24;

  // Shows the dialog over the window of `anchor`; it deletes itself once closed.
  static SettingsDialog* open(const Theme& theme, QWidget& anchor, QWidget* content, int maxWidth,
                              std::function<void()> onDismiss);

  // Hides the dialog and deletes it later, without the dismiss action.
  void close();
  // Closes as a press on the scrim does: the dismiss action runs.
  void dismiss();

  SheetCard* card() const { return card_; }
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SettingsDialog(const Theme& theme, QWidget* window, QWidget* content, int maxWidth,
                 std::function<void()> onDismiss);
  void arrange();

  QWidget* content_;
  QScrollArea* scroll_;
  SheetCard* card_;
  int maxWidth_;
  std::function<void()> onDismiss_;
  bool closed_ = false;
};

}  // namespace orvane
