#pragma once

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// The own invite code in a capsule: the code (or the copied text while `copied`) in the mono
// face, then the copy symbol; the border brightens while hovered; a press copies.
class InviteCodeCapsule : public HoverPressable {
  Q_OBJECT

 public:
  explicit InviteCodeCapsule(const Theme& theme, QWidget* parent = nullptr);

  void setCode(const QString& code, bool copied, const QString& copiedText);
  const QString& shownText() const { return shown_; }
  bool showsCopied() const { return copied_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString shown_;
  bool copied_ = false;
};

}  // namespace orvane
