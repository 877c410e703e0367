#pragma once

#include <QCoroTask>
#include <QString>

#include "bridge/src/adapters/app_shell_values.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// The native side's application menu.
class AppMenuHost {
 public:
  virtual ~AppMenuHost() = default;
  virtual QCoro::Task<void> apply(AppMenuTitles titles) = 0;
  virtual QCoro::Task<void> setNativeUiLanguage(NativeUiLanguage language) = 0;
};

// The host in force without a native application menu: does nothing.
class NoAppMenuHost final : public AppMenuHost {
 public:
  QCoro::Task<void> apply(AppMenuTitles) override { co_return; }
  QCoro::Task<void> setNativeUiLanguage(NativeUiLanguage) override { co_return; }
};

// The titles in the language of `l10n`.
AppMenuTitles appMenuTitles(const AppL10n& l10n, bool updaterConfigured);
// "system" until a language was chosen, else that language.
NativeUiLanguage nativeUiLanguageFor(LumethUILanguage language, bool languageChosen);

// Sends the titles, then the native language; a failure of either is logged and the other
// still goes. Never throws.
QCoro::Task<void> pushAppMenu(AppMenuHost& host, AppL10n l10n, LumethUILanguage language,
                              bool languageChosen, bool updaterConfigured);

}  // namespace orvane
