#pragma once

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// The "Sign in with Google" pill: the four-colour "G" and the label, in the fixed colours of
// Google's sign-in button guidelines for the light and the dark appearance. Drawn at 40 %
// without a handler.
class GoogleSignInButton : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;

  GoogleSignInButton(const Theme& theme, const QString& label, std::function<void()> onPressed,
                     QWidget* parent = nullptr);

  void setLabel(const QString& label);
  const QString& label() const { return label_; }
  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString label_;
};

// Paints the "G" mark into a square.
void paintGoogleMark(QPainter& painter, const QRectF& square);

}  // namespace orvane
