#pragma once

#include <QCoroTask>

#include "core/src/orchestration/coordinator_context.h"
#include "core/src/orchestration/recording_host_services.h"
#include "core/src/ports/permission_snapshot.h"
#include "core/src/settings/nav_section.h"
#include "core/src/voice/voice_input_polish_level.h"

namespace orvane {

// What the settings, onboarding, permission and account screens ask of the coordinator: the
// polish level, navigation, permissions (refresh, live polling, settings pages, the microphone
// request, notifications, the one-time system-audio probe), the onboarding and sign-in flow,
// sign-out and toasts. Each forwards to its controller and publishes afterwards, or relies on
// the controller's change signal.
class SettingsOperations {
 public:
  static constexpr Millis kSystemAudioProbeTime{600};
  static constexpr auto kSystemAudioProbeFile = "system-audio-permission.wav";

  SettingsOperations(CoordinatorContext& context, RecordingHostServices& host)
      : c_(context), host_(host) {}

  void setVoiceInputPolishLevel(VoiceInputPolishLevel level);
  void selectSection(NavSection section);

  PermissionSnapshot permissions() const;
  // Re-reads the permissions; input monitoring that was just granted (or a registration that
  // is not running) re-applies the shortcut registration.
  QCoro::Task<void> refreshPermissions();
  void startLivePermissionPolling();
  void stopLivePermissionPolling();
  QCoro::Task<void> openAccessibilitySettings();
  QCoro::Task<void> openInputMonitoringSettings();
  QCoro::Task<void> openSystemAudioPermissionSettings();
  QCoro::Task<void> requestMicrophonePermission();
  // A failure becomes a toast.
  QCoro::Task<void> manageNotificationPermission();
  // The application came to the front again.
  QCoro::Task<void> resumeFromSystemSettings();
  // Once per run, when system audio can be recorded and its permission is still unknown: a
  // 600 ms recording makes the system ask. The probe file is deleted afterwards.
  QCoro::Task<void> ensureSystemAudioPermissionAsked();

  void completeOnboarding();
  void restartOnboarding();
  void openPermissionsGuide();
  void setShowOnboarding(bool show);
  void setShowLogin(bool show);
  QCoro::Task<void> signOut();
  void dismissToast(const QString& id);

 private:
  QCoro::Task<void> reapplyRegistrationIfNeeded(PermissionState before, PermissionState after);
  QCoro::Task<void> runSystemAudioProbe(QString path);
  void removeProbeFile(const QString& path) const;

  CoordinatorContext& c_;
  RecordingHostServices& host_;
  bool systemAudioProbeRan_ = false;
};

}  // namespace orvane
