/*
 * Builds and paints one toast: a text view, an optional action button and a close button in a row.
 * The constructor creates the children, then applyTexts() fills in the localized strings and
 * limits the text width to what the controls leave, and it runs again when the language changes.
 * The first show starts the entry animation, whose value drives the card's opacity and a signal
 * that lets a container follow the progress. Both buttons end in onDismiss; the card does not
 * remove itself.
 */
#include "ui/kit/widgets/toast_card.h"

#include <QBoxLayout>
#include <QPainter>
#include <cmath>

#include "core/src/text/text_trimming.h"
#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/text_block_view.h"
#include "ui/kit/widgets/widget_opacity.h"

namespace orvane {
namespace {

constexpr int kPaddingX = 16;
constexpr int kPaddingY = 11;
constexpr int kActionGap = 14;
constexpr int kCloseGap = 10;
constexpr qreal kCrossSize = 9;
const QString kSeparator = QStringLiteral(" \u00B7 ");

}  // namespace

ToastCloseButton::ToastCloseButton(const Theme& theme, const QString& label,
                                   std::function<void()> onTap, QWidget* parent)
    : HoverPressable(theme, parent) {
  setSemanticLabel(label);
  setFixedSize(kSide, kSide);
  setOnTap(std::move(onTap));
}

void ToastCloseButton::paintContent(QPainter& painter, State state) {
  const OrvaneColors& c = colors();
  const QRectF box(0, 0, kSide, kSide);
  painter.setPen(Qt::NoPen);
  painter.setBrush(state.hovered ? c.inkMuted : c.inkFaint);
  painter.drawEllipse(box);
  theme().symbols().paint(painter, box, QStringLiteral("xmark"), kCrossSize, c.panel,
                          SymbolWeight::semibold);
}

ToastCard::ToastCard(const Theme& theme, ToastItem toast, const AppL10n& l10n,
                     std::function<void()> onDismiss, QWidget* parent)
    : ThemedWidget(theme, parent),
      toast_(std::move(toast)),
      l10n_(l10n),
      onDismiss_(std::move(onDismiss)),
      entry_(new AnimatedValue(this, 0, kEntryMs, cubicCurve(0.16, 1.0, 0.3, 1.0))) {
  // The width stays at the size hint, while the height follows from the width because the text may
  // wrap.
  QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
  row->setSpacing(0);
  text_ = new TextBlockView(theme);
  row->addWidget(text_, 1, Qt::AlignVCenter);
  if (toast_.actionTitle) {
    row->addSpacing(kActionGap);
    // The action runs first, then the toast goes.
    action_ = new OrvaneGhostButton(theme, {},
                                    [this] {
                                      // A toast can have an action title without a callback; the
                                      // button then only dismisses.
                                      if (toast_.action)
                                        toast_.action();
                                      if (onDismiss_)
                                        onDismiss_();
                                    },
                                    {true, false, {}, 12, 600});
    row->addWidget(action_, 0, Qt::AlignVCenter);
  }
  row->addSpacing(kCloseGap);
  // The label starts empty; applyTexts() sets the localized one before the constructor returns.
  close_ = new ToastCloseButton(theme, {}, [this] {
    if (onDismiss_)
      onDismiss_();
  });
  row->addWidget(close_, 0, Qt::AlignVCenter);
  connect(entry_, &AnimatedValue::valueChanged, this, [this](qreal progress) {
    // Opacity is set before the signal goes out, so listeners find the card already at this step.
    applyEntryOpacity(progress);
    emit entryProgressChanged();
  });
  applyTexts();
}

void ToastCard::setL10n(const AppL10n& l10n) {
  l10n_ = l10n;
  applyTexts();
}

QString ToastCard::shownText() const {
  return text_->text();
}

void ToastCard::applyTexts() {
  const LocalizedLookup lookup = l10n_.lookupFunction();
  const QString title = toast_.title.resolve(lookup);
  const QString message = toast_.message.resolve(lookup);
  // A message of nothing but whitespace counts as absent, so no separator is left dangling after
  // the title.
  const bool withMessage = !trimWhitespaceAndNewlines(message).isEmpty();
  // The builder holds strings that are already resolved: a theme change needs no new lookup, but a
  // language change needs a new builder.
  text_->setBuilder([title, message, withMessage](const Theme& t) {
    const TextSpec role = textSpec(OrvaneTextRole::toast);
    QList<TextSpan> spans{{title, t.font(role), t.colors().ink}};
    if (withMessage)
      spans.append({kSeparator + message, t.font(role.withWeight(400)), t.colors().inkTertiary});
    // A line height of 1.0 clips the glyphs; toasts give each line a little more.
    TextBlock block(spans, std::ceil(t.textPixels(role.size) * 1.35));
    block.setMaxLines(2);
    return block;
  });
  // Read aloud as it is shown.
  text_->setAccessibleName(withMessage ? title + kSeparator + message : title);
  close_->setSemanticLabel(l10n_.string(QStringLiteral("uiDismiss")));
  if (action_)
    action_->setLabel(toast_.actionTitle->resolve(lookup));
  // The text may take what the controls leave of the widest card.
  int controls = 2 * kPaddingX + kCloseGap + ToastCloseButton::kSide;
  // Without an action the controls take 2 * 16 + 10 + 16 = 58 pixels, which leaves 460 - 58 = 402
  // for the text. The action's size hint is read only after its label has been set above.
  if (action_)
    controls += kActionGap + action_->sizeHint().width();
  text_->setMaxTextWidth(kMaxWidth - controls);
  updateGeometry();
}

QSize ToastCard::sizeHint() const {
  // The height is asked for the capped width, not the layout's own hint, since text that is cut to
  // the cap may need its second line.
  const int width = std::min(kMaxWidth, layout()->sizeHint().width());
  return QSize(width, heightForWidth(width));
}

int ToastCard::heightForWidth(int width) const {
  return layout()->totalHeightForWidth(width);
}

void ToastCard::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  // Show events come again each time a hidden card is shown; the flag keeps the entry from
  // replaying.
  if (entered_)
    return;
  entered_ = true;
  entry_->jumpTo(0);
  // Set directly, so that the first paint is transparent without relying on jumpTo() to report a
  // change.
  applyEntryOpacity(0);
  entry_->animateTo(1);
}

void ToastCard::applyEntryOpacity(qreal progress) {
  // Children fade with the card only while it enters; afterwards nothing is redirected.
  setWidgetOpacity(*this, progress);
}

void ToastCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  BoxStyle surface = toastDecoration(colors());
  surface.shadows.clear();  // the host paints shadows behind all cards
  paintBox(painter, QRectF(rect()), surface);
}

}  // namespace orvane
