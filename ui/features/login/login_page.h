#pragma once

#include "core/src/util/scheduler.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AppContext;
class LoginForm;
class LoginStage;

// The sign-in sheet: the brand stage beside the form. It closes itself 700 ms after the
// session is signed in (a sign-out in between cancels that), and at once on Escape or the
// form's close button, by asking the coordinator to stop showing it.
class LoginPage : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr Millis kCloseDelay{700};

  LoginPage(const Theme& theme, AppContext& context, QWidget* parent = nullptr);
  ~LoginPage() override;

  LoginForm* form() const { return form_; }
  LoginStage* stage() const { return stage_; }
  bool isClosePending() const { return closeTimer_.isArmed(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void follow();
  void close();
  void retranslate();

  AppContext& context_;
  LoginStage* stage_;
  LoginForm* form_;
  TaskSlot closeTimer_;
};

}  // namespace orvane
