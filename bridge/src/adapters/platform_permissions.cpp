/*
 * Answers permission questions by asking the native side anew on each call and reading the words
 * in its reply; no status is cached. Separately, a subscription made in the constructor turns each
 * native change event into a call of the changed_ callback, which carries no data, so the listener
 * has to take a new snapshot.
 */
#include "bridge/src/adapters/platform_permissions.h"

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/wire_readers.h"

namespace orvane {

PermissionStatus permissionStatusFromWord(const QString& word) {
  if (word == u"authorized")
    return PermissionStatus::authorized;
  if (word == u"denied")
    return PermissionStatus::denied;
  return PermissionStatus::unknown;
}

PermissionSnapshot permissionSnapshotFromMap(const engine::EncodableMap& map) {
  const auto status = [&map](const char* key) {
    return permissionStatusFromWord(wire::readString(map, QString::fromLatin1(key)));
  };
  PermissionSnapshot snapshot;
  snapshot.microphone = status("microphone");
  snapshot.inputInjection = status("inputInjection");
  snapshot.globalKeyObservation = status("globalKeyObservation");
  snapshot.systemAudioCapture = status("systemAudioCapture");
  // The reason is read only for a microphone that is not authorized, so a stray "microphoneReason"
  // beside "authorized" has no effect.
  if (snapshot.microphone != PermissionStatus::authorized) {
    snapshot.microphoneIssue =
        fromWireName<MicrophoneIssue>(wire::readString(map, QStringLiteral("microphoneReason")))
            .value_or(MicrophoneIssue::none);
  }
  return snapshot;
}

PlatformPermissions::PlatformPermissions(OrvanePlatform& platform) : platform_(platform) {
  // The connection's context is the platform, not this object, while the lambda captures this. It
  // must therefore be cut before this object goes, which both dispose and the destructor do.
  subscription_ = platform_.onEvent<PermissionsChangedEvent>(&platform_, [this](const auto&) {
    // No callback is set until setOnChange is called, and dispose clears it again.
    if (changed_)
      changed_();
  });
}

PlatformPermissions::~PlatformPermissions() {
  QObject::disconnect(subscription_);
}

QCoro::Task<void> PlatformPermissions::dispose() {
  QObject::disconnect(subscription_);
  changed_ = nullptr;
  co_return;
}

QCoro::Task<PermissionSnapshot> PlatformPermissions::snapshot() {
  auto call = platform_.invokeMap(QStringLiteral("permissionSnapshot"));
  const engine::EncodableMap answer = co_await call;
  co_return permissionSnapshotFromMap(answer);
}

// A reply without "status" gives unknown, not denied.
QCoro::Task<PermissionStatus> PlatformPermissions::request(PermissionKind kind) {
  auto call = platform_.invokeMap(QStringLiteral("requestPermission"),
                                  engine::EncodableMap{{QStringLiteral("kind"), toWireName(kind)}});
  const engine::EncodableMap answer = co_await call;
  co_return permissionStatusFromWord(wire::readString(answer, QStringLiteral("status")));
}

QCoro::Task<void> PlatformPermissions::openSettings(PermissionKind kind) {
  auto call =
      platform_.invokeVoid(QStringLiteral("openPermissionSettings"),
                           engine::EncodableMap{{QStringLiteral("kind"), toWireName(kind)}});
  co_await call;
}

}  // namespace orvane
