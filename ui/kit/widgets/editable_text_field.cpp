/*
 * Strips a QLineEdit down to bare text and keeps its font and colours in step with the theme. Both
 * the constructor and setTextStyle store their choice in spec_ and color_ and leave it to
 * applyTheme to turn them into a font and a palette, which also runs on Theme::changed. The theme
 * is held by reference and must outlive the field.
 */
#include "ui/kit/widgets/editable_text_field.h"

#include "ui/kit/theme/theme.h"

namespace orvane {

EditableTextField::EditableTextField(const Theme& theme, const QString& hint, QWidget* parent)
    : QLineEdit(parent),
      theme_(theme),
      spec_(textSpec(OrvaneTextRole::body)),
      color_([](const OrvaneColors& c) { return c.ink; }) {
  setFrame(false);
  setTextMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  setPlaceholderText(hint);
  applyTheme();
  connect(&theme_, &Theme::changed, this, &EditableTextField::applyTheme);
}

void EditableTextField::setHint(const QString& hint) {
  setPlaceholderText(hint);
}

void EditableTextField::setTextStyle(const TextSpec& spec, ColorRole color) {
  spec_ = spec;
  color_ = std::move(color);
  applyTheme();
}

void EditableTextField::applyTheme() {
  const OrvaneColors& colors = theme_.colors();
  setFont(theme_.font(spec_));
  // Starts from the current palette so that roles not set below keep their colours.
  QPalette palette = this->palette();
  const QColor ink = resolve(color_, colors, colors.ink);
  palette.setColor(QPalette::Text, ink);
  palette.setColor(QPalette::PlaceholderText, colors.inkMuted);
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Window, Qt::transparent);
  // With fully transparent ink the highlight vanishes too, so a selection does not show where
  // hidden text lies.
  palette.setColor(QPalette::Highlight, ink.alpha() == 0 ? Qt::transparent : colors.accentWash);
  palette.setColor(QPalette::HighlightedText, ink);
  setPalette(palette);
  setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
}

}  // namespace orvane
