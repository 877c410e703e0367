/*
 * Builds the headers, setting rows and footers of a page from themed text views, box layouts and a
 * few hand-painted widgets. Text views hold a builder that makes their text block from a theme.
 * Some builders capture copies of the text, so their setters install a new builder; others read a
 * member through `this`, so their setters store the value and then ask for new geometry and a
 * repaint. Child widgets belong to the widget whose layout they are put in, and replacing a detail
 * or footer content deletes the previous one.
 */
#include "ui/kit/widgets/page_parts.h"

#include <QBoxLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/markdown_bold.h"
#include "ui/kit/widgets/widget_opacity.h"

namespace orvane {
namespace {

constexpr int kEyebrowColumn = 120;
constexpr int kEyebrowTop = 22;
constexpr int kColumnGap = 32;
constexpr qreal kStageDot = 6;

// Text roles of line height 1.0 get room for their glyphs when they stand alone.
qreal standaloneLine(const Theme& theme, const TextSpec& spec) {
  // The larger of the two wins: if textPixels() gives 11, then 13.75 rounds up to 14, and a line
  // height of 11 is raised to 14 while one of 16 stays.
  return std::max(theme.lineHeight(spec), std::ceil(theme.textPixels(spec.size) * 1.25));
}

TextBlock oneLine(const Theme& theme, const QString& text, const TextSpec& spec,
                  const QColor& color) {
  TextBlock block(text, theme.font(spec), color, standaloneLine(theme, spec));
  block.setWrap(false);
  block.setMaxLines(1);
  return block;
}

}  // namespace

MarkdownBoldText::MarkdownBoldText(const Theme& theme, const QString& text, OrvaneTextRole role,
                                   ColorRole color, ColorRole boldColor, QWidget* parent)
    : TextBlockView(theme, {}, parent),
      text_(text),
      role_(role),
      color_(std::move(color)),
      boldColor_(std::move(boldColor)) {
  rebuild();
}

void MarkdownBoldText::setText(const QString& text) {
  if (text == text_)
    return;
  text_ = text;
  rebuild();
}

void MarkdownBoldText::rebuild() {
  // The builder holds copies of the members, so a later change to text_ does not reach it; that is
  // why setText() has to come back through here.
  setBuilder([text = text_, role = role_, color = color_, boldColor = boldColor_](const Theme& t) {
    const TextSpec spec = textSpec(role);
    const QColor plain = resolve(color, t.colors(), t.colors().ink);
    // The plain colour is resolved first because it is the fallback for the bold one: without a
    // bold colour the runs differ in weight alone.
    const QColor bold = resolve(boldColor, t.colors(), plain);
    QList<TextSpan> spans;
    for (const MarkdownSpan& span : markdownBoldSpans(text)) {
      spans.append(span.bold ? TextSpan{span.text, t.font(spec.withWeight(700)), bold}
                             : TextSpan{span.text, t.font(spec), plain});
    }
    return TextBlock(spans, t.lineHeight(spec));
  });
}

Eyebrow::Eyebrow(const Theme& theme, const QString& text, QWidget* parent)
    : TextBlockView(theme, {}, parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setText(text);
}

// There is no early return for an equal text: setMaxLines() passes the unchanged text through here
// to get a builder with the new line count, which is captured by value.
void Eyebrow::setText(const QString& text) {
  text_ = text;
  const int lines = maxLines_;
  setBuilder([text, lines](const Theme& t) {
    // A single line gets the raised height from oneLine(); wrapped lines keep the role's own line
    // height.
    if (lines <= 1)
      return oneLine(t, text, textSpec(OrvaneTextRole::eyebrow), t.colors().inkMuted);
    const TextSpec& spec = textSpec(OrvaneTextRole::eyebrow);
    TextBlock block(text, t.font(spec), t.colors().inkMuted, t.lineHeight(spec));
    block.setMaxLines(lines);
    return block;
  });
}

void Eyebrow::setMaxLines(int lines) {
  maxLines_ = lines;
  // The constructor fixes the height to the hint, which suits one line; a label that may wrap has
  // to let the layout vary its height.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setText(text_);
  updateGeometry();
}

StageTag::StageTag(const Theme& theme, const QString& label, bool live, QWidget* parent)
    : ThemedWidget(theme, parent), label_(label), live_(live) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(label);
}

void StageTag::setLabel(const QString& label) {
  if (label == label_)
    return;
  label_ = label;
  setAccessibleName(label);
  updateGeometry();
  update();
}

