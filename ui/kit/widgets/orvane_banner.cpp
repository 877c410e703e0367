/*
 * Shows a notice in one of two layouts, chosen once in the constructor: a tinted box with icon,
 * title and message, or a line of text above a hairline. The widgets of the other layout stay
 * null, and later code tests for that to see which one is in use. The text, tone and action
 * callbacks read info_ when they run, so setInfo() stores the new value and rebuild() passes on
 * only the label, icon name and visibility before asking for layout and painting.
 */
#include "ui/kit/widgets/orvane_banner.h"

#include <QBoxLayout>
#include <QPainter>
#include <cmath>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

constexpr qreal kHeroTextSize = 12.5;
constexpr qreal kHeroLineHeight = 1.5;
constexpr qreal kHeroActionSize = 12;
constexpr qreal kIconSize = 15;

const TextSpec kInlineTitle{FontFamily::system, 13, 600, 1.3, 0, false};

}  // namespace

HeroBannerAction::HeroBannerAction(const Theme& theme, const QString& label,
                                   std::function<void()> onTap, QWidget* parent)
    : HoverPressable(theme, parent), label_(label) {
  setSemanticLabel(label);
  setOnTap(std::move(onTap));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HeroBannerAction::setLabel(const QString& label) {
  label_ = label;
  setSemanticLabel(label);
  updateGeometry();
  update();
}

// Read on each paint, so the underline follows the hover state without a stored colour.
QColor HeroBannerAction::underlineColor() const {
  return state().hovered ? colors().heroInk : colors().heroInkMuted;
}

QSize HeroBannerAction::sizeHint() const {
  // Has to match the style in paintContent(), or the size measured here would not fit the text
  // painted there.
  const TextSpec style{FontFamily::system, kHeroActionSize, 400, kHeroLineHeight, 0, false};
  return QSize(int(std::ceil(textAdvance(theme().font(style), label_))) + 1,
               int(std::ceil(theme().lineHeight(style))));
}

void HeroBannerAction::paintContent(QPainter& painter, State) {
  const TextSpec style{FontFamily::system, kHeroActionSize, 400, kHeroLineHeight, 0, false};
  TextSpan span{label_, theme().font(style), colors().heroInk, true, underlineColor()};
  TextBlock({span}, theme().lineHeight(style)).paint(painter, QRectF(rect()));
}

OrvaneBanner::OrvaneBanner(const Theme& theme, BannerInfo info, BannerVariant variant,
                           QWidget* parent)
    : ThemedWidget(theme, parent), info_(std::move(info)), variant_(variant) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Tells the parent layout to ask for the height at a given width, since the two depend on each
  // other.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(0);
  if (variant_ == BannerVariant::inlineBox) {
    row->setContentsMargins(14, 12, 14, 12);
    // The callback ignores the colours it is handed and asks toneColor(), so that the icon follows
    // info_.style.
    icon_ = new SymbolIcon(
        theme, shownIcon(), kIconSize, [this](const OrvaneColors&) { return toneColor(); },
        SymbolWeight::semibold);
    // One pixel lower than the row's top.
    icon_->setFixedSize(int(kIconSize), int(kIconSize) + 2);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addSpacing(12);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new TextBlockView(theme, [this](const Theme& t) {
      return TextBlock(info_.title, t.font(kInlineTitle), t.colors().ink,
                       t.lineHeight(kInlineTitle));
    });
    message_ = new TextBlockView(theme, [this](const Theme& t) {
      return TextBlock(info_.message, t.font(OrvaneTextRole::rowDetail), t.colors().inkTertiary,
                       t.lineHeight(OrvaneTextRole::rowDetail));
    });
    column->addWidget(title_);
    column->addWidget(message_);
    // The stretch gives the spare width to the texts and keeps the action at the right edge.
    row->addLayout(column, 1);
    row->addSpacing(12);
    // Starts without a label, which rebuild() fills in. The handler looks up info_.onAction at the
    // press, so a replaced callback works without reconnecting.
    inlineAction_ = new OrvaneGhostButton(theme, {},
                                          [this] {
                                            if (info_.onAction)
                                              info_.onAction();
                                          },
                                          {false, false, {}, 13, 400});
    row->addWidget(inlineAction_, 0, Qt::AlignTop);
  } else {
    // 12 above and below, the hairline under the bottom padding.
    row->setContentsMargins(0, 12, 0, 13);
    message_ = new TextBlockView(theme, [this](const Theme& t) {
      const OrvaneColors& c = t.colors();
      const TextSpec base{FontFamily::system, kHeroTextSize, 400, kHeroLineHeight, 0, false};
      // Title and message are two spans of one block, so they run on as a single text, set apart
      // by the two spaces.
      QList<TextSpan> spans{
          {info_.title, t.font(base.withWeight(600)), c.heroInk},
          {QStringLiteral("  ") + info_.message, t.font(base), c.heroInkTertiary}};
      return TextBlock(spans, t.lineHeight(base));
    });
    row->addWidget(message_, 1);
    row->addSpacing(16);
    heroAction_ = new HeroBannerAction(theme, {}, [this] {
      if (info_.onAction)
        info_.onAction();
    });
    row->addWidget(heroAction_, 0, Qt::AlignTop);
  }
  // Runs last because it needs the widgets created above; until then the action has no label and
  // its visibility is not settled.
  rebuild();
}

