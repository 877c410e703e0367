/*
 * Shows the offered minutes templates as radio rows of name and summary, with one shared
 * selection. The list holds the choice: a tap on a row goes through the list's setSelected, which
 * updates every row, and then reaches the callback. Each row animates a single value between 0 and
 * 1, from which its wash, ring colour and dot are drawn. Height and painting measure the texts at
 * the same width, so they must change together.
 */
#include "ui/features/meeting/template_radio_list.h"

#include <QBoxLayout>
#include <QPainter>

#include "ui/features/meeting/minutes_template_names.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {

namespace {

const TextSpec kNameStyle{FontFamily::system, 15, 600, 1.4, 0, false};
constexpr int kFallbackWidth = 480;

}  // namespace

TemplateRadioRow::TemplateRadioRow(const Theme& theme, MeetingMinutesTemplate value, int sideInset,
                                   QWidget* parent)
    : HoverPressable(theme, parent),
      value_(value),
      sideInset_(sideInset),
      selection_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {
  setObjectName(QStringLiteral("minutes-template-") + toWireName(value));
  setTapCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Wrapped texts make the height depend on the width, and layouts ask heightForWidth only when
  // the policy says so.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void TemplateRadioRow::setTexts(const QString& name, const QString& summary,
                                const QString& selectedWord) {
  name_ = name;
  summary_ = summary;
  selectedWord_ = selectedWord;
  setSemanticLabel(name);
  // Repeated in setSelected, so the description is right whichever of the texts and the selection
  // is set last.
  setAccessibleDescription(selected_ ? selectedWord_ : QString());
  updateGeometry();
  update();
}

void TemplateRadioRow::setSelected(bool selected) {
  selected_ = selected;
  selection_->animateTo(selected ? 1 : 0);
  setAccessibleDescription(selected_ ? selectedWord_ : QString());
}

qreal TemplateRadioRow::textLeft() const {
  return sideInset_ + kRadio + kRadioGap;
}

int TemplateRadioRow::heightForWidth(int width) const {
  // The same text width as in paintContent, at least 1 so that a very narrow row still measures.
  const qreal textWidth = std::max<qreal>(1, width - textLeft() - sideInset_);
  const TextSpec& detail = textSpec(OrvaneTextRole::rowDetail);
  // Only measured here, not painted, so the colour does not matter.
  const TextBlock summary(summary_, theme().font(detail), Qt::black, theme().lineHeight(detail));
  const TextBlock name(name_, theme().font(kNameStyle), Qt::black, theme().lineHeight(kNameStyle));
  return int(std::ceil(name.sizeFor(textWidth).height() + summary.sizeFor(textWidth).height())) +
         2 * kVerticalPadding;
}

QSize TemplateRadioRow::sizeHint() const {
  return QSize(kFallbackWidth, heightForWidth(kFallbackWidth));
}

void TemplateRadioRow::paintContent(QPainter& painter, State state) {
  const OrvaneColors& c = colors();
  const qreal t = selection_->value();
  // The selection wash takes the place of the hover wash and fades with t, so a row being
  // deselected ignores hover until t is back at 0.
  if (t > 0)
    painter.fillRect(QRectF(rect()), withAlphaF(c.accentWash, t));
  else if (state.hovered)
    painter.fillRect(QRectF(rect()), withAlphaF(c.accentWash, 0.4));
  painter.fillRect(QRectF(0, 0, width(), 1), c.hairline);

  const qreal textWidth = std::max<qreal>(1, width() - textLeft() - sideInset_);
  const TextBlock name(name_, theme().font(kNameStyle), c.ink, theme().lineHeight(kNameStyle));
  const qreal nameHeight = name.sizeFor(textWidth).height();
  // The radio circle sits on the name's first line.
  const qreal lineCentre = kVerticalPadding + theme().lineHeight(kNameStyle) / 2;
  // The pen is centred on the ellipse's edge, so the rectangle is inset by half a border to keep
  // the ring's outer width at kRadio.
  const qreal half = kRadioBorder / 2;
  const QRectF circle(sideInset_ + half, lineCentre - kRadio / 2.0 + half, kRadio - kRadioBorder,
                      kRadio - kRadioBorder);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(lerpColor(c.lineStrong, c.accent, t), kRadioBorder));
  painter.drawEllipse(circle);
  if (t > 0) {
    // The dot grows from the ring's centre: at t = 0.5 it has half its full diameter.
    const qreal dot = kDot * t;
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.accent);
    painter.drawEllipse(
        QRectF(circle.center().x() - dot / 2, circle.center().y() - dot / 2, dot, dot));
  }
  name.paint(painter, QRectF(textLeft(), kVerticalPadding, textWidth, nameHeight));
  const TextSpec& detail = textSpec(OrvaneTextRole::rowDetail);
  const TextBlock summary(summary_, theme().font(detail), c.inkMuted, theme().lineHeight(detail));
  summary.paint(painter, QRectF(textLeft(), kVerticalPadding + nameHeight, textWidth,
                                height() - kVerticalPadding - nameHeight));
}

TemplateRadioList::TemplateRadioList(const Theme& theme, MeetingMinutesTemplate selected,
                                     int sideInset,
                                     std::function<void(MeetingMinutesTemplate)> onChanged,
                                     QWidget* parent)
    : ThemedWidget(theme, parent),
      selected_(meeting_minutes_template::selectableValue(selected)),
      onChanged_(std::move(onChanged)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (MeetingMinutesTemplate value : offeredMinutesTemplates()) {
    auto* row = new TemplateRadioRow(theme, value, sideInset);
    row->setOnTap([this, value] {
      // The selection moves before the callback runs, so the callback sees the new state; tapping
      // the selected row calls it again.
      setSelected(value);
      if (onChanged_)
        onChanged_(value);
    });
    row->setSelected(value == selected_);
    column->addWidget(row);
    rows_.append(row);
  }
}

void TemplateRadioList::setTexts(const AppL10n& l10n) {
  const QString selectedWord = l10n.string(QStringLiteral("uiSelected"));
  for (TemplateRadioRow* row : rows_)
    row->setTexts(l10n.string(minutesTemplateNameKey(row->value())),
                  l10n.string(minutesTemplateSummaryKey(row->value())), selectedWord);
}

void TemplateRadioList::setSelected(MeetingMinutesTemplate selected) {
  // Passes through selectableValue as in the constructor, and does not call onChanged_, which only
  // a tap does.
  selected_ = meeting_minutes_template::selectableValue(selected);
  for (TemplateRadioRow* row : rows_)
    row->setSelected(row->value() == selected_);
}

TemplateRadioRow* TemplateRadioList::row(MeetingMinutesTemplate value) const {
  for (TemplateRadioRow* row : rows_)
    if (row->value() == value)
      return row;
  // Reached for a template that is not offered, such as general.
  return nullptr;
}

}  // namespace orvane
