#pragma once

#include <QList>
#include <functional>
#include <optional>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AnimatedValue;

// One line of a menu popup: an option or a divider.
struct MenuRowSpec {
  QString label;
  bool marked = false;  // shows a check mark
  bool enabled = true;
  bool keyCapStyle = false;  // the label in the key-cap text role
  bool separator = false;
};

// The drop-down list of a menu button: a popup window on the `panel` surface. A release over
// an enabled option chooses it and closes the popup, whether the press began on the button
// (press, drag and release) or on the option (a click); a release anywhere else chooses
// nothing and leaves it open. Escape closes it; arrow keys and Return choose by keyboard.
class MenuPopup : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 200;
  static constexpr int kPadding = 6;
  static constexpr int kRowHeight = 34;
  static constexpr int kSeparatorHeight = 13;

  MenuPopup(const Theme& theme, QList<MenuRowSpec> rows, QWidget* parent = nullptr);

  // Shows the popup with its surface's top-left corner at `anchor` (global coordinates).
  void popupAt(QPoint anchor);

  const QList<MenuRowSpec>& rows() const { return rows_; }
  // A row's rectangle in popup coordinates.
  QRect rowRect(int index) const;
  // The enabled option whose row contains `position`, or none.
  std::optional<int> optionAt(QPoint position) const;
  std::optional<int> chosen() const { return chosen_; }
  std::optional<int> highlighted() const { return highlighted_; }
  // The surface's rectangle in popup coordinates (inside the shadow margins).
  QRect surfaceRect() const;

 signals:
  // The popup closed, with the chosen option when there was one.
  void closedWith(std::optional<int> chosen);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QMargins shadowMargins() const;
  void setHighlighted(std::optional<int> index);
  void choose(int index);
  void moveHighlight(int step);

  const bool translucent_;
  QList<MenuRowSpec> rows_;
  QList<AnimatedValue*> highlight_;
  std::optional<int> highlighted_;
  std::optional<int> chosen_;
  bool reported_ = false;
};

}  // namespace orvane
