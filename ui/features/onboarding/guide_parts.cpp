/*
 * Implements the small pieces the guide's steps are built from: palette colour roles, a text label
 * and a painted box. Colours are kept as pointers to palette methods and looked up in the theme
 * when needed, not stored as values.
 */
#include "ui/features/onboarding/guide_parts.h"

#include <QPainter>

#include "ui/kit/state/key_caps.h"
#include "ui/kit/theme/theme.h"

namespace orvane {

ColorRole guideColor(const Theme& theme, GuideColor color) {
  // The role keeps a reference to the theme, so the theme must outlive it. The colours passed in
  // are ignored.
  return [&theme, color](const OrvaneColors&) { return (GuideStyle::of(theme).*color)(); };
}

TextSpec guideTitleSpec(qreal size) {
  return TextSpec{FontFamily::system, size, 700, 1.2, 0, false};
}

GuideLabel::GuideLabel(const Theme& theme, const TextSpec& spec, GuideColor color,
                       Qt::Alignment alignment, QWidget* parent)
    : TextBlockView(theme, {}, parent), spec_(spec), color_(color) {
  setAlignment(alignment);
  rebuild();
}

void GuideLabel::setText(const QString& text) {
  if (text == text_)
    return;
  text_ = text;
  setAccessibleName(text);
  rebuild();
}

void GuideLabel::setColor(GuideColor color) {
  if (color == color_)
    return;
  color_ = color;
  rebuild();
}

void GuideLabel::rebuild() {
  setStyledText(text_, spec_, guideColor(theme(), color_));
}

GuideCardBox::GuideCardBox(const Theme& theme, Style style, QWidget* parent)
    : ThemedWidget(theme, parent), style_(std::move(style)) {}

void GuideCardBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const GuideStyle style = GuideStyle::of(theme());
  // An empty style function tests false and selects the card chrome.
  paintBox(painter, QRectF(rect()), style_ ? style_(style) : style.cardChrome());
}

QStringList GuideInputs::keyCaps(ShortcutIntent intent) const {
  // Dereferences state, so it must be set before this is called.
  return shortcutKeyCaps(*state, intent, platform, labeler, l10n);
}

}  // namespace orvane
