#pragma once

#include "platform/src/app/host_bundle.h"

namespace orvane::platform {

// The host's build information from its generated "Info.json": the information keys, and the
// bundle identifier under "CFBundleIdentifier". A missing or unreadable file is a host without
// information.
class InfoJsonHostBundle final : public HostBundle {
 public:
  // "<program folder>/../share/orvane/Info.json", beside the installed layout.
  static QString installedPath();
  static InfoJsonHostBundle load(const QString& path);

  std::optional<QString> identifier() const override { return identifier_; }
  std::optional<engine::EncodableMap> information() const override { return information_; }

 private:
  std::optional<QString> identifier_;
  std::optional<engine::EncodableMap> information_;
};

}  // namespace orvane::platform