void StageTag::setLive(bool live) {
  if (live == live_)
    return;
  live_ = live;
  update();
}

QSize StageTag::sizeHint() const {
  const TextSpec spec = textSpec(OrvaneTextRole::eyebrow);
  const qreal text = textAdvance(theme().font(spec), label_);
  // Dot, gap and text in a row, the same 14-pixel text offset that paintEvent() uses: a text 40.3
  // wide gives 54.3, rounded up to 55 so that it is not cut.
  return QSize(int(std::ceil(kStageDot + 8 + text)), int(standaloneLine(theme(), spec)));
}

void StageTag::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(live_ ? colors().accent : colors().inkFaint);
  // The dot is centred on the height: in a 14-pixel tag it starts at 4.
  painter.drawEllipse(QRectF(0, (height() - kStageDot) / 2, kStageDot, kStageDot));
  oneLine(theme(), label_, textSpec(OrvaneTextRole::eyebrow), colors().inkMuted)
      .paint(painter, QRectF(kStageDot + 8, 0, width() - kStageDot - 8, height()));
}

PageStage::PageStage(const Theme& theme, Options options, QWidget* parent)
    : ThemedWidget(theme, parent),
      titleText_(options.title),
      subtitleGap_(options.subtitleGap),
      subtitleSpace_(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed)) {
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (options.stageTag) {
    column->addWidget(options.stageTag, 0, Qt::AlignLeft);
    column->addSpacing(20);
  }
  if (options.titleWidget) {
    column->addWidget(options.titleWidget);
  } else {
    // The builder reads titleText_ each time it runs, so setTitle() can keep this builder and only
    // ask for new geometry and a repaint.
    title_ = new TextBlockView(theme, [this](const Theme& t) {
      return oneLine(t, titleText_, textSpec(OrvaneTextRole::pageTitle), t.colors().ink);
    });
    column->addWidget(title_);
  }
  // The column takes ownership of the spacer; the member pointer stays so that setSubtitle() can
  // open and close the gap.
  column->addItem(subtitleSpace_);
  subtitle_ = new MarkdownBoldText(
      theme, {}, options.compact ? OrvaneTextRole::subtitleCompact : OrvaneTextRole::subtitle,
      [](const OrvaneColors& c) { return c.inkTertiary; },
      [](const OrvaneColors& c) { return c.ink; });
  subtitle_->setMaxTextWidth(options.subtitleMaxWidth);
  column->addWidget(subtitle_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addLayout(column, 1);
  if (options.trailing) {
    // The title block and the trailing view align at their bottoms.
    column->setAlignment(Qt::AlignBottom);
    row->addSpacing(kColumnGap);
    row->addWidget(options.trailing, 0, Qt::AlignBottom);
  }
  // Once the views belong to this widget: a shown view without a parent would be a window.
  setSubtitle(options.subtitle);
}

// With a title widget in place title_ is null: the text is stored, but nothing shows it.
void PageStage::setTitle(const QString& title) {
  if (title == titleText_)
    return;
  titleText_ = title;
  if (title_) {
    title_->updateGeometry();
    title_->update();
  }
}

// subtitleText_ starts without a value, which equals no string, so the call from the constructor
// goes through even for an empty subtitle and hides the view.
void PageStage::setSubtitle(const QString& subtitle) {
  // The same text again (every state a page takes) lays nothing out again.
  if (subtitle == subtitleText_)
    return;
  subtitleText_ = subtitle;
  const bool shown = !subtitle.isEmpty();
  subtitle_->setText(subtitle);
  subtitle_->setVisible(shown);
  subtitleSpace_->changeSize(0, shown ? subtitleGap_ : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  // changeSize() does not tell the layout, which caches its sizes, so it has to be invalidated by
  // hand.
  if (layout())
    layout()->invalidate();
}

SettingRow::SettingRow(const Theme& theme, const QString& title, QWidget* trailing,
                       const QString& detail, QWidget* parent)
    : ThemedWidget(theme, parent),
      title_(title),
      detail_(detail),
      trailing_(trailing),
      opacity_(new AnimatedValue(this, 1, kStandardMotionMs, standardMotionCurve())) {
  // The animated opacity starts at 1 to match enabled_, so a new row shows at full strength
  // without a fade.
  auto* row = new QHBoxLayout(this);
  // 18 above and below, the top one under the 1-pixel hairline.
  row->setContentsMargins(0, 19, 0, 18);
  row->setSpacing(0);
  textColumn_ = new QVBoxLayout;
  textColumn_->setSpacing(4);
  titleView_ = new TextBlockView(theme, [this](const Theme& t) {
    return TextBlock(title_, t.font(OrvaneTextRole::rowTitle), t.colors().ink,
                     t.lineHeight(OrvaneTextRole::rowTitle));
  });
  detailView_ = new TextBlockView(theme, [this](const Theme& t) {
    return TextBlock(detail_, t.font(OrvaneTextRole::rowDetail), t.colors().inkMuted,
                     t.lineHeight(OrvaneTextRole::rowDetail));
  });
  textColumn_->addWidget(titleView_);
  textColumn_->addWidget(detailView_);
  // A box layout skips a hidden view together with the spacing before it, so a title without
  // detail leaves no blank strip below.
  detailView_->setVisible(!detail_.isEmpty());
  row->addLayout(textColumn_, 1);
  if (trailing_) {
    row->addSpacing(kColumnGap);
    row->addWidget(trailing_, 0, Qt::AlignVCenter);
  }
  // Every value the animation reports is applied to the row as a whole, so title, detail and
  // control fade together.
  connect(opacity_, &AnimatedValue::valueChanged, this,
          [this](qreal value) { applyOpacity(value); });
}

void SettingRow::setTitle(const QString& title) {
  if (title == title_)
    return;
  title_ = title;
  titleView_->updateGeometry();
  titleView_->update();
}

void SettingRow::setDetail(const QString& detail) {
  if (detail == detail_)
    return;
  detail_ = detail;
  detailView_->setAccessibleName(detail_);
  // A detail widget takes precedence: the new text is kept but stays hidden until
  // setDetailWidget() is called with null.
  detailView_->setVisible(!detailWidget_ && !detail_.isEmpty());
  detailView_->updateGeometry();
  detailView_->update();
}

// Null removes the widget and brings back the stored detail text, if there is one. The old widget
// is deleted at once, so `detail` must be a different one. If it has already been destroyed
// elsewhere, the QPointer is null and the delete does nothing.
void SettingRow::setDetailWidget(QWidget* detail) {
  delete detailWidget_.data();
  detailWidget_ = detail;
  if (detail)
    textColumn_->addWidget(detail);
  detailView_->setVisible(!detail && !detail_.isEmpty());
}

void SettingRow::setRowEnabled(bool enabled) {
  // The row keeps its own flag because isEnabled() also turns false when a parent is disabled.
  enabled_ = enabled;
  // Disabled parents disable their controls: clicks and keys never reach them.
  setEnabled(enabled);
  opacity_->animateTo(enabled ? 1 : kDisabledOpacity);
}

qreal SettingRow::opacity() const {
  return opacity_->value();
}

void SettingRow::applyOpacity(qreal opacity) {
  setWidgetOpacity(*this, opacity);
}

void SettingRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRectF(0, 0, width(), 1), colors().hairline);
}

