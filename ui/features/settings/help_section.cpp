/*
 * Builds the help group and the foot of the settings page. The help group keeps the inputs of the
 * latest apply, and its controls look up their callbacks there when pressed. The foot takes its
 * state from the updater: refresh picks the visible controls, their labels and the check handler,
 * and runs on a new language, a press of the check button and a change of the updater. A check
 * sets a flag and arms a timer, and the flag falls with the timer or an updater change, whichever
 * comes first.
 */
#include "ui/features/settings/help_section.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/features/settings/consent_switch.h"
#include "ui/kit/state/updater_model.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"

namespace orvane {

namespace {

constexpr int kFootGap = 12;

QString orUnknown(const QString& value) {
  const QString trimmed = value.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("unknown") : trimmed;
}

// The label of the version the person skipped: its display version when the feed names it.
QString skippedLabel(const UpdaterState& state) {
  const QString skipped = state.skippedVersion.value_or(QString());
  // The skipped version is a build version, so it is matched against that field. If build 120 was
  // skipped and its candidate displays 1.4, the result is 1.4; with no match or an empty display
  // version it stays 120.
  for (const UpdateCandidate& candidate : state.candidates) {
    if (candidate.buildVersion == skipped && !candidate.displayVersion.isEmpty())
      return candidate.displayVersion;
  }
  return skipped;
}

// Up to date only when a check said so.
QString checkLabelKey(std::optional<UpdateCheckResult> lastCheck) {
  // An empty optional equals no enumerator, so before the first check both comparisons fail and
  // the plain check label is used.
  if (lastCheck == UpdateCheckResult::upToDate)
    return QStringLiteral("settingsUpToDateCheck");
  if (lastCheck == UpdateCheckResult::failed)
    return QStringLiteral("settingsCheckFailedTryAgain");
  return QStringLiteral("settingsCheckForUpdates");
}

}  // namespace

// One line in the mono meta role, elided at the end when the foot is narrow.
class FootLine : public ThemedWidget {
 public:
  FootLine(const Theme& theme, QString text) : ThemedWidget(theme), text_(std::move(text)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    // Rounded up, so that a text 80.3 wide asks for 81 pixels and is not elided for want of a
    // fraction.
    return QSize(int(std::ceil(textAdvance(theme().font(OrvaneTextRole::metaMono), text_))),
                 int(std::ceil(theme().lineHeight(OrvaneTextRole::metaMono))));
  }
  // A minimum width of 0 lets the layout squeeze the line below its text width, which is when the
  // elision sets in.
  QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    drawElidedLine(painter, QRectF(rect()), text_, theme().font(OrvaneTextRole::metaMono),
                   colors().inkMuted);
  }

 private:
  QString text_;
};

HelpSection::HelpSection(const Theme& theme, QWidget* parent) : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("settings-help"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  group_ = new SettingGroup(theme, QString());
  column->addWidget(group_);
  // The callback is looked up at the press, not captured, so the button follows each later apply
  // without being rebuilt. Before the first apply it is empty and a press does nothing.
  guideButton_ = new OrvaneSecondaryButton(theme, QString(), [this] {
    if (inputs_.openGuide)
      inputs_.openGuide();
  });
  guide_ = new SettingRow(theme, QString(), guideButton_);
  // Starts off and disabled, so the switch cannot be pressed until apply has supplied the real
  // state.
  betaSwitch_ = new ConsentSwitch(
      theme, false, false,
      [this](bool value) {
        if (inputs_.setBeta)
          inputs_.setBeta(value);
      },
      QString());
  beta_ = new SettingRow(theme, QString(), betaSwitch_);
  beta_->setObjectName(QStringLiteral("beta-updates"));
  group_->addRow(guide_);
  group_->addRow(beta_);
}

void HelpSection::apply(HelpSectionInputs inputs, const AppL10n& l10n) {
  inputs_ = std::move(inputs);
  // The group was built with an empty label and its Eyebrow is found by type, so the group has to
  // hold one even then.
  group_->findChild<Eyebrow*>()->setText(l10n.string(QStringLiteral("uiHelp")));
  guide_->setTitle(l10n.string(QStringLiteral("uiUserGuide")));
  guide_->setDetail(l10n.string(QStringLiteral("settingsGuideDetail")));
  guideButton_->setLabel(l10n.string(QStringLiteral("uiOpenGuide")));
  const QString betaTitle = l10n.string(QStringLiteral("uiBetaUpdates"));
  beta_->setVisible(inputs_.betaOptionShown);
  beta_->setTitle(betaTitle);
  beta_->setDetail(l10n.string(QStringLiteral("updatesBetaChannelDescription")));
  // A press only calls setBeta; the switch moves when a later apply brings the new betaEnabled.
  betaSwitch_->setValue(inputs_.betaEnabled);
  betaSwitch_->setSwitchEnabled(inputs_.betaSwitchEnabled);
  betaSwitch_->setLabel(betaTitle);
}

// Version "1.4.0", build "120" and channel " beta " give "Orvane 1.4.0 (120) · beta". Both values
// go into a single arg call, so a "%2" inside the version would not be taken for a placeholder.
QString settingsFootLine(const ClientBuildConfig& build) {
  QString line = QStringLiteral("Orvane %1 (%2)")
                     .arg(orUnknown(build.appVersion), orUnknown(build.buildNumber));
  const QString channel = build.releaseChannel.trimmed();
  if (!channel.isEmpty())
    line += QStringLiteral(" · ") + channel;
  return line;
}

