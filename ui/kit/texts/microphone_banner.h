#pragma once

#include <functional>
#include <optional>

#include "core/src/orchestration/permission_state.h"
#include "core/src/ports/port_enums.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/banner_info.h"

namespace orvane {

// The banner about a microphone that cannot record, in words that fit the machine's reason: a
// sound server that does not answer, or one without an input, is said as such with what to do
// and no action (nothing in Orvane brings one back); a refusal, or a host that gives no reason,
// is a missing permission, with the permission guide where the guide can change it. None while
// the microphone can record.
std::optional<BannerInfo> microphoneBanner(const PermissionState& permissions, HostPlatform host,
                                           const AppL10n& l10n,
                                           std::function<void()> openPermissionsGuide);

}  // namespace orvane
