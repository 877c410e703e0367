/*
 * Turns the channel's loosely typed answer maps into the typed values the runtime works with. The
 * host description is filled from two questions asked one after the other, so a failure of the
 * first means the second is never asked. The app paths are asked for once on loading and kept as
 * plain strings, which the getters then return without touching the channel.
 */
#include "ui/app/runtime/interim/channel_host_readers.h"

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/wire_readers.h"

namespace orvane {

namespace {

using wire::readBool;
using wire::readString;

QString versionOf(const engine::EncodableMap& map, const QString& key) {
  // Only the blank test trims: "  " becomes "unknown", while " 1.2" is returned with its space.
  const QString text = readString(map, key);
  return text.trimmed().isEmpty() ? QStringLiteral("unknown") : text;
}

}  // namespace

QCoro::Task<HostDescription> readHostDescription(OrvanePlatform& platform) {
  auto systemCall = platform.invokeMap(QStringLiteral("systemInfo"));
  const engine::EncodableMap system = co_await systemCall;
  auto buildCall = platform.invokeMap(QStringLiteral("buildConfig"));
  const engine::EncodableMap build = co_await buildCall;

  HostDescription d;
  d.platform = hostPlatformFromWire(readString(system, QStringLiteral("platform")));
  d.displayName = readString(system, QStringLiteral("displayName"));
  d.osVersion = readString(system, QStringLiteral("osVersion"));
  d.hardwareModel = readString(system, QStringLiteral("hardwareModel"));
  d.launchModifierHeld = readBool(system, QStringLiteral("launchModifierHeld"));
  d.build.apiBaseUrl = readString(build, QStringLiteral("apiBaseUrl"));
  d.build.releaseBuild = readBool(build, QStringLiteral("releaseBuild"));
  d.build.releaseChannel = readString(build, QStringLiteral("releaseChannel"));
  d.build.feedDist = readString(build, QStringLiteral("feedDist"));
  d.build.appVersion = versionOf(build, QStringLiteral("appVersion"));
  d.build.buildNumber = versionOf(build, QStringLiteral("buildNumber"));
  d.build.telemetryBaseUrl = wire::readNullableString(build, QStringLiteral("telemetryBaseUrl"));
  co_return d;
}

QCoro::Task<std::unique_ptr<ChannelAppPaths>> ChannelAppPaths::load(OrvanePlatform& platform) {
  auto call = platform.invokeMap(QStringLiteral("appPaths"));
  const engine::EncodableMap answer = co_await call;
  // The constructor is private, so std::make_unique could not reach it. The object is made only
  // after the answer has arrived, so a failed call leaves no half-filled paths behind.
  std::unique_ptr<ChannelAppPaths> paths(new ChannelAppPaths(platform));
  paths->appData_ = readString(answer, QStringLiteral("appDataDir"));
  paths->recordings_ = readString(answer, QStringLiteral("recordingsDir"));
  paths->collection_ = readString(answer, QStringLiteral("collectionTempDir"));
  paths->meetingUpload_ = readString(answer, QStringLiteral("meetingUploadTempDir"));
  co_return paths;
}

QCoro::Task<void> ChannelAppPaths::ensureDirectories() {
  auto call = platform_.invokeMap(QStringLiteral("appPaths"));
  // The answer is dropped on purpose of the call's side effect alone: the folders returned by the
  // getters stay those read by load().
  co_await call;
}

}  // namespace orvane
