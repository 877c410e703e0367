#pragma once

#include <QCoroTask>
#include <memory>

#include "ui/kit/texts/shortcut_copy.h"
#include "ui/kit/widgets/console_page.h"

namespace orvane {

class AppContext;
class DataGroup;
class HelpSection;
class LanguageSettingsRow;
class PageStage;
class PermissionsSection;
class PersonalizationRows;
class SessionSnapshotModel;
class SettingGroup;
class SettingsFoot;
class ShortcutSection;
class Theme;

struct SettingsPageOptions {
  // The host implements the native application shell: the language row notes that native
  // surfaces follow at the next launch.
  bool nativeAppShell = false;
};

// The settings section: shortcuts, personalisation (language and personalised polishing),
// permissions, data and help, then the version foot. After its first frame, while still shown,
// it repairs the stored appearance, clears a stale capture failure, recomputes the upload
// summary and, where the native side owns the shortcut table, loads its presets once.
class SettingsPage : public ConsolePage {
  Q_OBJECT

 public:
  SettingsPage(const Theme& theme, AppContext& context, SettingsPageOptions options = {},
               QWidget* parent = nullptr);
  ~SettingsPage() override;

  void refresh();
  // Stores the beta choice, tells the updater, and shows it.
  void setBetaChannel(bool enabled);

  const NativePresetMap& presets() const { return presets_; }
  PageStage* stage() const { return stage_; }
  ShortcutSection* shortcuts() const { return shortcuts_; }
  LanguageSettingsRow* languageRow() const { return language_; }
  PersonalizationRows* personalization() const { return personalization_; }
  PermissionsSection* permissions() const { return permissions_; }
  DataGroup* data() const { return data_; }
  HelpSection* help() const { return help_; }
  SettingsFoot* foot() const { return foot_; }

 private:
  void housekeep();
  QCoro::Task<void> loadPresets();

  AppContext& context_;
  SettingsPageOptions options_;
  NativePresetMap presets_;
  std::unique_ptr<SessionSnapshotModel> session_;
  PageStage* stage_;
  ShortcutSection* shortcuts_;
  SettingGroup* personalizationGroup_;
  LanguageSettingsRow* language_;
  PersonalizationRows* personalization_;
  PermissionsSection* permissions_;
  DataGroup* data_;
  HelpSection* help_;
  SettingsFoot* foot_;
};

}  // namespace orvane
