#pragma once

#include <QString>
#include <functional>

#include "ui/kit/widgets/themed_widget.h"

class QVBoxLayout;

namespace orvane {

class MotionPolicy;
class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class SelectableText;
class TextBlockView;

// The panel surface of the record views; `accentBorder` draws the one-pixel accent outline of
// a body being edited.
class HistoryPanel : public ThemedWidget {
 public:
  static constexpr int kPadding = 20;
  HistoryPanel(const Theme& theme, bool accentBorder = false, QWidget* parent = nullptr);
  QVBoxLayout* column() const { return column_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool accentBorder_;
  QVBoxLayout* column_;
};

// A read-only body: the text, selectable, in the reading role; an empty text shows
// "No content available." in the tertiary colour.
class ReadOnlyBody : public HistoryPanel {
  Q_OBJECT

 public:
  ReadOnlyBody(const Theme& theme, const QString& text, const QString& emptyText,
               QWidget* parent = nullptr);
  SelectableText* textView() const { return text_; }
  TextBlockView* emptyView() const { return empty_; }

 private:
  SelectableText* text_ = nullptr;
  TextBlockView* empty_ = nullptr;
};

// Why there is nothing to show yet: an optional spinner, the title and the text below it.
class StatusCard : public HistoryPanel {
  Q_OBJECT

 public:
  static constexpr int kSpinnerSize = 13;
  StatusCard(const Theme& theme, const MotionPolicy& motion, const QString& title,
             const QString& text, bool spinner, QWidget* parent = nullptr);
  TextBlockView* titleView() const { return title_; }
  TextBlockView* textView() const { return text_; }
  bool hasSpinner() const { return hasSpinner_; }

 private:
  TextBlockView* title_;
  TextBlockView* text_;
  bool hasSpinner_;
};

// A full-area scrim with a centred sheet at most 420 wide: a title (may be empty), a message and
// right-aligned buttons. It covers its parent and follows its size.
class ScrimSheet : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxSheetWidth = 420;
  static constexpr int kSheetPadding = 24;
  ScrimSheet(const Theme& theme, const QString& title, const QString& message, QWidget* parent);
  // Adds a button at the end of the button row; the sheet owns it.
  void addButton(QWidget* button);
  TextBlockView* messageView() const { return message_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitParent();
  ThemedWidget* sheet_;
  TextBlockView* message_;
  QWidget* buttons_;
};

}  // namespace orvane
