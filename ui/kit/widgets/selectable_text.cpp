/*
 * Shows plain text that can be selected but not edited, and gives its layout a height worked out
 * from its width. Setting the text and a change of the theme both end in applyStyle(), which puts
 * colours, font and line height on the document and then asks for a new layout pass. The theme is
 * kept by reference, so it must outlive the widget.
 */
#include "ui/kit/widgets/selectable_text.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <cmath>

#include "ui/kit/theme/theme.h"

namespace orvane {

SelectableText::SelectableText(const Theme& theme, const QString& text, OrvaneTextRole role,
                               QWidget* parent)
    : QTextEdit(parent), theme_(theme), role_(role) {
  setReadOnly(true);
  setAcceptRichText(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setCursorWidth(0);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  document()->setDocumentMargin(0);
  viewport()->setAutoFillBackground(false);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &Theme::changed, this, [this] { applyStyle(); });
  setPlainTextKeepingStyle(text);
}

// The style goes on after the text, because setPlainText() replaces the document's blocks and the
// line height is stored in them.
void SelectableText::setPlainTextKeepingStyle(const QString& text) {
  setPlainText(text);
  applyStyle();
}

void SelectableText::applyStyle() {
  const OrvaneColors& c = theme_.colors();
  setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; "
                               "color: %1; selection-background-color: %2; selection-color: %1; }")
                    .arg(c.ink.name(QColor::HexArgb), c.accentWash.name(QColor::HexArgb)));
  document()->setDefaultFont(theme_.font(role_));
  // Every line takes the role's line height, whatever the fonts of its characters.
  QTextBlockFormat format;
  format.setLineHeight(theme_.lineHeight(role_), QTextBlockFormat::FixedHeight);
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  cursor.mergeBlockFormat(format);
  updateGeometry();
}

int SelectableText::heightForWidth(int width) const {
  // Measuring sets another text width, so it is done on a clone and the layout on screen stays as
  // it is. A height of 40.2 is returned as 41.
  QTextDocument* doc = document()->clone();
  doc->setTextWidth(width);
  const int height = int(std::ceil(doc->size().height()));
  delete doc;
  return height;
}

QSize SelectableText::sizeHint() const {
  const int width = std::max(100, this->width());
  return QSize(width, heightForWidth(width));
}

QSize SelectableText::minimumSizeHint() const {
  return QSize(40, heightForWidth(std::max(40, width())));
}

void SelectableText::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // Both size hints depend on the current width, so a resize puts them out of date.
  updateGeometry();
}

}  // namespace orvane
