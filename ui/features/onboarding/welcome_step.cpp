/*
 * Lays out the welcome step as a column of emblem, title, subtitle and account card. The two
 * account callbacks pass through WelcomeStep into SignInGateCard, which keeps them for its button.
 * refresh() sets the texts and hands the signed-in state to SignInGateCard::apply(), which also
 * creates the button, so the card has none until the first refresh.
 */
#include "ui/features/onboarding/welcome_step.h"

#include <QBoxLayout>
#include <QPainter>

#include "ui/features/onboarding/guide_button.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/symbol_icon.h"

namespace orvane {

namespace {

constexpr int kEmblemSide = 96;
constexpr qreal kEmblemSymbol = 40;
constexpr int kSubtitleMaxWidth = 480;
constexpr qreal kTitleSize = 32;

// A waveform in the accent over a soft glow of the accent.
class WelcomeEmblem : public ThemedWidget {
 public:
  explicit WelcomeEmblem(const Theme& theme) : ThemedWidget(theme) {
    setFixedSize(kEmblemSide, kEmblemSide);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GuideStyle style = GuideStyle::of(theme());
    // The radius is 48, half the emblem. The stops fade the accent from 0.35 in the middle to 0.12
    // at 28.8 pixels and to nothing at the rim, so the circle shows no hard edge. The symbol is
    // painted afterwards to lie on top.
    QRadialGradient glow(QPointF(width() / 2.0, height() / 2.0), kEmblemSide / 2.0);
    glow.setColorAt(0, withAlphaF(style.accent(), 0.35));
    glow.setColorAt(0.6, withAlphaF(style.accent(), 0.12));
    glow.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QRectF(rect()));
    theme().symbols().paint(painter, QRectF(rect()), QStringLiteral("waveform"), kEmblemSymbol,
                            style.accent(), SymbolWeight::semibold);
  }
};

}  // namespace

SignInGateCard::SignInGateCard(const Theme& theme, std::function<void()> onSignIn,
                               std::function<void()> onSwitchAccount, QWidget* parent)
    : GuideCardBox(theme, {}, parent),
      onSignIn_(std::move(onSignIn)),
      onSwitchAccount_(std::move(onSwitchAccount)) {
  setObjectName(QStringLiteral("onboarding-sign-in-gate"));
  setMaximumWidth(kMaxWidth);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 10, 10);
  row->setSpacing(12);
  icon_ = new SymbolIcon(theme, QStringLiteral("lock"), 18, {});
  text_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::foreground);
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  row->addWidget(text_, 1, Qt::AlignVCenter);
}

void SignInGateCard::apply(bool signedIn, const AppL10n& l10n) {
  const GuideButtonKind kind = signedIn ? GuideButtonKind::ghost : GuideButtonKind::primary;
  const QString label =
      l10n.string(signedIn ? QStringLiteral("uiSwitchAccount") : QStringLiteral("uiSignIn"));
  text_->setText(l10n.string(signedIn
                                 ? QStringLiteral("uiSignedIn")
                                 : QStringLiteral("uiVoiceInputAndMeetingCaptureNeedAnAccount")));
  // signedIn_ is empty before the first call and so differs from both true and false, which makes
  // the first apply() build the button whatever the state. Later calls with the same state keep
  // the icon and the button.
  if (signedIn_ != signedIn) {
    signedIn_ = signedIn;
    icon_->setName(signedIn ? QStringLiteral("checkmark.circle") : QStringLiteral("lock"));
    icon_->setColor(
        guideColor(theme(), signedIn ? &GuideStyle::success : &GuideStyle::secondaryText));
    // The button's kind follows the account, so it is made anew when that changes.
    delete button_;
    // The callbacks are passed without std::move, as the members are needed again when the account
    // state flips back. A pointer taken from button() holds only until such a flip.
    button_ = new GuideButton(theme(), label, signedIn ? onSwitchAccount_ : onSignIn_, kind);
    button_->setObjectName(QStringLiteral("onboarding-gate-button"));
    // The cast relies on the row layout made in the constructor; another layout type there needs a
    // change here too. The button lands after the stretched text, at the end of the row.
    static_cast<QHBoxLayout*>(layout())->addWidget(button_, 0, Qt::AlignVCenter);
  }
  // Runs on every call, so a change of language also reaches a button that is kept.
  button_->setLabel(label);
}

WelcomeStep::WelcomeStep(const Theme& theme, std::function<void()> onSignIn,
                         std::function<void()> onSwitchAccount, QWidget* parent)
    : GuideStepView(theme, parent) {
  setObjectName(QStringLiteral("onboarding-step-welcome"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(new WelcomeEmblem(theme), 0, Qt::AlignHCenter);
  title_ =
      new GuideLabel(theme, guideTitleSpec(kTitleSize), &GuideStyle::foreground, Qt::AlignHCenter);
  subtitle_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::body), &GuideStyle::secondaryText,
                             Qt::AlignHCenter);
  subtitle_->setMaxTextWidth(kSubtitleMaxWidth);
  gate_ = new SignInGateCard(theme, std::move(onSignIn), std::move(onSwitchAccount));
  column->addWidget(title_);
  column->addWidget(subtitle_);
  column->addSpacing(8);
  column->addWidget(gate_, 0, Qt::AlignHCenter);
}

void WelcomeStep::refresh(const GuideInputs& inputs) {
  const AppL10n& l10n = inputs.l10n;
  title_->setText(l10n.string(QStringLiteral("uiSpeakOrvaneWrites")));
  const QStringList caps = inputs.keyCaps(ShortcutIntent::voiceInput);
  // Without a voice-input shortcut there are no keys to name, so a general line is shown.
  // Otherwise the caps are joined into the voiceShortcut argument: Ctrl and Space become "Ctrl +
  // Space".
  subtitle_->setText(caps.isEmpty()
                         ? l10n.string(QStringLiteral("uiOrvaneListensPolishesAndPastesPerfectly"))
                         : l10n.lookup(QStringLiteral("onboardingVoiceShortcutOverview"),
                                       {{QStringLiteral("voiceShortcut"), caps.join(u" + ")}}));
  gate_->apply(inputs.signedIn, l10n);
}

}  // namespace orvane
