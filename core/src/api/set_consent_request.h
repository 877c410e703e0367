#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include "core/src/util/json_qt.h"

namespace orvane {

// The body that sets one consent; both members are always written.
struct SetConsentRequest {
  bool granted = false;
  QString policyVersion;

  nlohmann::ordered_json toJson() const {
    return {{"granted", granted}, {"policy_version", policyVersion}};
  }

  bool operator==(const SetConsentRequest&) const = default;
};

}  // namespace orvane