SettingGroup::SettingGroup(const Theme& theme, const QString& label, QList<SettingRow*> rows,
                           QWidget* parent)
    : ThemedWidget(theme, parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* labelColumn = new QVBoxLayout;
  labelColumn->setContentsMargins(0, kEyebrowTop, 0, 0);
  eyebrow_ = new Eyebrow(theme, label);
  eyebrow_->setFixedWidth(kEyebrowColumn);
  // A long group name ("After the meeting") takes a second line rather than an ellipsis.
  eyebrow_->setMaxLines(2);
  labelColumn->addWidget(eyebrow_);
  // The stretch takes the spare height, which keeps the label at the top when the rows are taller
  // than it.
  labelColumn->addStretch(1);
  row->addLayout(labelColumn);
  row->addSpacing(kColumnGap);
  column_ = new QVBoxLayout;
  column_->setSpacing(0);
  row->addLayout(column_, 1);
  for (SettingRow* setting : rows)
    addRow(setting);
}

void SettingGroup::setLabel(const QString& label) {
  eyebrow_->setText(label);
}

// The layout makes the row a child of this group, and rows_ only lists it in display order.
// Nothing takes a row out of the list, so a row has to live as long as its group.
void SettingGroup::addRow(SettingRow* row) {
  rows_.append(row);
  column_->addWidget(row);
}

const TextSpec PageFoot::kTextStyle{FontFamily::system, 13, 400, 1.4, 0, false};

