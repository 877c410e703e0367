/*
 * Returns a public field from each getter, so a test changes an answer by assigning the field and
 * the next call sees it.
 */
#pragma once

#include "core/src/ports/system_info.h"

namespace orvane::test {

// System information with values a test sets directly.
class FakeSystemInfo final : public SystemInfo {
 public:
  HostPlatform platform() const override { return platformValue; }
  QString displayName() const override { return displayNameValue; }
  QString osVersion() const override { return osVersionValue; }
  QString hardwareModel() const override { return hardwareModelValue; }
  bool launchModifierHeld() const override { return launchModifierHeldValue; }
  ClientBuildConfig build() const override { return buildValue; }

  // The defaults together describe one Linux machine. Nothing ties the fields to each other, so a
  // test that switches the platform must also set any version or model it relies on.
  HostPlatform platformValue = HostPlatform::linux;
  QString displayNameValue = QStringLiteral("Test Machine");
  QString osVersionValue = QStringLiteral("Debian GNU/Linux 12");
  QString hardwareModelValue = QStringLiteral("x86_64");
  bool launchModifierHeldValue = false;
  ClientBuildConfig buildValue;
};

}  // namespace orvane::test
