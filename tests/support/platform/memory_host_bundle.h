/*
 * Hands back the identifier and build information it was constructed with, the same on each call.
 */
#pragma once

#include "platform/src/app/host_bundle.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// Build information given in memory.
class MemoryHostBundle final : public HostBundle, public InMemoryStandIn {
 public:
  // Both default to none, so a bundle built without arguments, as in memoryPlatformBackends(),
  // reports neither an identifier nor build information.
  explicit MemoryHostBundle(std::optional<QString> identifier = std::nullopt,
                            std::optional<engine::EncodableMap> information = std::nullopt)
      : identifier_(std::move(identifier)), information_(std::move(information)) {}

  std::optional<QString> identifier() const override { return identifier_; }
  std::optional<engine::EncodableMap> information() const override { return information_; }

 private:
  std::optional<QString> identifier_;
  std::optional<engine::EncodableMap> information_;
};

}  // namespace orvane::platform
