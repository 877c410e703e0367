/*
 * Paints the parts of the sidebar: navigation rows with their badge and update button, the
 * recorder's status pill, a titled separator, the account row and the theme button. Setters store
 * what is to be shown and ask for a repaint; the paint methods only read that stored state and the
 * current theme. Several setters first compare with what is already shown, as they can be called
 * far more often than anything visible changes. In a navigation row the right-hand items are
 * placed first, and the label is cut to the room they leave.
 */
#include "ui/shell/sidebar_parts.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/src/text/graphemes.h"
#include "core/src/text/text_trimming.h"
#include "core/src/util/elapsed_label.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/console_nav_icon.h"

namespace orvane {

namespace {

constexpr int kIconSide = 20;
constexpr int kRowPadding = 12;
constexpr int kIconGap = 12;
constexpr qreal kDotBadge = 6;
constexpr qreal kPillDot = 5;
constexpr qreal kUpdateHoverFill = 0.22;
constexpr qreal kUpdateFill = 0.13;
constexpr qreal kUpdateBorder = 0.18;

const TextSpec kBadgeCount{FontFamily::mono, 12, 600};
const TextSpec kUpdateText{FontFamily::system, 11, 600};
const TextSpec kSeparatorText{FontFamily::mono, 12, 500, 1.0, 0.96};
const TextSpec kAvatarInitial{FontFamily::system, 13, 600};
const TextSpec kNickname{FontFamily::system, 14, 500};

// Draws one line, cut with an ellipsis where `box` ends. The width is held at 0 or more because
// the callers subtract other items from it and can end up below zero in a narrow sidebar.
void drawElided(QPainter& painter, const QFont& font, const QRectF& box, const QString& text,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  painter.setFont(font);
  const QString shown =
      QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max<qreal>(0, box.width()));
  painter.drawText(box, int(align), shown);
}

}  // namespace

SidebarUpdateButton::SidebarUpdateButton(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent) {
  setObjectName(QStringLiteral("sidebar-update"));
  // Strong focus lets both Tab and a click reach the button; the key handling and the focus border
  // below depend on it.
  setFocusPolicy(Qt::StrongFocus);
}

// Every language but Simplified Chinese gets the English texts. The version appears in the tooltip
// and the semantic label, not on the button itself.
void SidebarUpdateButton::setUpdate(const QString& version, LumethUILanguage language, bool enabled,
                                    std::function<void()> onCheck) {
  const bool chinese = language == LumethUILanguage::zhHans;
  text_ = chinese ? QStringLiteral("更新") : QStringLiteral("Update");
  const QString tip =
      (chinese ? QStringLiteral("更新到 ") : QStringLiteral("Update to ")) + version;
  setToolTip(tip);
  setSemanticLabel(tip);
  // A disabled button gets an empty callback in place of `onCheck`, which keeps the check out of
  // reach.
  setOnTap(enabled ? std::move(onCheck) : std::function<void()>());
  updateGeometry();
  update();
}

// The width is rounded up so the text is not clipped, then 20 is added for the rounded ends: a
// text 37.2 wide gives 38 + 20 = 58.
QSize SidebarUpdateButton::sizeHint() const {
  const QFontMetricsF metrics(theme().font(kUpdateText));
  return QSize(int(std::ceil(metrics.horizontalAdvance(text_))) + 20, kMinHeight);
}

void SidebarUpdateButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Space) {
    // The keys are accepted even while the button is inactive; otherwise they would travel on to
    // the row that contains it.
    if (isActive())
      activate();
    event->accept();
    return;
  }
  HoverPressable::keyPressEvent(event);
}

void SidebarUpdateButton::paintContent(QPainter& painter, State state) {
  const OrvaneColors& c = colors();
  const bool enabled = isActive();
  // Inset by half a unit because a pen of width 1 is centred on the outline: on a button 58 wide
  // the box runs from 0.5 to 57.5 and the stroke fills the outermost unit at each side instead of
  // being cut off.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(withAlphaF(c.accent, state.hovered && enabled ? kUpdateHoverFill : kUpdateFill));
  // Keyboard focus shows as the same border at full strength.
  painter.setPen(QPen(withAlphaF(c.accentStrong, hasFocus() ? 1.0 : kUpdateBorder), 1));
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  painter.setPen(enabled ? c.accentStrong : c.inkMuted);
  painter.setFont(theme().font(kUpdateText));
  painter.drawText(rect(), Qt::AlignCenter, text_);
}

