/*
 * Draws the avatar disc and decides which of its two child controls shows. setAvatar() and
 * setActions() store their input and call sync(), which derives the tap handler, the spinner and
 * the remove control from the stored state; hover changes recompute only the remove control.
 * Painting reads the same fields, so they must be set before a repaint is asked for.
 */
#include "ui/features/account/account_avatar_button.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/meeting_progress_spinner.h"
#include "ui/kit/widgets/orvane_icon_button.h"

namespace orvane {

namespace {

constexpr int kRemoveSide = 20;
constexpr int kSpinnerSide = 16;
constexpr qreal kSymbolSize = 28;

}  // namespace

AccountAvatarButton::AccountAvatarButton(const Theme& theme, const MotionPolicy& motion,
                                         QWidget* parent)
    : HoverPressable(theme, parent) {
  setObjectName(QStringLiteral("account-avatar"));
  setFixedSize(kSide, kSide);
  // Made without a handler; setActions() supplies it. Both child controls belong to this widget
  // through their parent.
  remove_ = new OrvaneIconButton(theme, QStringLiteral("xmark"), nullptr, QString(), false, this);
  remove_->setObjectName(QStringLiteral("account-avatar-remove"));
  remove_->setFixedSize(kRemoveSide, kRemoveSide);
  // Flush with the top-right corner: 72 - 20 puts its left edge at x = 52.
  remove_->move(kSide - kRemoveSide, 0);
  remove_->hide();
  spinner_ = new MeetingProgressSpinner(theme, motion, kSpinnerSide, this);
  // Centred: (72 - 16) / 2 = 28 on both axes.
  spinner_->move((kSide - kSpinnerSide) / 2, (kSide - kSpinnerSide) / 2);
  spinner_->hide();
}

void AccountAvatarButton::setAvatar(const QImage& image, const QString& initial, bool busy) {
  // Scaled once here to device pixels, so painting need not resample a large picture each time: at
  // a pixel ratio of 2 the copy is 144 by 144. The aspect ratio is ignored, so a picture that is
  // not square is stretched to fill the disc.
  image_ = image.isNull() ? QImage()
                          : image.scaled(kSide * devicePixelRatio(), kSide * devicePixelRatio(),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  initial_ = initial;
  busy_ = busy;
  sync();
  update();
}

void AccountAvatarButton::setActions(std::function<void()> pick, std::function<void()> remove) {
  pick_ = std::move(pick);
  remove_->setOnPressed(std::move(remove));
  sync();
}

void AccountAvatarButton::setTexts(const QString& changeTip, const QString& removeLabel) {
  setToolTip(changeTip);
  setSemanticLabel(changeTip);
  remove_->setToolTip(removeLabel);
  remove_->setLabel(removeLabel);
}

void AccountAvatarButton::onStateChanged(State) {
  remove_->setVisible(pointerInside() && !busy_ && !image_.isNull());
  update();
}

void AccountAvatarButton::sync() {
  // While busy an empty handler replaces the pick action; pick_ keeps it, and the next sync() that
  // is not busy puts it back.
  setOnTap(busy_ ? std::function<void()>() : pick_);
  spinner_->setVisible(busy_);
  remove_->setVisible(pointerInside() && !busy_ && !image_.isNull());
}

void AccountAvatarButton::paintContent(QPainter& painter, State) {
  const OrvaneColors& c = colors();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Dims only what is painted here; the spinner is a child widget with its own painting and keeps
  // its full strength.
  painter.setOpacity(busy_ ? kBusyOpacity : 1.0);
  const QRectF disc(0, 0, kSide, kSide);
  QPainterPath circle;
  circle.addEllipse(disc);
  if (!image_.isNull()) {
    // The clip cuts the square picture to the disc. The return below keeps the fallback background
    // and initial from being drawn over it.
    painter.setClipPath(circle);
    painter.drawImage(disc, image_);
    return;
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(c.sunken);
  painter.drawPath(circle);
  if (!initial_.isEmpty()) {
    painter.setPen(c.ink);
    painter.setFont(theme().font(OrvaneTextRole::avatarInitial));
    painter.drawText(disc, Qt::AlignCenter, initial_);
  } else {
    theme().symbols().paint(painter, disc, QStringLiteral("person.crop.circle"), kSymbolSize,
                            c.inkMuted);
  }
}

}  // namespace orvane
