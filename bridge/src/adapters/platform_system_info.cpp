/*
 * Turns the native side's answers about the host machine and the application build into typed
 * values. load() makes two platform calls in sequence and hands both maps to fromAnswers(), which
 * does the reading without any channel access and so can be given maps directly. The build half
 * goes through clientBuildConfigFromMap(), where the two version fields get a fallback word and
 * the other fields keep what the wire readers return.
 */
#include "bridge/src/adapters/platform_system_info.h"

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/wire_readers.h"

namespace orvane {

namespace {

// Trimming is used only for the blank test, so "  " becomes "unknown" while " 1.2 " is returned
// with its spaces.
QString versionOf(const engine::EncodableMap& map, const QString& key) {
  const QString text = wire::readString(map, key);
  return text.trimmed().isEmpty() ? QStringLiteral("unknown") : text;
}

}  // namespace

ClientBuildConfig clientBuildConfigFromMap(const engine::EncodableMap& map) {
  ClientBuildConfig build;
  build.apiBaseUrl = wire::readString(map, QStringLiteral("apiBaseUrl"));
  build.releaseBuild = wire::readBool(map, QStringLiteral("releaseBuild"));
  build.releaseChannel = wire::readString(map, QStringLiteral("releaseChannel"));
  build.feedDist = wire::readString(map, QStringLiteral("feedDist"));
  build.appVersion = versionOf(map, QStringLiteral("appVersion"));
  build.buildNumber = versionOf(map, QStringLiteral("buildNumber"));
  // Read as nullable so that a missing address stays distinct from one that is present, unlike the
  // plain strings above.
  build.telemetryBaseUrl = wire::readNullableString(map, QStringLiteral("telemetryBaseUrl"));
  return build;
}

QCoro::Task<std::unique_ptr<PlatformSystemInfo>> PlatformSystemInfo::load(
    OrvanePlatform& platform) {
  // "buildConfig" is sent only after "systemInfo" has been answered, so a failure of the first
  // call means the second is not made.
  auto systemCall = platform.invokeMap(QStringLiteral("systemInfo"));
  const engine::EncodableMap system = co_await systemCall;
  auto buildCall = platform.invokeMap(QStringLiteral("buildConfig"));
  const engine::EncodableMap build = co_await buildCall;
  co_return fromAnswers(system, build);
}

std::unique_ptr<PlatformSystemInfo> PlatformSystemInfo::fromAnswers(
    const engine::EncodableMap& system, const engine::EncodableMap& build) {
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<PlatformSystemInfo> info(new PlatformSystemInfo());
  info->platform_ = hostPlatformFromWire(wire::readString(system, QStringLiteral("platform")));
  info->displayName_ = wire::readString(system, QStringLiteral("displayName"));
  info->osVersion_ = wire::readString(system, QStringLiteral("osVersion"));
  info->hardwareModel_ = wire::readString(system, QStringLiteral("hardwareModel"));
  info->launchModifierHeld_ = wire::readBool(system, QStringLiteral("launchModifierHeld"));
  info->build_ = clientBuildConfigFromMap(build);
  return info;
}

}  // namespace orvane