SidebarRow::SidebarRow(const Theme& theme, NavSection section, QWidget* parent)
    : HoverPressable(theme, parent),
      section_(section),
      selection_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {
  setObjectName(QStringLiteral("sidebar-row-") + toWireName(section));
  setFixedHeight(kHeight);
  setPressedScale(1);
}

void SidebarRow::setRow(const QString& label, bool selected, std::optional<SidebarBadge> badge) {
  // Most states (a level tick, say) change no row: nothing to repaint then.
  if (label == label_ && selected == selected_ && badge == badge_)
    return;
  label_ = label;
  selected_ = selected;
  badge_ = std::move(badge);
  setSemanticLabel(label);
  // The animated value drives the box and the icon colour only. The label's font and colour and
  // the count's colour follow `selected_` and switch at once.
  selection_->animateTo(selected ? 1 : 0);
  placeUpdateButton();
  update();
}

// The button is created at the first update and kept as a child of the row, so later calls reuse
// it, also after hideUpdate().
void SidebarRow::showUpdate(const QString& version, LumethUILanguage language, bool enabled,
                            std::function<void()> onCheck) {
  if (!update_)
    update_ = new SidebarUpdateButton(theme(), this);
  update_->setUpdate(version, language, enabled, std::move(onCheck));
  // Placed after its text is set: the width follows the text.
  placeUpdateButton();
  update_->show();
  update();  // the label gives the button room
}

void SidebarRow::hideUpdate() {
  // isHidden() is asked, not isVisible(): while the window itself is not showing, a button that
  // was shown is not visible either, yet it still has to be hidden here.
  if (!update_ || update_->isHidden())
    return;
  update_->hide();
  update();
}

void SidebarRow::resizeEvent(QResizeEvent* event) {
  HoverPressable::resizeEvent(event);
  // The button is placed by hand from the right edge, so it has to move whenever the width
  // changes.
  placeUpdateButton();
}

// Centres the button vertically and ends it 8 before the row's right edge (12 of padding less 4).
// In a row 200 wide, a button 58 wide starts at 200 - 12 + 4 - 58 = 134 and ends at 192.
void SidebarRow::placeUpdateButton() {
  if (!update_)
    return;
  const QSize size = update_->sizeHint();
  update_->setGeometry(width() - kRowPadding + 4 - size.width(), (height() - size.height()) / 2,
                       size.width(), size.height());
}

void SidebarRow::paintContent(QPainter& painter, State state) {
  const OrvaneColors& c = colors();
  const qreal selected = selection_->value();
  painter.setRenderHint(QPainter::Antialiasing);
  // Tests the animated value, not `selected_`, so the box of a row just deselected stays until it
  // has faded out.
  if (selected > 0) {
    BoxStyle box;
    box.fill = withAlphaF(c.panel, selected);
    box.radius = kRadius;
    box.continuous = true;
    box.border = withAlphaF(c.hairline, selected);
    box.borderWidth = 1;
    box.shadows = {BoxShadow{QPointF(0, 1), 4, 0, withAlphaF(c.shadowTint, selected)}};
    theme().paintBox(painter, QRectF(rect()), box);
  }
  const QRectF icon(kRowPadding, (height() - kIconSide) / 2.0, kIconSide, kIconSide);
  ConsoleNavIcon::paint(painter, icon, section_, lerpColor(c.inkMuted, c.accentStrong, selected));

  // `right` is where the free room ends; each item takes its place there and moves it left. With
  // the button starting at 134 it becomes 126, a dot then covers 120 to 126 and leaves 112. The
  // label starts at 12 + 20 + 12 = 44 and so gets 68.
  qreal right = width() - kRowPadding;
  if (update_ && update_->isVisible())
    right = update_->geometry().left() - 8;
  if (badge_) {
    if (std::holds_alternative<SidebarDotBadge>(*badge_)) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(c.accent);
      painter.drawEllipse(
          QRectF(right - kDotBadge, (height() - kDotBadge) / 2, kDotBadge, kDotBadge));
      right -= kDotBadge + 8;
    } else if (const int count = std::get<SidebarCountBadge>(*badge_).count; count >= 1) {
      const QFont font = theme().font(kBadgeCount);
      const QString text = QString::number(count);
      const qreal w = QFontMetricsF(font).horizontalAdvance(text);
      painter.setPen(selected_ ? c.accentStrong : c.inkMuted);
      painter.setFont(font);
      painter.drawText(QRectF(right - w, 0, w, height()), Qt::AlignRight | Qt::AlignVCenter, text);
      right -= w + 8;
    }
  }
  const qreal left = icon.right() + kIconGap;
  painter.setPen(selected_ || state.hovered || pointerInside() ? c.ink : c.inkTertiary);
  drawElided(painter, theme().font(selected_ ? OrvaneTextRole::navSelected : OrvaneTextRole::nav),
             QRectF(left, 0, right - left, height()), label_);
}