void OrvaneBanner::setInfo(BannerInfo info) {
  // The same words again only take the new callback: nothing is laid out or painted again.
  const bool same = info == info_;
  // The comparison has to come first, as this line overwrites info_ and moves from the argument.
  info_ = std::move(info);
  if (!same)
    rebuild();
}

void OrvaneBanner::rebuild() {
  // Read out as the notice it is.
  setAccessibleName(info_.title);
  setAccessibleDescription(info_.message);
  // Without an action label the control gets an empty one.
  const QString label = info_.actionLabel.value_or(QString());
  if (inlineAction_) {
    inlineAction_->setLabel(label);
    inlineAction_->setVisible(info_.hasAction());
    icon_->setName(shownIcon());
  }
  if (heroAction_) {
    heroAction_->setLabel(label);
    heroAction_->setVisible(info_.hasAction());
  }
  // The texts are built from info_ when measured and painted.
  for (TextBlockView* text : {title_, message_}) {
    // The hero layout has no title_, so one of the two can be null.
    if (text) {
      text->updateGeometry();
      text->update();
    }
  }
  updateGeometry();
  update();
}

// Null when the notice has no action, although the hidden control still exists.
HoverPressable* OrvaneBanner::action() const {
  if (!info_.hasAction())
    return nullptr;
  // The cast gives both branches a common type, as the two button classes are siblings under
  // HoverPressable.
  return inlineAction_ ? static_cast<HoverPressable*>(inlineAction_) : heroAction_;
}

QString OrvaneBanner::shownIcon() const {
  return info_.style == BannerStyle::warning ? QStringLiteral("exclamationmark.triangle.fill")
                                             : QStringLiteral("info.circle.fill");
}

QColor OrvaneBanner::toneColor() const {
  return info_.style == BannerStyle::warning ? colors().warning : colors().accent;
}

QString OrvaneBanner::shownText() const {
  // The hero message_ already contains the title, so adding it again would double it.
  if (variant_ == BannerVariant::hero)
    return message_->text();
  return title_->text() + u'\n' + message_->text();
}

void OrvaneBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box(rect());
  if (variant_ == BannerVariant::inlineBox) {
    // The border shares the icon's tone at 0.28 opacity, so one style decides both.
    paintBox(painter, box,
             BoxStyle{colors().sunken, 10, false, withAlphaF(toneColor(), 0.28), 1, {}});
  } else {
    // Fills the last pixel row, the one pixel by which the bottom margin of 13 exceeds the top
    // margin of 12, so the line stays clear of the text.
    painter.fillRect(QRectF(0, box.height() - 1, box.width(), 1), colors().heroHairline);
  }
}

}  // namespace orvane