PageFoot::PageFoot(const Theme& theme, QWidget* content, QWidget* parent)
    : ThemedWidget(theme, parent), column_(new QVBoxLayout(this)) {
  // One pixel for the hairline drawn in paintEvent() and 20 below it.
  column_->setContentsMargins(0, 21, 0, 0);
  column_->setSpacing(0);
  setContent(content);
}

void PageFoot::setContent(QWidget* content) {
  // takeAt() only detaches an item, so both the widget and the item are deleted here, the widget
  // first because it is reached through the item. On an empty column the loop does not run.
  while (QLayoutItem* item = column_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (content)
    column_->addWidget(content);
}

void PageFoot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRectF(0, 0, width(), 1), colors().hairline);
}

LastRecordRow::LastRecordRow(const Theme& theme, Texts texts, std::function<void()> onTap,
                             QWidget* parent)
    : HoverPressable(theme, parent), texts_(std::move(texts)) {
  setSemanticLabel(texts_.title);
  setOnTap(std::move(onTap));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LastRecordRow::setTexts(Texts texts) {
  if (texts == texts_)
    return;
  texts_ = std::move(texts);
  setSemanticLabel(texts_.title);
  updateGeometry();
  update();
}

QColor LastRecordRow::titleColor() const {
  return state().hovered ? colors().ink : colors().inkTertiary;
}

QColor LastRecordRow::otherColor() const {
  return state().hovered ? colors().ink : colors().inkMuted;
}

QSize LastRecordRow::sizeHint() const {
  // The same style as `body` in paintContent(); the two have to change together, or the fixed
  // height no longer fits the text. The width of 400 is only a preference, as painting works from
  // the actual width.
  const TextSpec title{FontFamily::system, 13, 400, 1.4, 0, false};
  return QSize(400, int(std::ceil(theme().lineHeight(title))));
}

// The state argument goes unused because titleColor() and otherColor() read state() themselves.
void LastRecordRow::paintContent(QPainter& painter, State) {
  const Theme& t = theme();
  const TextSpec body{FontFamily::system, 13, 400, 1.4, 0, false};
  const TextSpec eyebrowSpec = textSpec(OrvaneTextRole::metaMonoSmall);
  const TextSpec metaSpec = textSpec(OrvaneTextRole::metaMono);
  const qreal h = height();
  const qreal eyebrow = textAdvance(t.font(eyebrowSpec), texts_.eyebrow);
  const qreal meta = textAdvance(t.font(metaSpec), texts_.meta);
  const qreal action = textAdvance(t.font(body), texts_.actionLabel);
  qreal x = 0;
  drawElidedLine(painter, QRectF(x, 0, eyebrow + 1, h), texts_.eyebrow, t.font(eyebrowSpec),
                 otherColor());
  x += eyebrow + 12;
  // The action sits at the end; title and meta share the rest, the title shrinking first.
  const qreal actionX = width() - action - 1;
  // For example, in a width of 400 with eyebrow 60, meta 50 and action 40, x is 72, the action
  // starts at 359 and `part` is 271. A title of 300 is cut to 271 - 12 - 50 = 209, so the meta
  // runs from 293 to 343, 16 short of the action.
  const qreal part = std::max<qreal>(0, actionX - 16 - x);
  // The inner max keeps the upper bound from going below 0, since std::clamp needs ordered bounds;
  // in a very narrow row the title width becomes 0.
  const qreal titleWidth = std::clamp(textAdvance(t.font(body), texts_.title) + 1, 0.0,
                                      std::max<qreal>(0, part - 12 - meta));
  drawElidedLine(painter, QRectF(x, 0, titleWidth, h), texts_.title, t.font(body), titleColor());
  drawElidedLine(painter, QRectF(x + titleWidth + 12, 0, meta + 1, h), texts_.meta,
                 t.font(metaSpec), otherColor());
  drawElidedLine(painter, QRectF(actionX, 0, action + 1, h), texts_.actionLabel, t.font(body),
                 otherColor());
}

// The base is constructed before row_ exists, so it gets no content at first and the row is handed
// over in the body. The footer then owns it, and row() is valid only until setContent() replaces
// it.
LastRecordFoot::LastRecordFoot(const Theme& theme, LastRecordRow::Texts texts,
                               std::function<void()> onTap, QWidget* parent)
    : PageFoot(theme, nullptr, parent),
      row_(new LastRecordRow(theme, std::move(texts), std::move(onTap))) {
  setContent(row_);
}

}  // namespace orvane
