#pragma once

#include <QImage>

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

class MeetingProgressSpinner;
class MotionPolicy;
class OrvaneIconButton;

// The account page's 72-pixel avatar disc: the avatar image, else the nickname's initial, else
// the person symbol. A tap picks a new avatar; while hovered (and an image shows) a small
// remove control sits at its top-right corner. While busy it is dimmed, shows a spinner and
// takes no taps.
class AccountAvatarButton : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kSide = 72;
  static constexpr qreal kBusyOpacity = 0.55;

  AccountAvatarButton(const Theme& theme, const MotionPolicy& motion, QWidget* parent = nullptr);

  void setAvatar(const QImage& image, const QString& initial, bool busy);
  void setActions(std::function<void()> pick, std::function<void()> remove);
  void setTexts(const QString& changeTip, const QString& removeLabel);

  bool isBusy() const { return busy_; }
  bool showsImage() const { return !image_.isNull(); }
  const QString& initial() const { return initial_; }
  OrvaneIconButton* removeButton() const { return remove_; }
  MeetingProgressSpinner* spinner() const { return spinner_; }

  QSize sizeHint() const override { return QSize(kSide, kSide); }

 protected:
  void paintContent(QPainter& painter, State state) override;
  void onStateChanged(State state) override;

 private:
  void sync();

  QImage image_;
  QString initial_;
  bool busy_ = false;
  std::function<void()> pick_;
  OrvaneIconButton* remove_;
  MeetingProgressSpinner* spinner_;
};

}  // namespace orvane
