#pragma once

#include <functional>

#include "core/src/ports/client_build_config.h"
#include "core/src/ports/port_enums.h"
#include "core/src/util/scheduler.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/page_parts.h"

namespace orvane {

class ConsentSwitch;
class FootLine;
class OrvaneGhostButton;
class OrvaneSecondaryButton;
class UpdaterModel;

// What the help group shows and does.
struct HelpSectionInputs {
  bool betaOptionShown = false;
  bool betaEnabled = false;
  // Whether the beta switch can be pressed: the updater is configured.
  bool betaSwitchEnabled = false;
  std::function<void()> openGuide;
  std::function<void(bool)> setBeta;
};

// The help group: the way back into the setup guide and, when offered, the beta switch.
class HelpSection : public ThemedWidget {
  Q_OBJECT

 public:
  explicit HelpSection(const Theme& theme, QWidget* parent = nullptr);

  void apply(HelpSectionInputs inputs, const AppL10n& l10n);

  SettingRow* guideRow() const { return guide_; }
  OrvaneSecondaryButton* guideButton() const { return guideButton_; }
  // Hidden while the option is not offered.
  SettingRow* betaRow() const { return beta_; }
  ConsentSwitch* betaSwitch() const { return betaSwitch_; }

 private:
  HelpSectionInputs inputs_;
  SettingGroup* group_;
  SettingRow* guide_;
  OrvaneSecondaryButton* guideButton_;
  SettingRow* beta_;
  ConsentSwitch* betaSwitch_;
};

// "Orvane <version> (<build>)", then " · <channel>" when the release channel is not blank;
// blank values read "unknown".
QString settingsFootLine(const ClientBuildConfig& build);

// The page foot: the version line, and with a configured updater the available update with
// its button, or the check button, which reads "Checking…" for at most 900 ms after a press
// or until the updater announces a new state. The update button says what it leads to on
// `platform`: an update in place and a restart on macOS, elsewhere the download page.
class SettingsFoot : public PageFoot {
  Q_OBJECT

 public:
  static constexpr Millis kCheckingAtMost{900};

  SettingsFoot(const Theme& theme, Scheduler& scheduler, UpdaterModel& updater,
               ClientBuildConfig build, HostPlatform platform, QWidget* parent = nullptr);
  ~SettingsFoot() override;

  void setL10n(const AppL10n& l10n);

  QString line() const;
  bool isChecking() const { return checking_; }
  // Hidden without a configured updater, or while an update is available.
  OrvaneGhostButton* checkButton() const { return check_; }
  // Shown while an update is available.
  OrvaneSecondaryButton* updateButton() const { return update_; }
  TextBlockView* availableView() const { return available_; }

 private:
  void refresh();
  void check();
  void endCheck();

  Scheduler& scheduler_;
  UpdaterModel& updater_;
  ClientBuildConfig build_;
  HostPlatform platform_;
  std::optional<AppL10n> l10n_;
  FootLine* line_;
  TextBlockView* available_;
  OrvaneSecondaryButton* update_;
  OrvaneGhostButton* check_;
  QString availableText_;
  bool checking_ = false;
  TaskSlot timer_;
};

}  // namespace orvane
