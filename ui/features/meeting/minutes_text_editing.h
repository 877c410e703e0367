#pragma once

#include <QPlainTextEdit>
#include <functional>

#include "ui/kit/widgets/hover_pressable.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AnimatedValue;
class OrvaneTag;
class TextBlockView;

// A borderless text field of any number of lines whose text never exceeds `limit` code points:
// after every change a longer text is cut to the limit with the caret at its end, so a long
// paste keeps its beginning.
class MinutesEditableText : public QPlainTextEdit {
  Q_OBJECT

 public:
  // The editing font: 14 points.
  static constexpr qreal kFontSize = 14;

  MinutesEditableText(const Theme& theme, const QString& text, const QString& placeholder,
                      qsizetype limit, QWidget* parent = nullptr);

  QString text() const { return toPlainText(); }
  qsizetype limit() const { return limit_; }

 signals:
  // After every change, with the (clamped) text.
  void edited(const QString& text);

 private:
  void applyTheme();
  void clampAfterChange();

  const Theme& theme_;
  qsizetype limit_;
  bool clamping_ = false;
};

// The number of code points of an editor's text, "/" and its limit.
class MinutesCounter : public ThemedWidget {
  Q_OBJECT

 public:
  MinutesCounter(const Theme& theme, const MinutesEditableText& editor, QWidget* parent = nullptr);

  QString text() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const MinutesEditableText& editor_;
};

// An outlined box of fixed height holding an editable text, with its counter: beside a title
// above the box, or right-aligned under the box when there is no title.
class MinutesTextEditor : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kBoxRadius = 8;
  static constexpr int kInsetX = 12;
  static constexpr int kInsetY = 10;
  static constexpr int kTitleGap = 7;
  static constexpr int kCounterGap = 4;

  MinutesTextEditor(const Theme& theme, MinutesEditableText* editor, const QString& title,
                    int boxHeight, QWidget* parent = nullptr);

  MinutesEditableText* editor() const { return editor_; }
  MinutesCounter* counter() const { return counter_; }
  void setTitle(const QString& title);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MinutesEditableText* editor_;
  MinutesCounter* counter_;
  QString title_;
  QWidget* box_;
};

// The outlined box alone around an editable text (the sheet's instructions, without counter).
QWidget* outlinedTextBox(const Theme& theme, MinutesEditableText* editor, int boxHeight);

// The header of the collapsible instructions: a chevron that turns a quarter when expanded,
// the title and, while collapsed with visible text, the "added" tag.
class InstructionsHeader : public HoverPressable {
  Q_OBJECT

 public:
  InstructionsHeader(const Theme& theme, QWidget* parent = nullptr);

  void setTexts(const QString& title, const QString& addedTag);
  void setExpanded(bool expanded);
  void setShowsTag(bool shows);
  bool showsTag() const;
  // 0 collapsed to 1 expanded, animated.
  qreal turn() const;

  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeTag();

  QString title_;
  OrvaneTag* tag_;
  AnimatedValue* turn_;
};

// The instructions of the inline editor behind a header that expands and collapses them.
class CollapsibleInstructions : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kEditorGap = 8;
  static constexpr int kEditorHeight = 88;

  CollapsibleInstructions(const Theme& theme, MinutesEditableText* editor, bool expanded,
                          QWidget* parent = nullptr);

  void setTexts(const QString& title, const QString& addedTag);
  bool isExpanded() const { return expanded_; }
  void toggle();

  InstructionsHeader* header() const { return header_; }
  MinutesTextEditor* editorBox() const { return box_; }

 private:
  void refresh();

  bool expanded_;
  InstructionsHeader* header_;
  MinutesTextEditor* box_;
};

}  // namespace orvane
