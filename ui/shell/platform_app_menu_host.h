#pragma once

#include "ui/shell/app_menu.h"

namespace orvane {

class OrvanePlatform;

// The application menu drawn by the native application shell: "appMenuApply" and
// "setNativeUiLanguage" through the channel's application-shell adapter, taken from the
// facade's slot at each call (see PlatformStatusItemShell).
class PlatformAppMenuHost final : public AppMenuHost {
 public:
  // `platform` must outlive the host.
  explicit PlatformAppMenuHost(OrvanePlatform& platform) : platform_(platform) {}

  QCoro::Task<void> apply(AppMenuTitles titles) override;
  QCoro::Task<void> setNativeUiLanguage(NativeUiLanguage language) override;

 private:
  OrvanePlatform& platform_;
};

}  // namespace orvane
