/*
 * Keeps the updater's answers behind one switch, `configured`: it sets both flags in wire(), and
 * while it is false checkNow and channelDidChange throw UpdaterNotConfigured. Once it is true
 * those two calls only add an entry to `calls`. startProbing just counts, whatever the switch
 * says.
 */
#pragma once

#include <QStringList>

#include "platform/src/app/orvane_host_identity.h"
#include "platform/src/services/updater/updater_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// An updater without a feed: not configured unless told, never finds an update.
class MemoryUpdaterService final : public UpdaterService, public InMemoryStandIn {
  Q_OBJECT

 public:
  // In the initialisers the names in brackets are the parameters, which hide the members of the
  // same name.
  explicit MemoryUpdaterService(OrvaneHostKind hostKind = OrvaneHostKind::devHost,
                                std::optional<engine::EncodableMap> information = std::nullopt)
      : hostKind(hostKind), information(std::move(information)) {}

  engine::EncodableMap wire() const override {
    return {{QStringLiteral("isConfigured"), configured},
            {QStringLiteral("canCheckForUpdates"), configured},
            {QStringLiteral("candidates"), engine::EncodableList{}},
            {QStringLiteral("availableVersion"), engine::EncodableValue()},
            {QStringLiteral("skippedVersion"), engine::EncodableValue()}};
  }
  void checkNow(bool userInitiated) override {
    // Throws before the entry is added, so a refused check leaves `calls` unchanged.
    if (!configured)
      throw UpdaterNotConfigured();
    calls << (userInitiated ? QStringLiteral("checkNow:user") : QStringLiteral("checkNow:probe"));
  }
  void channelDidChange(bool betaEnabled) override {
    if (!configured)
      throw UpdaterNotConfigured();
    calls << (betaEnabled ? QStringLiteral("channel:beta") : QStringLiteral("channel:stable"));
  }
  void startProbing() override { ++probingStarts; }

  const OrvaneHostKind hostKind;
  const std::optional<engine::EncodableMap> information;
  bool configured = false;
  int probingStarts = 0;
  QStringList calls;
};

}  // namespace orvane::platform