RecordingStatusPill::RecordingStatusPill(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("sidebar-pill"));
}

// The text also decides visibility: states other than the four named here clear it, which hides
// the pill. `elapsed` is used only while recording.
void RecordingStatusPill::setStatus(const RecorderState& state, Duration elapsed,
                                    const QString& pause, const QString& error) {
  const QString before = text_;
  if (std::holds_alternative<RecorderRecording>(state)) {
    text_ = elapsedClockLabel(elapsed);
    // The dot is stored as a function of the colours, not as a colour, so a theme change takes
    // effect at the next paint.
    dot_ = [](const OrvaneColors& c) { return c.danger; };
  } else if (std::holds_alternative<RecorderPaused>(state)) {
    text_ = pause;
    dot_ = [](const OrvaneColors& c) { return c.inkMuted; };
  } else if (std::holds_alternative<RecorderProcessing>(state)) {
    text_ = QStringLiteral("…");
    dot_ = [](const OrvaneColors& c) { return c.accent; };
  } else if (std::holds_alternative<RecorderFailed>(state)) {
    text_ = error;
    dot_ = [](const OrvaneColors& c) { return c.warning; };
  } else {
    text_.clear();
    dot_ = {};
  }
  // A level tick changes nothing here unless the shown second changed.
  if (text_ == before && isHidden() == text_.isEmpty())
    return;
  // The test above also compares visibility, so a pill with an empty text that is not hidden yet
  // still gets here and is hidden.
  setVisible(!text_.isEmpty());
  updateGeometry();
  update();
}

// Transparent is the fallback for a pill without a dot function, as in the states that show
// nothing.
QColor RecordingStatusPill::dotColor() const {
  return resolve(dot_, colors(), Qt::transparent);
}

// Follows the layout in paintEvent: dot 5, gap 6, then the text. For a text 30.4 wide, 41.4 rounds
// up to 42, and 2 spare give 44.
QSize RecordingStatusPill::sizeHint() const {
  const QFontMetricsF metrics(theme().font(OrvaneTextRole::pill));
  return QSize(int(std::ceil(kPillDot + 6 + metrics.horizontalAdvance(text_))) + 2, 20);
}

void RecordingStatusPill::paintEvent(QPaintEvent*) {
  if (text_.isEmpty())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dotColor());
  painter.drawEllipse(QRectF(0, (height() - kPillDot) / 2, kPillDot, kPillDot));
  painter.setPen(colors().inkTertiary);
  painter.setFont(theme().font(OrvaneTextRole::pill));
  painter.drawText(QRectF(kPillDot + 6, 0, width() - kPillDot - 6, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text_);
}

SidebarSeparator::SidebarSeparator(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setFixedHeight(36);
}

void SidebarSeparator::setText(const QString& text) {
  if (text == text_)
    return;
  text_ = text;
  update();
}

void SidebarSeparator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont font = theme().font(kSeparatorText);
  const qreal w = QFontMetricsF(font).horizontalAdvance(text_);
  painter.setPen(colors().inkMuted);
  painter.setFont(font);
  // The 2 extra units keep rounding from clipping the last character.
  painter.drawText(QRectF(kRowPadding, 0, w + 2, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text_);
  // The line fills what the text leaves: at a width of 200 and a text of 50 it starts at 12 + 50 +
  // 10 = 72 and is 200 - 72 - 12 = 116 long, ending at the right padding. A text too long for that
  // leaves a line of length 0, not a negative one.
  const qreal x = kRowPadding + w + 10;
  painter.fillRect(QRectF(x, height() / 2.0, std::max<qreal>(0, width() - x - kRowPadding), 1),
                   colors().hairline);
}

