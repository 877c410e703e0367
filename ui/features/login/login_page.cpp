/*
 * Lays the brand stage and the form side by side and decides when the sheet should go. Escape, the
 * form's callback and the delayed timer all end in close(), which hides nothing itself but tells
 * the coordinator through setShowLogin(false). Account state changes drive follow(), which arms or
 * cancels the timer, and language changes drive retranslate().
 */
#include "ui/features/login/login_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>

#include "ui/features/login/login_form.h"
#include "ui/features/login/login_stage.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/theme/theme.h"

namespace orvane {

LoginPage::LoginPage(const Theme& theme, AppContext& context, QWidget* parent)
    : ThemedWidget(theme, parent), context_(context) {
  setObjectName(QStringLiteral("login-page"));
  // Holds the keyboard focus from the start, outside the tab order, so Escape always reaches it.
  setFocusPolicy(Qt::ClickFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  stage_ = new LoginStage(theme, this);
  form_ = new LoginForm(
      theme, context, [this] { close(); }, this);
  row->addWidget(stage_);
  row->addWidget(form_, 1);

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, &LoginPage::close);

  connect(&context_.account(), &AccountModel::stateChanged, this, &LoginPage::follow);
  connect(&context_.uiLanguage(), &UiLanguageModel::changed, this, &LoginPage::retranslate);
  // Both run once by hand, since the signals report later changes alone: a session that is already
  // signed in arms the timer here.
  retranslate();
  follow();
}

LoginPage::~LoginPage() {
  closeTimer_.cancel();
}

void LoginPage::retranslate() {
  stage_->setSlogan(context_.l10n().string(QStringLiteral("loginBrandSlogan")));
}

void LoginPage::follow() {
  if (!context_.account().state().isSignedIn()) {
    closeTimer_.cancel();
    return;
  }
  // A further state change while signed in keeps the running timer, so the 700 ms count from the
  // first one.
  if (closeTimer_.isArmed())
    return;
  closeTimer_.arm(context_.scheduler().after(kCloseDelay, [this] {
    closeTimer_.cancel();
    close();
  }));
}

void LoginPage::close() {
  context_.coordinator().setShowLogin(false);
}

void LoginPage::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  // A child that has already asked for the focus, such as the code field, keeps it.
  if (focusWidget() == nullptr)
    setFocus(Qt::OtherFocusReason);
}

void LoginPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colors().panel);
}

}  // namespace orvane