SettingsFoot::SettingsFoot(const Theme& theme, Scheduler& scheduler, UpdaterModel& updater,
                           ClientBuildConfig build, HostPlatform platform, QWidget* parent)
    : PageFoot(theme, nullptr, parent),
      scheduler_(scheduler),
      updater_(updater),
      build_(std::move(build)),
      platform_(platform) {
  setObjectName(QStringLiteral("settings-foot"));
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kFootGap);
  const QString line = settingsFootLine(build_);
  line_ = new FootLine(theme, line);
  line_->setObjectName(QStringLiteral("settings-foot-line"));
  line_->setAccessibleName(line);
  available_ = new TextBlockView(theme, [this](const Theme& t) {
    TextBlock block(availableText_, t.font(OrvaneTextRole::metaMono), t.colors().inkTertiary,
                    t.lineHeight(OrvaneTextRole::metaMono));
    block.setWrap(false);
    return block;
  });
  update_ = new OrvaneSecondaryButton(theme, QString(), [this] { updater_.checkNow(); });
  OrvaneGhostButton::Options ghost;
  ghost.fontSize = 12;
  ghost.fontWeight = 500;
  // Built without a handler; refresh installs one when the updater allows a check.
  check_ = new OrvaneGhostButton(theme, QString(), {}, ghost);
  check_->setObjectName(QStringLiteral("settings-foot-check"));
  // The line alone has a stretch factor, so it takes the spare width and pushes the controls to
  // the far end.
  row->addWidget(line_, 1, Qt::AlignVCenter);
  row->addWidget(available_, 0, Qt::AlignVCenter);
  row->addWidget(update_, 0, Qt::AlignVCenter);
  row->addWidget(check_, 0, Qt::AlignVCenter);
  setContent(content);
  // A new updater state ends a check at once.
  connect(&updater_, &UpdaterModel::changed, this, [this] {
    endCheck();
    // endCheck refreshes only if a check was under way, so this call is what shows a state that
    // arrives at any other time.
    refresh();
  });
}

SettingsFoot::~SettingsFoot() {
  // The pending task captures this, so it must not outlive the foot.
  timer_.cancel();
}

void SettingsFoot::setL10n(const AppL10n& l10n) {
  l10n_ = l10n;
  refresh();
}

QString SettingsFoot::line() const {
  return settingsFootLine(build_);
}

void SettingsFoot::check() {
  updater_.checkNow();
  checking_ = true;
  // Ends the checking label even if the updater announces nothing, for example when its state
  // stays the same.
  timer_.arm(scheduler_.after(kCheckingAtMost, [this] { endCheck(); }));
  refresh();
}

void SettingsFoot::endCheck() {
  timer_.cancel();
  // Reached from the timer and from each updater change, so it often finds no check to end.
  if (!checking_)
    return;
  checking_ = false;
  refresh();
}

void SettingsFoot::refresh() {
  // Updater changes before the first setL10n are passed over without loss, because setL10n
  // refreshes from the updater's current state.
  if (!l10n_)
    return;
  const UpdaterState& state = updater_.state();
  const bool configured = state.isConfigured;
  // A newer build without a label of its own is an update all the same: the updater offers it.
  const bool available = configured && (state.availableVersion.has_value() ||
                                        state.lastCheck == UpdateCheckResult::updateFound);
  // Three outcomes: without a configured updater all of these are hidden and only the version line
  // remains; with an update, its text and button show; otherwise the check button shows alone.
  available_->setVisible(available);
  update_->setVisible(available);
  check_->setVisible(configured && !available);
  if (available) {
    availableText_ = state.availableVersion
                         ? l10n_->lookup(QStringLiteral("settingsUpdateAvailable"),
                                         {{QStringLiteral("version"), *state.availableVersion}})
                         : l10n_->string(QStringLiteral("settingsNewerBuildAvailable"));
    available_->setAccessibleName(availableText_);
    // The view's builder reads availableText_, so a new text needs both a fresh size from the
    // layout and a repaint.
    available_->updateGeometry();
    available_->update();
    // Only macOS installs in place; elsewhere the updater shows the download page.
    update_->setLabel(l10n_->string(platform_ == HostPlatform::macos
                                        ? QStringLiteral("settingsUpdateAndRestart")
                                        : QStringLiteral("settingsDownloadUpdate")));
  }
  // A running check outranks the last result, so a press is acknowledged even after a failed or
  // skipped one. A skipped result without a version falls through to the plain check label.
  if (checking_)
    check_->setLabel(l10n_->string(QStringLiteral("settingsChecking")));
  else if (state.lastCheck == UpdateCheckResult::skipped && state.skippedVersion)
    // A newer build is there, only skipped: the check the person asks for offers it again.
    check_->setLabel(l10n_->lookup(QStringLiteral("settingsVersionSkippedCheck"),
                                   {{QStringLiteral("version"), skippedLabel(state)}}));
  else
    check_->setLabel(l10n_->string(checkLabelKey(state.lastCheck)));
  // Set anew on each refresh, because whether a check is allowed can change with the updater's
  // state.
  if (state.canCheckForUpdates)
    check_->setOnPressed([this] { check(); });
  else
    check_->setOnPressed({});
}

}  // namespace orvane