SidebarAccountRow::SidebarAccountRow(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent) {
  setObjectName(QStringLiteral("sidebar-account"));
  setFixedHeight(40);
  setPressedScale(1);
}

void SidebarAccountRow::setAccount(bool signedIn, const std::optional<QString>& displayName,
                                   const QString& identity, const QString& accountLabel,
                                   bool selected) {
  // A display name is ignored while signed out, and one made of whitespace alone counts as
  // missing. "  ann " becomes "ann" with the initial "A".
  const QString nickname =
      signedIn ? trimWhitespaceAndNewlines(displayName.value_or(QString())) : QString();
  // Without a nickname the row still says whose account it is; the avatar keeps its symbol, as a
  // phone number or an address has no initial to show.
  const QString name = !signedIn ? accountLabel : !nickname.isEmpty() ? nickname : identity;
  // Takes a whole grapheme, not one QChar, which could cut an emoji or a composed letter in half.
  const QString initial = nickname.isEmpty() ? QString() : Graphemes::take(nickname, 1).toUpper();
  // The last condition lets the first call through even when name and initial are empty and the
  // row is unselected, as in a new row; without it the semantic label would never be set.
  if (name == nickname_ && initial == initial_ && selected == selected_ && !semantic_.isEmpty())
    return;
  nickname_ = name;
  initial_ = initial;
  selected_ = selected;
  // A signed-in account with neither nickname nor identity shows only its avatar, so the account
  // label stands in as the semantic label.
  semantic_ = name.isEmpty() ? accountLabel : name;
  setSemanticLabel(semantic_);
  update();
}

// A null image is allowed and brings back the initial or the symbol.
void SidebarAccountRow::setAvatar(const QImage& avatar) {
  avatar_ = avatar;
  update();
}

void SidebarAccountRow::paintContent(QPainter& painter, State state) {
  const OrvaneColors& c = colors();
  painter.setRenderHint(QPainter::Antialiasing);
  if (selected_ || state.hovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected_ ? c.panel : withAlphaF(c.panel, 0.6));
    painter.drawRoundedRect(QRectF(rect()), SidebarRow::kRadius, SidebarRow::kRadius);
  }
  const QRectF avatar(6, (height() - kAvatar) / 2.0, kAvatar, kAvatar);
  QPainterPath circle;
  circle.addEllipse(avatar);
  // The first that is available wins: the image, then the initial, then the person symbol.
  if (!avatar_.isNull()) {
    // The clip is confined by save and restore; left in place, it would cut away the name drawn to
    // the right of the circle.
    painter.save();
    painter.setClipPath(circle);
    painter.drawImage(avatar, avatar_);
    painter.restore();
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.sunken);
    painter.drawPath(circle);
    if (!initial_.isEmpty()) {
      painter.setPen(c.ink);
      painter.setFont(theme().font(kAvatarInitial));
      painter.drawText(avatar, Qt::AlignCenter, initial_);
    } else {
      theme().symbols().paint(painter, avatar, QStringLiteral("person.crop.circle"), 14,
                              c.inkMuted);
    }
  }
  if (!nickname_.isEmpty()) {
    painter.setPen(selected_ || state.hovered ? c.ink : c.inkSecondary);
    const qreal left = avatar.right() + 10;
    // The name is elided 6 before the row's right edge, the same margin the avatar has on the
    // left.
    drawElided(painter, theme().font(kNickname), QRectF(left, 0, width() - left - 6, height()),
               nickname_);
  }
}

SidebarThemeButton::SidebarThemeButton(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent) {
  setObjectName(QStringLiteral("sidebar-theme"));
  setFixedSize(40, 40);
}

void SidebarThemeButton::setLabel(const QString& label) {
  label_ = label;
  setSemanticLabel(label);
  setToolTip(label);
}

void SidebarThemeButton::paintContent(QPainter& painter, State state) {
  const OrvaneColors& c = colors();
  painter.setRenderHint(QPainter::Antialiasing);
  if (state.hovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlphaF(c.panel, 0.8));
    painter.drawRoundedRect(QRectF(rect()), SidebarRow::kRadius, SidebarRow::kRadius);
  }
  // The same symbol serves both themes; hovering changes its colour and adds the fill above.
  theme().symbols().paint(painter, QRectF(rect()), QStringLiteral("circle.lefthalf.filled"), 20,
                          state.hovered ? c.ink : c.inkMuted);
}

}  // namespace orvane
