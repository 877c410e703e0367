/*
 * Chooses the warning to show while the microphone is not authorized, or none once it is. Machine
 * problems, a silent sound server or a missing device, get their own texts without a button; the
 * rest becomes the permission banner, which offers the guide where that can help.
 */
#include "ui/kit/texts/microphone_banner.h"

namespace orvane {

std::optional<BannerInfo> microphoneBanner(const PermissionState& permissions, HostPlatform host,
                                           const AppL10n& l10n,
                                           std::function<void()> openPermissionsGuide) {
  if (permissions.microphone == PermissionStatus::authorized)
    return std::nullopt;
  const auto machine = [&l10n](const char* title, const char* message) {
    return BannerInfo{BannerStyle::warning,
                      l10n.string(QLatin1String(title)),
                      l10n.string(QLatin1String(message)),
                      std::nullopt,
                      {}};
  };
  // The issue outranks the permission status: a denied microphone with no input device is reported
  // as a missing device.
  switch (permissions.microphoneIssue) {
    case MicrophoneIssue::soundServerUnavailable:
      return machine("soundServerNotAnsweringTitle", "soundServerNotAnsweringHint");
    case MicrophoneIssue::noInputDevice:
      return machine("uiNoMicrophoneFound", "noMicrophoneBannerHint");
    case MicrophoneIssue::refused:
    case MicrophoneIssue::none:
      break;
  }
  // Both conditions matter: on Linux without a recorded refusal, the general hint and the guide
  // button are still used.
  const bool linuxRefusal =
      host == HostPlatform::linux && permissions.microphoneIssue == MicrophoneIssue::refused;
  BannerInfo banner{BannerStyle::warning,
                    l10n.string(QStringLiteral("uiMicrophoneAccessNeeded")),
                    l10n.string(linuxRefusal ? QStringLiteral("permissionLinuxMicrophoneRefused")
                                             : QStringLiteral("microphonePermissionRequiredHint")),
                    std::nullopt,
                    {}};
  // The guide's rows can change nothing a sound server refused.
  if (!linuxRefusal) {
    banner.actionLabel = l10n.string(QStringLiteral("uiOpenGuide"));
    banner.onAction = std::move(openPermissionsGuide);
  }
  return banner;
}

}  // namespace orvane
